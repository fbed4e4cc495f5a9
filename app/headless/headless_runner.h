#pragma once

#include "options.h"

namespace headless {

// Runs the game without a window at a fixed step; returns the exit code.
int Run(const Options& o);

}  // namespace headless
