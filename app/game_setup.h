#pragma once
// Game-wide wiring shared by the headless and desktop frontends.

#include <iosfwd>

namespace engine {
class Engine;
}

namespace game {

// Connects the game's services to a fresh engine (data folder of the save file, ...).
void Setup(engine::Engine& e);
// Plays the story through its buttons and controls; prints a summary.
int Autoplay(engine::Engine& e, double dt, std::ostream& out);

}  // namespace game
