/*
 * Turns the offline flag and the clock into service options, then starts the engine's services
 * with them.
 */
#include "game_setup.h"

#include "options.h"
#include "platform/core/engine.h"
#include "platform/services/services.h"

namespace game {

void Setup(engine::Engine& e, const Options& o, std::function<int64_t()> clock) {
  engine::ServicesOptions services;
  services.offline = o.offline;
  // With no clock given, this stays an empty function.
  services.clock = std::move(clock);
  engine::Services::Start(e, services);
}

}  // namespace game
