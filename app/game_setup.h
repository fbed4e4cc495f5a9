#pragma once
// Game-wide wiring shared by the headless and desktop frontends.

#include <cstdint>
#include <functional>

struct Options;

namespace engine {
class Engine;
}

namespace game {

// Connects the game's services to a fresh engine (the desktop stand-ins of
// the mobile services, offline with --offline). `clock`, when given, is the
// wall clock the notifications read (a recorded or replayed run's).
void Setup(engine::Engine& e, const Options& o, std::function<int64_t()> clock = {});

}  // namespace game
