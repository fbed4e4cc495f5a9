#include "game_setup.h"

#include "platform/core/engine.h"
#include "platform/services/services.h"

namespace game {

void Setup(engine::Engine& e) { engine::Services::Start(e); }

}  // namespace game
