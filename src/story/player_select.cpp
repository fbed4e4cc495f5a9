#include "story/player_select.h"

#include "platform/core/scene_manager.h"
#include "platform/core/type_builder.h"

RK_REGISTER(PlayerSelect)

void PlayerSelect::Describe(engine::TypeBuilder<PlayerSelect>&) {}

engine::Ref<PlayerSelect> PlayerSelect::Instance() {
  if (!instance_) instance_ = engine::FindObjectOfType<PlayerSelect>();
  return instance_;
}

void PlayerSelect::OnCreate() {
  if (!instance_) instance_ = this;
}
