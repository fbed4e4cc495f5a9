#pragma once
// The driver shop ("CharacterSelection"): one of these per driver character.
// It shows the outfit of the chosen skin button on the driver's material,
// sells outfits for coins once, pays coins for a rewarded video, and on
// select stores the driver and skin and moves on to the rickshaw shop.
// Ownership lives in the preferences store (CharacterName + skin number);
// the records' Ispurchased is only a cache of it. Lives with its scene.

#include <memory>
#include <string>
#include <vector>

#include "menus/characterskins.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class Button;
class GameObject;
class Material;
class MeshRenderer;
class ParticleSystem;
class Text;
class Texture2D;
class Transform;
}  // namespace engine

class CharacterCustomization : public engine::Behaviour {
 public:
  RK_COMPONENT(CharacterCustomization, engine::Behaviour)

  engine::Ref<engine::MeshRenderer> skin;         // the driver model; not read
  std::shared_ptr<engine::Material> material;     // its main texture shows the chosen skin
  std::shared_ptr<engine::Texture2D> m_defauttexture;  // texture of skin 0
  engine::Ref<engine::Text> Pricetxt;             // price, or "Owned"
  engine::Ref<engine::Text> coinstext;            // coin balance
  engine::Ref<engine::GameObject> Notenoughcoins;  // shown when a purchase is refused
  engine::Ref<engine::ParticleSystem> confetiPaticle;  // played on a purchase
  engine::Ref<engine::Button> SelectBtn, BuyBtn;  // exactly one is shown
  std::string CharacterName;                      // prefix of this driver's ownership keys
  std::vector<Characterskins> characterskins;     // entry 0 is the free skin
  engine::Ref<engine::Behaviour> playermanger;    // the level's PlayerManager; not read

  void skinsassign(int index);
  void buyF() { Buy(); }
  void buyM() { Buy(); }
  void SelectF() { SelectDriver(0, "FemaleIs"); }
  void SelectM() { SelectDriver(1, "MaleIs"); }
  void WatchVideo(int coin);
  void Ads();

  void checkpurchaseable();
  void Purchased();
  void Defaultskin();
  void ResetAllAnimations();
  void RewardedAds();
  void Analytic(std::string Msg);

  // The shown skin's record; null before the first skin is shown.
  Characterskins* currentRecord();

 private:
  void OnStart() override;
  void Buy();
  void SelectDriver(int driver, const char* skinKey);
  std::string OwnershipKey() const;

  Characterskins CurrentSkin() const;
  void SetCurrentSkin(Characterskins s);

  // ---- runtime state ----
  int Index = 0;                             // position of the shown skin in characterskins
  int shown_ = -1;                           // position of Currentskin, -1 before the first
  engine::Ref<engine::Transform> curentButn;  // the shown skin's list button
};
