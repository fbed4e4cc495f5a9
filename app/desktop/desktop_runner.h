#pragma once

#include "options.h"

namespace desktop {

// Runs the game in a window (or, with --screenshot, at the fixed step for a
// set time and writes the last frame as PNG); returns the exit code.
int Run(const Options& o);

}  // namespace desktop
