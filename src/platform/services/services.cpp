/*
 * Brings the desktop service layer up once per engine and then keeps its per-frame state. Start
 * takes the module from the engine and runs Init the first time; Init loads the configuration
 * before anything else, because the device, HTTP and the ad network are all set up from it. Find
 * and Get answer only for a started instance. From then on BeginFrame drops expired toasts and
 * LateFrame flushes analytics.
 */
#include "platform/services/services.h"

#include "platform/core/exceptions.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene_manager.h"
#include "platform/device/device.h"
#include "platform/net/http_client.h"
#include "platform/services/ad_network_sdk.h"
#include "platform/services/local_notifications.h"
#include "platform/services/native_dialog.h"

namespace engine {

Services& Services::Start(Engine& e, const ServicesOptions& options) {
  Services& s = e.Module<Services>();
  // A later call returns the running instance and ignores its options.
  if (!s.started_) s.Init(e, options);
  return s;
}

Services* Services::Find() {
  Engine* e = Engine::CurrentOrNull();
  Services* s = e ? e->FindModule<Services>() : nullptr;
  return s && s->started_ ? s : nullptr;
}

Services& Services::Get() {
  Services* s = Find();
  if (!s) ThrowNullReference();
  return *s;
}

Services::~Services() {
  // Takes back the pointer Init registered, which would otherwise dangle in an engine that is
  // still running.
  if (Engine* e = Engine::CurrentOrNull()) e->setNetworkActivity(nullptr);
}

HttpClient& Services::http() { return *http_; }

int Services::requestsPending() const { return http_ ? static_cast<int>(http_->pending()) : 0; }

void Services::Init(Engine& e, const ServicesOptions& options) {
  started_ = true;
  config_ = ServicesConfig::Load(e.config().dataDir, e.config().assetsDir);
  // Either side can force offline and neither can force online: --offline wins over "online": true
  // in the file.
  online_ = config_.online && !options.offline;

  Device& device = e.device();
  device.internetReachable = online_;
  device.installedApps = config_.installedApps;

  http_ = &e.Module<HttpClient>();
  http_->Configure(config_.httpTimeoutSeconds, !online_);
  e.setNetworkActivity(this);
  analytics_.Open(e.config().dataDir);

  auto survivor = [&](const char* name) {
    GameObject* go = GameObject::Create(name);
    e.scenes().DontDestroyOnLoad(go);
    return go;
  };
  AdNetworkSdk* ads = survivor("AdNetwork")->AddComponent<AdNetworkSdk>();
  ads->Configure(config_, online_);
  adNetwork_ = ads;
  dialog_ = NativeDialog::Build(*survivor("NativeDialog"));
  LocalNotifications* notes = survivor("Notifications")->AddComponent<LocalNotifications>();
  notifications_ = notes;

  if (online_)
    Log::Info("Services: online, analytics hits to " + config_.analyticsUrl + "/collect");
  else
    Log::Info(options.offline ? "Services: offline (--offline); every request fails at once"
                              : "Services: offline (services.json); every request fails at once");
  // The clock must be set before Start, which delivers the reminders already due by it.
  if (options.clock) notes->clock = options.clock;
  notes->Start(e.config().dataDir);
}

size_t Services::RandomIndex(size_t n) {
  // An empty range returns before Get, so it neither throws nor draws from the generator.
  if (n == 0) return 0;
  Get();  // as an SDK's pick, it fails when the services never started
  return Random::Index(n);
}

void Services::ShowToast(std::string text, float seconds) {
  toasts_.push_back({std::move(text), Engine::Current().unscaledTime() + seconds});
  while (toasts_.size() > 4) toasts_.pop_front();
}

// Expiry looks at the front only: a 2-second toast queued behind a 10-second one stays until that
// one goes.
void Services::BeginFrame() {
  analytics_.BeginFrame();
  double now = Engine::Current().unscaledTime();
  while (!toasts_.empty() && toasts_.front().until <= now) toasts_.pop_front();
}

void Services::LateFrame() { analytics_.Flush(); }

}  // namespace engine
