#include "game_setup.h"

#include "platform/core/engine.h"

namespace game {

void Setup(engine::Engine& e) { (void)e; }

}  // namespace game
