#pragma once

#include <memory>

#include "options.h"

namespace engine {
class Engine;
}

namespace headless {

class Scenario;

// Runs the game without a window at a fixed step; returns the exit code.
int Run(const Options& o);

// What both frontends do before the first frame: read and check the
// scenario (if any), then load the first scene (--scene, or the build's
// first one unless a scenario will load its own). False, after saying why
// on standard error, for a bad scenario or a scene that does not load.
bool Prepare(const Options& o, engine::Engine& e, std::unique_ptr<Scenario>& scenario);

}  // namespace headless
