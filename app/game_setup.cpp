#include "game_setup.h"

#include "options.h"
#include "platform/core/engine.h"
#include "platform/services/services.h"

namespace game {

void Setup(engine::Engine& e, const Options& o) {
  engine::ServicesOptions services;
  services.offline = o.offline;
  engine::Services::Start(e, services);
}

}  // namespace game
