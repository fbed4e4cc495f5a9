#pragma once
// The main menu: coin balance, play, rate, privacy policy, more games and a
// watch-video-for-coins button. Every button calls one operation below
// through its click hooks. Lives with the "MainMenu" scene.

#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class Text;
}

class UiAll : public engine::Behaviour {
 public:
  RK_COMPONENT(UiAll, engine::Behaviour)

  engine::Ref<engine::Text> coinstext;  // coin balance
  int coins = 0;                        // not used
  std::string pirvacyPolicyLink;        // address of the privacy policy page

  void Coins();
  void Analytics(std::string Msg);
  void playBtn();
  void Ads();
  void RateUs();
  void PrivacyPolicy();
  void MoreGames();
  // Pays at once: the ad facade never says whether a video was watched.
  void WatchVideo(int coin);
  void RewardedAds();

 private:
  void OnStart() override;
};
