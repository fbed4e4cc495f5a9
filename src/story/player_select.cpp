#include "story/player_select.h"

#include "platform/core/scene_manager.h"
#include "platform/core/type_builder.h"

RK_REGISTER(PlayerSelect)

void PlayerSelect::Describe(engine::TypeBuilder<PlayerSelect>&) {}

void PlayerSelect::OnCreate() {
  LazyInstance<PlayerSelect>::Claim(this);
}
