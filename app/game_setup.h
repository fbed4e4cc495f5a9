#pragma once
// Game-wide wiring shared by the headless and desktop frontends.

namespace engine {
class Engine;
}

namespace game {

// Connects the game's services to a fresh engine (data folder of the save file, ...).
void Setup(engine::Engine& e);

}  // namespace game
