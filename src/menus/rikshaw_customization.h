#pragma once
// The rickshaw shop ("Rikshawselection"): pages through the paint jobs with
// left and right (wrapping through the default paint), shows each one's
// price and ratings, sells paints for coins once, pays coins for a rewarded
// video, and starts the game with the chosen paint. Ownership lives in the
// preferences store ("Unlock" + skin number); the records' isPurchaseable
// is only a cache of it. Lives with its scene.

#include <memory>
#include <string>
#include <vector>

#include "menus/customization_data.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class Button;
class GameObject;
class Material;
class MeshRenderer;
class ParticleSystem;
class Slider;
class Text;
}  // namespace engine

class RikshawCustomization : public engine::Behaviour {
 public:
  RK_COMPONENT(RikshawCustomization, engine::Behaviour)

  engine::Ref<engine::Slider> SpeedSlider, HandlingSlider, BreakSlider;  // rating bars
  engine::Ref<engine::Text> speedtxt, Handlintext, Breaktext;            // rating numbers
  engine::Ref<engine::MeshRenderer> Body;  // body of the shown rickshaw model
  engine::Ref<engine::Text> PriceTxt;      // price, or "Owned"
  engine::Ref<engine::Text> Coinstxt;      // coin balance
  engine::Ref<engine::Button> SelectBtn, BuyBtn;  // exactly one is shown
  engine::Ref<engine::GameObject> NotEnoughCoins;  // shown when a purchase is refused
  std::shared_ptr<engine::Material> m_default;     // skin 0
  engine::Ref<engine::ParticleSystem> Confetiparticle;  // played on a purchase
  std::vector<CustomizationData> VehicleCustomization;  // the skins for sale

  void Left();
  void Right();
  void Buy();
  void Select();
  void Backbtn();
  void WatchVideo(int coin);
  void Ads();

  void ChangeSkin(int index);
  void CheckPurchaseAble();
  void UnlockWhenBuy();
  void UpdatCoins();
  void RewardedAds();
  void Analytics(std::string Msg);

  // The shown skin's record; null for skin 0 until a paid skin was shown.
  CustomizationData* currentRecord();

 private:
  void OnStart() override;
  void TweenSlider(const engine::Ref<engine::Slider>& slider, float to);
  static std::string UnlockKey(int skinIndex);

  CustomizationData CurrentSkinData() const;
  void SetCurrentSkinData(CustomizationData d);

  // ---- runtime state ----
  int currentSkinData_ = -1;  // position in VehicleCustomization of currentSkinData
  int current = 0;            // shown skin number, 0 to the number of records
};
