/*
 * Fills one promo slot and keeps it changing by means of coroutines. OnStart either downloads the
 * descriptor or reads the cached copy; both paths fill Apps with apps whose id is usable and which
 * are not installed, and the download path also needs a stored icon. ShowAd picks from Apps and
 * starts Refresh, which waits and calls ShowAd again, so the two form the rotation.
 * RefreshSequence is the handle by which ShowAd restarts that wait and HideInhouseAd ends it.
 */
#include "ads/cross_promo_controller.h"

#include <memory>

#include "ads/adds_calling.h"
#include "ads/google_analytics_android.h"
#include "ads/store_links.h"
#include "ads/utils.h"
#include "platform/core/log.h"
#include "platform/core/type_builder.h"
#include "platform/device/device.h"
#include "platform/net/http_client.h"
#include "platform/persist/atomic_file.h"
#include "platform/services/services.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

RK_REGISTER(CrossPromoController)

void CrossPromoController::Describe(engine::TypeBuilder<CrossPromoController>& b) {
  b.Field("ShowAdOnStart", &CrossPromoController::ShowAdOnStart)
      .Field("RefreshTime", &CrossPromoController::RefreshTime)
      .Field("DescriptorUrl", &CrossPromoController::DescriptorUrl)
      .Field("LogOn", &CrossPromoController::LogOn)
      .Field("PromoWindow", &CrossPromoController::PromoWindow)
      .Field("PlayBtn", &CrossPromoController::PlayBtn)
      .Field("OkBtn", &CrossPromoController::OkBtn)
      .Field("PromoImage", &CrossPromoController::PromoImage)
      .Field("AppName", &CrossPromoController::AppName)
      .Field("inHouse", &CrossPromoController::inHouse)
      .Field("UseOldFile", &CrossPromoController::UseOldFile)
      .Field("GAString", &CrossPromoController::GAString)
      .Field("parsedjson", &CrossPromoController::parsedjson);
  b.Op("ShowAd", &CrossPromoController::ShowAd)
      .Op("HideInhouseAd", &CrossPromoController::HideInhouseAd)
      .Op("ShowBanner", &CrossPromoController::ShowBanner)
      .Op("GoogleAnalytics", &CrossPromoController::GoogleAnalytics);
}

namespace {

struct Fetch {
  bool done = false;
  engine::HttpResponse response;
};

std::shared_ptr<Fetch> Get(const std::string& url, size_t maxBytes) {
  auto f = std::make_shared<Fetch>();
  engine::HttpRequestOptions o;
  o.maxBytes = maxBytes;
  // The callback owns a share of the Fetch, so a reply that comes after the waiting coroutine has
  // ended still writes to live memory. The response is copied before done is set, because done is
  // what the waiter polls.
  engine::Services::Get().http().Get(url, o, [f](const engine::HttpResponse& r) {
    f->response = r;
    f->done = true;
  });
  return f;
}

// A download's text made fit for one log line.
std::string Printable(const std::string& s) {
  std::string out;
  // As unsigned char, bytes from 0x80 up cannot compare as negative, so UTF-8 text passes while
  // line breaks and other control characters become '?'. A text of 81 bytes gives its first 80 and
  // "...".
  for (unsigned char c : s.substr(0, 80)) out += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
  if (s.size() > 80) out += "...";
  return out;
}

}  // namespace

void CrossPromoController::Note(const std::string& line) const {
  if (LogOn) engine::Log::Info(line);
}

std::string CrossPromoController::Url() const {
  const engine::Services* s = engine::Services::Find();
  if (s && !s->config().crossPromoUrl.empty()) return s->config().crossPromoUrl;
  return DescriptorUrl;
}

void CrossPromoController::OnStart() {
  if (PromoWindow) PromoWindow->SetActive(false);
  if (UseOldFile)
    CachedStart();
  else
    StartSequence(DownloadStart());
}

engine::Sequence CrossPromoController::DownloadStart() {
  std::shared_ptr<Fetch> f = Get(Url(), kMaxDescriptorBytes);
  engine::WaitUntil w{[f] { return f->done; }};
  co_await w;
  if (!f->response.ok) {
    if (LogOn) engine::Log::Error("CrossPromo: WWW error: " + f->response.error);
    co_return;
  }
  Note("CrossPromo: Descriptor downloaded");
  parsedjson = f->response.body;
  StartSequence(ResponseHandling(parsedjson));
}

bool CrossPromoController::SafeId(const AppItem& item) {
  if (IsSafeAppId(item.Id)) return true;
  // Logged whatever LogOn says. Both start paths need the check, since the cached descriptor is
  // the raw downloaded text and may still list ids that were skipped then.
  engine::Log::Warning("CrossPromo: skipping the app \"" + Printable(item.Id) +
                       "\": its id cannot name a file (letters, digits, '.', '_' and '-' only)");
  return false;
}

engine::Sequence CrossPromoController::ResponseHandling(std::string text) {
  std::string error;
  std::optional<CrossPromoDescriptor> parsed = CrossPromoDescriptor::Parse(text, &error);
  if (!parsed) {
    engine::Log::Warning("CrossPromo: the descriptor from " + Url() + " cannot be used: " + Printable(error));
    co_return;
  }
  descriptor = *parsed;
  if (inHouse == InHouse::Icon) {
    std::string path = Utils::GetSettingsFilePath(inHouse);
    if (!path.empty()) engine::WriteFileAtomic(path, text);
  }
  if (descriptor.AppsCount <= 0) co_return;
  if (descriptor.ignoredApps > 0)
    engine::Log::Warning("CrossPromo: the descriptor lists more than " + std::to_string(CrossPromoDescriptor::kMaxApps) +
                         " apps; the last " + std::to_string(descriptor.ignoredApps) + " are left out");

  for (int i = 0; i < descriptor.AppsCount; ++i) {
    AppItem item = descriptor.Items[static_cast<size_t>(i)];
    if (!SafeId(item)) continue;
    std::shared_ptr<Fetch> f = Get(item.IconUrl, kMaxIconBytes);
    engine::WaitUntil w{[f] { return f->done; }};
    co_await w;
    // Becomes true only when the download succeeded, the body is a recognised image, a path exists
    // and the write went through. Only then may the app join Apps, as ShowAd needs a sprite for it
    // later.
    bool stored = false;
    if (!f->response.ok) {
      if (LogOn) engine::Log::Error("CrossPromo: WWW error: " + f->response.error);
    } else if (!Utils::IsImage(f->response.body)) {
      engine::Log::Warning("CrossPromo: the icon of " + item.Id + " is not a PNG or JPEG image");
    } else {
      std::string path = Utils::GetImagePath(inHouse, item.Id);
      stored = !path.empty() && engine::WriteFileAtomic(path, f->response.body);
    }
    if (stored) {
      if (!IsInstalled(item.Id)) Apps.push_back(item);
    } else if (LogOn) {
      engine::Log::Error("CrossPromo: Failded to load image");
    }
  }
  if (ShowAdOnStart) ShowAd();
}

// Only a missing file leads to a download; one that cannot be read or parsed ends the start with a
// warning. No icon is fetched on this path.
void CrossPromoController::CachedStart() {
  if (!Utils::ConfigFileExists(inHouse)) {
    StartSequence(DownloadStart());
    return;
  }
  std::string path = Utils::GetSettingsFilePath(inHouse);
  auto text = engine::ReadWholeFile(path);
  std::string error = "cannot be read";
  std::optional<CrossPromoDescriptor> parsed = text ? CrossPromoDescriptor::Parse(*text, &error) : std::nullopt;
  if (!parsed) {
    engine::Log::Warning("CrossPromo: the cached descriptor " + path + " cannot be used: " + Printable(error));
    return;
  }
  descriptor = *parsed;
  for (const AppItem& item : descriptor.Items)
    if (SafeId(item) && !IsInstalled(item.Id)) Apps.push_back(item);
  if (descriptor.AppsCount > 0 && ShowAdOnStart) ShowAd();
}

bool CrossPromoController::IsInstalled(const std::string& id) {
  Note(" ********LaunchOtherApp " + id);
  return engine::Engine::Current().device().IsAppInstalled(id);
}

void CrossPromoController::ShowAd() {
  if (Apps.empty()) return;
  AppItem item = Apps[engine::Services::RandomIndex(Apps.size())];
  engine::Ref<CrossPromoController> self(this);
  std::string id = item.Id;
  for (engine::Button* b : {PlayBtn.Get(), OkBtn.Get()}) {
    if (!b) continue;
    // Without this each new pick would add a listener, and one press after three picks would open
    // three store pages.
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener([self, id] {
      if (self) self->ButtonAction(id);
    });
  }
  if (inHouse == InHouse::AppOpen && AppName) AppName->text = engine::Engine::Current().device().productName;
  std::shared_ptr<engine::Sprite> sprite = Utils::GetPromoSprite(inHouse, item.Id);
  if (!sprite) return;
  PromoImage->sprite = sprite;
  PromoWindow->SetActive(true);
  // ShowAd also runs from a button press while a wait is pending; stopping that wait keeps a
  // single rotation going. A RefreshSequence of 0 stands for no wait.
  StopSequence(RefreshSequence);
  RefreshSequence = StartSequence(Refresh());
  GoogleAnalytics(item.AppTitle);
}

// Waits once instead of looping, because ShowAd starts the next Refresh. With RefreshTime 5, picks
// come at about 0, 5 and 10 seconds.
engine::Sequence CrossPromoController::Refresh() {
  engine::WaitRealSeconds w{RefreshTime};
  co_await w;
  ShowAd();
}

void CrossPromoController::HideInhouseAd() {
  StopSequence(RefreshSequence);
  RefreshSequence = 0;
  if (PromoWindow) PromoWindow->SetActive(false);
}

void CrossPromoController::ShowBanner() { AddsCalling::Instance()->ShowBanner(); }

// id must stay a copy: ShowAd removes the listener that holds the original while this call is
// still running, and id is used again afterwards.
void CrossPromoController::ButtonAction(std::string id) {
  engine::Engine::Current().device().OpenURL(StorePageLink(id));
  ShowAd();
  GoogleAnalytics(GAString);
  GoogleAnalytics(id);
}

void CrossPromoController::GoogleAnalytics(std::string str) {
  // A std::exception thrown while logging ends here as a log line, so ShowAd and ButtonAction are
  // not cut short by analytics.
  try {
    GoogleAnalytics_Android::Instance()->LogScreen(str);
    Note(str);
  } catch (const std::exception&) {
    engine::Log::Info("No Instance");
  }
}
