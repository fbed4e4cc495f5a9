/*
 * Pages through paints and sells them. current is the page number, with 0 as the default paint,
 * while currentSkinData_ is the list position of the paid paint shown last. Left and Right move
 * current and then call ChangeSkin, which fills the screen, finds the record and has
 * CheckPurchaseAble choose between the two buttons. Buy spends coins on that record and
 * UnlockWhenBuy stores the ownership. Select saves current for the game scene.
 */
#include "menus/rikshaw_customization.h"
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
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

RK_REGISTER(RikshawCustomization)

void RikshawCustomization::Describe(engine::TypeBuilder<RikshawCustomization>& b) {
  b.Field("SpeedSlider", &RikshawCustomization::SpeedSlider)
      .Field("HandlingSlider", &RikshawCustomization::HandlingSlider)
      .Field("BreakSlider", &RikshawCustomization::BreakSlider)
      .Field("speedtxt", &RikshawCustomization::speedtxt)
      .Field("Handlintext", &RikshawCustomization::Handlintext)
      .Field("Breaktext", &RikshawCustomization::Breaktext)
      .Field("Body", &RikshawCustomization::Body)
      .Field("PriceTxt", &RikshawCustomization::PriceTxt)
      .Field("Coinstxt", &RikshawCustomization::Coinstxt)
      .Field("SelectBtn", &RikshawCustomization::SelectBtn)
      .Field("BuyBtn", &RikshawCustomization::BuyBtn)
      .Field("NotEnoughCoins", &RikshawCustomization::NotEnoughCoins)
      .Field("m_default", &RikshawCustomization::m_default)
      .Field("Confetiparticle", &RikshawCustomization::Confetiparticle)
      .Field("VehicleCustomization", &RikshawCustomization::VehicleCustomization)
      .Property("currentSkinData", &RikshawCustomization::CurrentSkinData,
                &RikshawCustomization::SetCurrentSkinData)
      .Field("current", &RikshawCustomization::current);
  b.Op("Left", &RikshawCustomization::Left)
      .Op("Right", &RikshawCustomization::Right)
      .Op("Buy", &RikshawCustomization::Buy)
      .Op("Select", &RikshawCustomization::Select)
      .Op("Backbtn", &RikshawCustomization::Backbtn)
      .Op("WatchVideo", &RikshawCustomization::WatchVideo)
      .Op("Ads", &RikshawCustomization::Ads)
      .Op("ChangeSkin", &RikshawCustomization::ChangeSkin)
      .Op("CheckPurchaseAble", &RikshawCustomization::CheckPurchaseAble)
      .Op("UnlockWhenBuy", &RikshawCustomization::UnlockWhenBuy)
      .Op("UpdatCoins", &RikshawCustomization::UpdatCoins)
      .Op("RewardedAds", &RikshawCustomization::RewardedAds)
      .Op("Analytics", &RikshawCustomization::Analytics);
}

namespace {

void Show(const engine::Ref<engine::Button>& b, bool shown) { b->gameObject().SetActive(shown); }

engine::PrefsStore& Prefs() { return engine::Engine::Current().prefs(); }

}  // namespace

// Skin number 3 gives "Unlock3". The key follows SkinIndex, not the list position, so reordering
// the records keeps purchases intact.
std::string RikshawCustomization::UnlockKey(int skinIndex) { return "Unlock" + engine::text::Int(skinIndex); }

CustomizationData* RikshawCustomization::currentRecord() {
  // -1 means no paid paint has been shown yet; otherwise the pointer returned aims into the vector
  // and can dangle once that grows.
  if (currentSkinData_ < 0 || currentSkinData_ >= static_cast<int>(VehicleCustomization.size())) return nullptr;
  return &VehicleCustomization[currentSkinData_];
}

CustomizationData RikshawCustomization::CurrentSkinData() const {
  if (currentSkinData_ < 0 || currentSkinData_ >= static_cast<int>(VehicleCustomization.size())) return {};
  return VehicleCustomization[currentSkinData_];
}

// Scene data names the record by its skin number; the shop keeps pointing
// at the list entry so that caching ownership reaches the list.
void RikshawCustomization::SetCurrentSkinData(CustomizationData d) {
  // Duplicates resolve to the first entry here, and an unknown number leaves the position
  // unchanged.
  for (size_t i = 0; i < VehicleCustomization.size(); ++i)
    if (VehicleCustomization[i].SkinIndex == d.SkinIndex) {
      currentSkinData_ = static_cast<int>(i);
      return;
    }
}

void RikshawCustomization::OnStart() {
  // Page 0 needs no record, so this works even with an empty list.
  ChangeSkin(0);
  UpdatCoins();
  Analytics("RickShaw Selection");
}

void RikshawCustomization::UpdatCoins() { Coinstxt->text = engine::text::Int(Prefs().GetInt("coins")); }

void RikshawCustomization::TweenSlider(const engine::Ref<engine::Slider>& slider, float to) {
  engine::Slider* s = slider.operator->();
  // Paging quickly must not leave an older tween fighting the new one.
  engine::Tweens::Kill(s);
  // The tween runs on after this call, so both lambdas capture this Ref by value instead of the
  // slider parameter, which is a reference.
  engine::Ref<engine::Slider> ref = s;
  engine::Tweens::To(
      s, [ref] { return ref->value(); }, [ref](float v) { ref->setValue(v); }, to, 1.0f, engine::Ease::OutQuad);
}

void RikshawCustomization::ChangeSkin(int index) {
  if (index == 0) {
    PriceTxt->text = "Owned";
    Body->setMaterial(m_default);
    Show(SelectBtn, true);
    Show(BuyBtn, false);
    TweenSlider(SpeedSlider, 50);
    TweenSlider(HandlingSlider, 45);
    TweenSlider(BreakSlider, 45);
    speedtxt->text = engine::text::Int(60);
    Handlintext->text = engine::text::Int(55) + "%";
    Breaktext->text = engine::text::Int(45) + "%";
    // The early return leaves currentSkinData_ at the last paid paint. Code that acts on
    // currentRecord must therefore test current first, as CheckPurchaseAble and Buy do.
    return;
  }
  for (size_t i = 0; i < VehicleCustomization.size(); ++i) {
    CustomizationData& d = VehicleCustomization[i];
    // Matches by skin number, not position. Paging asks for 1 to the number of records, so the
    // records need those numbers between them.
    if (d.SkinIndex != index) continue;
    Body->setMaterial(d.Skin);
    PriceTxt->text = engine::text::Int(d.Price);
    TweenSlider(SpeedSlider, d.speed);
    TweenSlider(HandlingSlider, d.Handling);
    TweenSlider(BreakSlider, d.Break);
    speedtxt->text = engine::text::Float(d.speed);
    Handlintext->text = engine::text::Float(d.Handling) + "%";
    Breaktext->text = engine::text::Float(d.Break) + "%";
    // Must be set before CheckPurchaseAble, which looks up the record through it and may replace
    // the price with "Owned".
    currentSkinData_ = static_cast<int>(i);
    CheckPurchaseAble();
  }
}

void RikshawCustomization::CheckPurchaseAble() {
  // Reads current rather than ChangeSkin's argument, so callers update current before changing the
  // skin.
  if (current == 0) {
    Show(SelectBtn, true);
    Show(BuyBtn, false);
    return;
  }
  CustomizationData* d = currentRecord();
  if (!d) engine::ThrowNullReference();
  if (Prefs().GetInt(UnlockKey(d->SkinIndex)) == 1) {
    d->isPurchaseable = false;
    PriceTxt->text = "Owned";
    Show(SelectBtn, true);
    Show(BuyBtn, false);
  } else {
    d->isPurchaseable = true;
    Show(SelectBtn, false);
    Show(BuyBtn, true);
  }
}

void RikshawCustomization::Left() {
  int n = static_cast<int>(VehicleCustomization.size());
  // The pages run from 0 to n, one more than the list holds. With n = 3, Left goes 0, 3, 2, 1, 0;
  // with an empty list it stays at 0.
  current = current <= 0 ? n : current - 1;
  ChangeSkin(current);
  CheckPurchaseAble();
}

void RikshawCustomization::Right() {
  int n = static_cast<int>(VehicleCustomization.size());
  // The mirror of Left: with n = 3 the pages go 0, 1, 2, 3, 0.
  current = current < n ? current + 1 : 0;
  ChangeSkin(current);
  CheckPurchaseAble();
}

void RikshawCustomization::Buy() {
  // The default paint is always owned; without this, a press on it would
  // buy whichever paid skin was shown last.
  if (current == 0) return;
  CustomizationData* d = currentRecord();
  if (!d) return;
  // CheckPurchaseAble set this flag when the paint was shown and UnlockWhenBuy clears it, so a
  // second press costs nothing.
  if (!d->isPurchaseable) return;
  int coins = Prefs().GetInt("coins");
  // Only a smaller balance is refused; with a price of 200, exactly 200 coins will do.
  if (coins < d->Price) {
    NotEnoughCoins->SetActive(true);
    return;
  }
  CheckPurchaseAble();
  Prefs().SetInt("coins", SubtractCoins(coins, d->Price));
  // coins still holds the balance from before the sale, so the label repeats the subtraction
  // instead of reading the store again.
  Coinstxt->text = engine::text::Int(SubtractCoins(coins, d->Price));
  UnlockWhenBuy();
  Confetiparticle->Play();
}

void RikshawCustomization::UnlockWhenBuy() {
  CustomizationData* d = currentRecord();
  if (!d) engine::ThrowNullReference();
  PriceTxt->text = "Owned";
  d->isPurchaseable = false;
  Show(SelectBtn, true);
  Show(BuyBtn, false);
  // This 1 is what CheckPurchaseAble looks for on later visits; the flag above lasts only as long
  // as the record.
  Prefs().SetInt(UnlockKey(d->SkinIndex), 1);
}

void RikshawCustomization::WatchVideo(int coin) {
  RewardedAds();
  int coins = AddCoins(Prefs().GetInt("coins"), coin);
  Prefs().SetInt("coins", coins);
  Coinstxt->text = engine::text::Int(coins);
}

void RikshawCustomization::RewardedAds() {
  CallOrLog([&] { AddsCalling::Instance()->ShowRewardedAds(); }, "No rewarded ads");
}

void RikshawCustomization::Ads() {
  CallOrLog([&] { AddsCalling::Instance()->ShowAds(); }, "No ads");
}

void RikshawCustomization::Analytics(std::string Msg) {
  CallOrLog([&] { DOAnalytics::Instance()->LogScreen(Msg); }, "No Analytics");
}

void RikshawCustomization::Select() {
  // Saves the page number, which Set_Materials later uses as a position in change_mat, so that
  // list must follow the same numbering with the default paint at 0.
  Prefs().SetInt("currentskin", current);
  engine::Log::Info("currentRikshawskin" + engine::text::Int(Prefs().GetInt("currentskin")));
  Loading::Instance()->LoadingScreen("Gameplay");
}

void RikshawCustomization::Backbtn() { Loading::Instance()->LoadingScreen("CharacterSelection"); }
