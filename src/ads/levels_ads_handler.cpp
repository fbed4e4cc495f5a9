/*
 * Parks a list entry outside its parent in OnCreate, keeping its position in c, while a coroutine
 * polls the slot's PromoWindow. Once that window is active, the entry goes back under the scroll
 * content and its siblings are reordered around it.
 */
#include "ads/levels_ads_handler.h"

#include "ads/cross_promo_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/type_builder.h"
#include "platform/ui/scroll_rect.h"

RK_REGISTER(LevelsAdsHandler)

void LevelsAdsHandler::Describe(engine::TypeBuilder<LevelsAdsHandler>& b) {
  b.Field("m_ScrollRect", &LevelsAdsHandler::m_ScrollRect)
      .Field("m_ScrollViewAdd", &LevelsAdsHandler::m_ScrollViewAdd)
      .Field("c", &LevelsAdsHandler::c);
}

void LevelsAdsHandler::OnCreate() {
  // Looked up while the entry still hangs in the list; after the detach below no ScrollRect would
  // be above it.
  m_ScrollRect = gameObject().GetComponentInParent<engine::ScrollRect>();
  m_ScrollViewAdd = gameObject().GetComponent<CrossPromoController>();
  if (!m_ScrollRect || !m_ScrollViewAdd) {
    engine::Log::Error("LevelsAdsHandler on " + gameObject().name() +
                       " needs a ScrollRect above it and a CrossPromoController on its object");
    return;
  }
  // The window's active state is the signal WaitForApp waits for, so it has to start hidden.
  m_ScrollViewAdd->PromoWindow->SetActive(false);
  // Must be read before the detach, which ends the entry's place among these siblings.
  c = transform().GetSiblingIndex();
  transform().SetParent(nullptr, false);
  StartSequence(WaitForApp());
}

engine::Sequence LevelsAdsHandler::WaitForApp() {
  engine::Ref<CrossPromoController> slot = m_ScrollViewAdd;
  engine::WaitUntil shown{[slot] { return slot && slot->PromoWindow && slot->PromoWindow->activeSelf(); }};
  co_await shown;
  engine::Transform& content = m_ScrollRect->content->transform();
  transform().SetParent(&content, false);
  // Back to position c: the entries from c on move behind it.
  std::vector<engine::Transform*> after;
  // With c = 1 and children A, B, C and this entry X, B and C are collected and moved to the end
  // in turn, giving A, X, B, C. Collecting first keeps the reordering out of the loop over the
  // children.
  for (engine::Transform* t : content.children())
    if (t != &transform() && t->GetSiblingIndex() >= c) after.push_back(t);
  for (engine::Transform* t : after) t->SetAsLastSibling();
  transform().setLocalScale({1, 1, 1});
}
