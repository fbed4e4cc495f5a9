#include "game_setup.h"

#include <ostream>

#include "platform/core/engine.h"

namespace game {

void Setup(engine::Engine& e) { (void)e; }

int Autoplay(engine::Engine& e, double dt, std::ostream& out) {
  (void)e;
  (void)dt;
  out << "autoplay: the story is not playable yet\n";
  return 1;
}

}  // namespace game
