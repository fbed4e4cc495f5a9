#pragma once
// Game-wide wiring shared by the headless and desktop frontends.

struct Options;

namespace engine {
class Engine;
}

namespace game {

// Connects the game's services to a fresh engine (the desktop stand-ins of
// the mobile services, offline with --offline).
void Setup(engine::Engine& e, const Options& o);

}  // namespace game
