#pragma once
// One in-house ad slot: downloads the descriptor of the publisher's apps,
// downloads their icons one after another into the data folder, drops the
// apps that are installed, and shows its window with a random app whose
// buttons open that app's store page. While the window is up the app
// changes every RefreshTime seconds of real time.
//
// Downloads are capped (descriptor 64 KiB, icon 1 MiB, 50 apps) and time
// out with the services' HTTP timeout; an id that is not a safe file name
// skips its app; nothing is cached before it parses or decodes, and cache
// files are replaced atomically, so a bad download never spoils a good cache.

#include <memory>
#include <string>
#include <vector>

#include "ads/cross_promo_descriptor.h"
#include "ads/in_house.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

class CrossPromoController : public engine::Behaviour {
 public:
  RK_COMPONENT(CrossPromoController, engine::Behaviour)

  static constexpr size_t kMaxDescriptorBytes = 64 * 1024;
  static constexpr size_t kMaxIconBytes = 1024 * 1024;

  bool ShowAdOnStart = false;
  float RefreshTime = 5;  // seconds of real time between two choices while shown
  std::string DescriptorUrl;  // services.json's crossPromoUrl replaces it when set
  bool LogOn = false;         // the diagnostic log lines
  engine::Ref<engine::GameObject> PromoWindow;
  engine::Ref<engine::Button> PlayBtn;  // may be absent
  engine::Ref<engine::Button> OkBtn;    // may be absent
  engine::Ref<engine::Image> PromoImage;
  engine::Ref<engine::Text> AppName;  // set only for the AppOpen kind
  InHouse inHouse = InHouse::InhouseAd;
  bool UseOldFile = false;  // start from the cached descriptor
  std::string GAString;     // reported when a button is pressed

  // ---- runtime state (not saved) ----
  std::vector<AppItem> Apps;
  std::string parsedjson;
  engine::SequenceId RefreshSequence = 0;
  CrossPromoDescriptor descriptor;

  void ShowAd();
  void HideInhouseAd();
  void ShowBanner();
  void GoogleAnalytics(std::string str);

 private:
  void OnStart() override;

  engine::Sequence DownloadStart();
  engine::Sequence ResponseHandling(std::string text);
  void CachedStart();
  engine::Sequence Refresh();
  bool IsInstalled(const std::string& id);
  // Logs and answers false for ids that cannot be file names.
  bool SafeId(const AppItem& item);
  void ButtonAction(std::string id);
  std::string Url() const;
  void Note(const std::string& line) const;
};
