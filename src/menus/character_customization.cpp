/*
 * Runs one driver's outfit shop. skinsassign is the hub: a list position becomes the shown record,
 * its price and texture go on screen, and then checkpurchaseable and Defaultskin settle whether
 * the outfit counts as owned. Later actions such as Buy and SelectDriver work on that record
 * through currentRecord, so a skin has to be shown first. Coins, ownership and the final choice
 * pass through the preferences store, which is how they outlast the scene.
 */
#include "menus/character_customization.h"
#include "core/coins.h"

#include "ads/adds_calling.h"
#include "ads/do_analytics.h"
#include "core/loading.h"
#include "core/service_guard.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/type_builder.h"
#include "platform/particles/particle_system.h"
#include "platform/persist/prefs_store.h"
#include "platform/render/mesh_renderer.h"
#include "platform/text/format.h"
#include "platform/tween/tweens.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

RK_REGISTER(CharacterCustomization)

void CharacterCustomization::Describe(engine::TypeBuilder<CharacterCustomization>& b) {
  // Currentskin is a property rather than a field because the class holds only a list position;
  // the accessors turn that into a record and back.
  b.Field("skin", &CharacterCustomization::skin)
      .Field("material", &CharacterCustomization::material)
      .Field("m_defauttexture", &CharacterCustomization::m_defauttexture)
      .Field("Pricetxt", &CharacterCustomization::Pricetxt)
      .Field("coinstext", &CharacterCustomization::coinstext)
      .Field("Notenoughcoins", &CharacterCustomization::Notenoughcoins)
      .Field("Index", &CharacterCustomization::Index)
      .Field("confetiPaticle", &CharacterCustomization::confetiPaticle)
      .Field("SelectBtn", &CharacterCustomization::SelectBtn)
      .Field("BuyBtn", &CharacterCustomization::BuyBtn)
      .Property("Currentskin", &CharacterCustomization::CurrentSkin, &CharacterCustomization::SetCurrentSkin)
      .Field("curentButn", &CharacterCustomization::curentButn)
      .Field("CharacterName", &CharacterCustomization::CharacterName)
      .Field("characterskins", &CharacterCustomization::characterskins)
      .Field("playermanger", &CharacterCustomization::playermanger);
  b.Op("skinsassign", &CharacterCustomization::skinsassign)
      .Op("buyF", &CharacterCustomization::buyF)
      .Op("buyM", &CharacterCustomization::buyM)
      .Op("SelectF", &CharacterCustomization::SelectF)
      .Op("SelectM", &CharacterCustomization::SelectM)
      .Op("WatchVideo", &CharacterCustomization::WatchVideo)
      .Op("Ads", &CharacterCustomization::Ads)
      .Op("checkpurchaseable", &CharacterCustomization::checkpurchaseable)
      .Op("Purchased", &CharacterCustomization::Purchased)
      .Op("Defaultskin", &CharacterCustomization::Defaultskin)
      .Op("ResetAllAnimations", &CharacterCustomization::ResetAllAnimations)
      .Op("RewardedAds", &CharacterCustomization::RewardedAds)
      .Op("Analytic", &CharacterCustomization::Analytic);
}

namespace {

constexpr float kButtonTweenSeconds = 0.2f;
constexpr float kShownButtonScale = 1.15f;

void Show(const engine::Ref<engine::Button>& b, bool shown) { b->gameObject().SetActive(shown); }

engine::PrefsStore& Prefs() { return engine::Engine::Current().prefs(); }

// A new scale tween replaces any running one, so pressing the same skin
// twice still ends at the shown size.
void ScaleButton(engine::Transform* t, float to) {
  engine::Tweens::Kill(t);
  engine::Tweens::Scale(t, to, kButtonTweenSeconds, engine::Ease::InOutSine);
}

}  // namespace

Characterskins* CharacterCustomization::currentRecord() {
  // The pointer goes straight into characterskins, so writes through it reach the list, and it
  // stays valid only until the vector changes size.
  if (shown_ < 0 || shown_ >= static_cast<int>(characterskins.size())) return nullptr;
  return &characterskins[shown_];
}

Characterskins CharacterCustomization::CurrentSkin() const {
  if (shown_ < 0 || shown_ >= static_cast<int>(characterskins.size())) return {};
  return characterskins[shown_];
}

// Scene data names the record by its skin number; the shop keeps pointing
// at the list entry so that caching ownership reaches the list.
void CharacterCustomization::SetCurrentSkin(Characterskins s) {
  // With duplicate numbers the first entry wins, and with no match shown_ keeps its value.
  for (size_t i = 0; i < characterskins.size(); ++i)
    if (characterskins[i].index == s.index) {
      shown_ = static_cast<int>(i);
      return;
    }
}

std::string CharacterCustomization::OwnershipKey() const {
  // For example, CharacterName "A" and skin number 3 give the key "A3". Changing either one makes
  // purchases stored under the old key unreachable.
  return CharacterName + engine::text::Int(CurrentSkin().index);
}

void CharacterCustomization::OnStart() {
  // This must come first: checkpurchaseable throws while shown_ is still -1.
  skinsassign(0);
  coinstext->text = engine::text::Int(Prefs().GetInt("coins"));
  checkpurchaseable();
  Analytic("Character Selection");
}

void CharacterCustomization::skinsassign(int index) {
  // With 3 skins, positions 0 to 2 pass; 3 is logged and the previous skin stays on screen.
  if (index < 0 || index >= static_cast<int>(characterskins.size())) {
    engine::Log::Warning("CharacterCustomization on " + gameObject().name() + ": no skin at position " +
                         engine::text::Int(index) + " (" + engine::text::Int(characterskins.size()) +
                         " skins)");
    return;
  }
  // Has to run before curentButn is replaced below, or the old button would stay at its enlarged
  // size.
  ResetAllAnimations();
  Index = index;
  Characterskins& rec = characterskins[index];
  Pricetxt->text = engine::text::Int(rec.price);
  if (!material) engine::ThrowNullReference();
  material->mainTexture = rec.skin;
  // Index and shown_ hold the same position from here on. checkpurchaseable reads shown_ and
  // Defaultskin reads Index, so both must be set before those calls.
  shown_ = index;
  curentButn = rec.buttons ? &rec.buttons->transform() : nullptr;
  if (curentButn) ScaleButton(curentButn.Get(), kShownButtonScale);
  checkpurchaseable();
  // Runs last so that position 0 ends with "Owned" and m_defauttexture, over the price and texture
  // written above.
  Defaultskin();
}

void CharacterCustomization::ResetAllAnimations() {
  if (curentButn) ScaleButton(curentButn.Get(), 1.0f);
}

void CharacterCustomization::checkpurchaseable() {
  Characterskins* rec = currentRecord();
  if (!rec) engine::ThrowNullReference();
  if (Prefs().GetInt(OwnershipKey()) == 1) {
    // Purchased serves both this path and a fresh sale, so for an owned skin it just writes the
    // same 1 again.
    Purchased();
  } else if (rec->index != 0) {
    // Skin number 0 does not get here; without a stored 1 its buttons are left for Defaultskin to
    // set.
    rec->Ispurchased = false;
    Show(BuyBtn, true);
    Show(SelectBtn, false);
  }
}

void CharacterCustomization::Defaultskin() {
  if (Index != 0) return;
  engine::At(characterskins, 0).Ispurchased = true;
  Pricetxt->text = "Owned";
  Show(SelectBtn, true);
  Show(BuyBtn, false);
  if (!material) engine::ThrowNullReference();
  material->mainTexture = m_defauttexture;
}

void CharacterCustomization::Purchased() {
  Characterskins* rec = currentRecord();
  if (!rec) engine::ThrowNullReference();
  Show(SelectBtn, true);
  Show(BuyBtn, false);
  rec->Ispurchased = true;
  Pricetxt->text = "Owned";
  if (!material) engine::ThrowNullReference();
  material->mainTexture = rec->skin;
  Prefs().SetInt(OwnershipKey(), 1);
}

void CharacterCustomization::Buy() {
  Characterskins* rec = currentRecord();
  if (!rec) {
    engine::Log::Warning("CharacterCustomization on " + gameObject().name() + ": no skin shown, nothing to buy");
    return;
  }
  // Relies on the cache that checkpurchaseable refreshed when the skin was shown; it stops a
  // second press from charging again.
  if (rec->Ispurchased) return;
  int coins = Prefs().GetInt("coins");
  // A balance equal to the price is enough: at price 300, 299 coins are refused and 300 go
  // through.
  if (coins < rec->price) {
    Notenoughcoins->SetActive(true);
    return;
  }
  Prefs().SetInt("coins", SubtractCoins(coins, rec->price));
  coinstext->text = engine::text::Int(SubtractCoins(coins, rec->price));
  Purchased();
  confetiPaticle->Play();
}

void CharacterCustomization::SelectDriver(int driver, const char* skinKey) {
  Characterskins* rec = currentRecord();
  if (!rec) engine::ThrowNullReference();
  Prefs().SetInt("Driver", driver);
  // Stores the skin number, not the list position: a record at position 2 with index 5 stores 5.
  // Both choices are written before the next scene is requested.
  Prefs().SetInt(skinKey, rec->index);
  Loading::Instance()->LoadingScreen("Rikshawselection");
  Ads();
}

void CharacterCustomization::WatchVideo(int coin) {
  RewardedAds();
  int coins = AddCoins(Prefs().GetInt("coins"), coin);
  Prefs().SetInt("coins", coins);
  coinstext->text = engine::text::Int(coins);
}

void CharacterCustomization::RewardedAds() {
  CallOrLog([&] { AddsCalling::Instance()->ShowRewardedAds(); }, "No Rewarded Ads");
}

void CharacterCustomization::Ads() {
  CallOrLog([&] { AddsCalling::Instance()->ShowAds(); }, "No Ads");
}

void CharacterCustomization::Analytic(std::string Msg) {
  CallOrLog([&] { DOAnalytics::Instance()->LogScreen(Msg); }, "No Analytics On " + Msg);
}
