/*
 * Drives the rating prompt and the no-internet box through the native dialog service. OnStart
 * launches a coroutine that ends in ShowRNow, where a stored flag decides whether to ask, while
 * OnFrame watches the connection. Subscriptions made in OnEnable and dropped in OnDisable bring
 * the answers back to handlers that only log them.
 */
#include "ads/popup_view.h"

#include "ads/google_analytics.h"
#include "ads/store_links.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/type_builder.h"
#include "platform/device/device.h"
#include "platform/persist/prefs_store.h"
#include "platform/services/native_dialog.h"

RK_REGISTER(PopupView)

void PopupView::Describe(engine::TypeBuilder<PopupView>& b) {
  b.Op("ShowRNow", &PopupView::ShowRNow)
      .Op("OnRatePopUp", &PopupView::OnRatePopUp)
      .Op("OnMessagePopUp", &PopupView::OnMessagePopUp);
}

// The first call in a new engine run sets the flag again, so a static left over from an earlier
// run does not suppress the box.
bool PopupView::internet() {
  if (run_ != engine::Engine::RunId()) {
    run_ = engine::Engine::RunId();
    internet_ = true;
  }
  return internet_;
}

void PopupView::OnEnable() {
  engine::NativeDialog& d = *engine::NativeDialog::Instance();
  // The callbacks capture this reference and test it, so an event that arrives after it has gone
  // empty does nothing.
  engine::Ref<PopupView> self(this);
  rateSub_ = d.onRateComplete.Subscribe([self](engine::RateResult r) {
    if (self) self->OnRateComplete(r);
  });
  dialogSub_ = d.onDialogComplete.Subscribe([self](bool yes) {
    if (self) self->OnDialogComplete(yes);
  });
  messageSub_ = d.onMessageComplete.Subscribe([self] {
    if (self) self->OnMessageComplete();
  });
}

void PopupView::OnDisable() {
  engine::NativeDialog* d = engine::NativeDialog::Instance().Get();
  // The dialog service may already be gone when this object is disabled; then there is nothing to
  // unsubscribe from.
  if (!d) return;
  d->onRateComplete.Unsubscribe(rateSub_);
  d->onDialogComplete.Unsubscribe(dialogSub_);
  d->onMessageComplete.Unsubscribe(messageSub_);
}

void PopupView::OnStart() { StartSequence(ShowLater()); }

engine::Sequence PopupView::ShowLater() {
  engine::WaitSeconds w{3};
  co_await w;
  ShowRNow();
}

void PopupView::ShowRNow() {
  engine::PrefsStore& prefs = engine::Engine::Current().prefs();
  // The first call finds 0, stores 1 and returns without a dialog; later calls find 1 and ask.
  // Nothing in this class sets the flag back.
  if (prefs.GetInt("CanShowRate") == 0) {
    prefs.SetInt("CanShowRate", 1);
    return;
  }
  OnRatePopUp();
  // The dialog has been requested by now, so a failing analytics call is only logged and does not
  // end the calling coroutine with an exception.
  try {
    GoogleAnalytics::Instance()->LogScreen("RUR");
  } catch (const std::exception&) {
    engine::Log::Info("Analytics Error");
  }
}

void PopupView::OnRatePopUp() {
  engine::Engine& e = engine::Engine::Current();
  const std::string& id = e.device().packageName;
  // The page behind "Rate Now" is this app's own, in the store the build was made for.
  std::string link = e.prefs().GetInt("AmazonAds") == 1 ? AmazonStoreLink(id) : StorePageLink(id);
  engine::NativeDialog::Instance()->ShowRateDialog(
      "Like this game?", "Please take a moment to rate it. Thanks for your support!", "Rate Now", "Later", "", link);
}

void PopupView::OnMessagePopUp() {
  engine::NativeDialog::Instance()->ShowMessageBox("No Internet!", "Please connect to internet and try again.");
}

void PopupView::OnFrame() {
  // Reachability is tested first, so the run check in internet() happens only while offline.
  // Clearing the flag keeps the following frames from opening the box again, even if the
  // connection returns and drops once more.
  if (!engine::Engine::Current().device().internetReachable && internet()) {
    internet_ = false;
    OnMessagePopUp();
  }
}

void PopupView::OnRateComplete(engine::RateResult result) {
  switch (result) {
    case engine::RateResult::Rate: engine::Log::Info("Rate Button pressed"); break;
    case engine::RateResult::Later: engine::Log::Info("Remind Button pressed"); break;
    case engine::RateResult::Decline: engine::Log::Info("Declined Button pressed"); break;
  }
}

void PopupView::OnDialogComplete(bool yes) { engine::Log::Info(yes ? "Yes button pressed" : "No button pressed"); }

void PopupView::OnMessageComplete() { engine::Log::Info("Ok button Clicked"); }
