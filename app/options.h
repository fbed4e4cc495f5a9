#pragma once
// The command line of the `rickshaw` executable.

#include <optional>
#include <string>

struct Options {
  bool headless = false;
  std::string dataDir;
  std::string scene;
  double dt = 1.0 / 60.0;
  std::optional<long> frames;
  std::optional<double> seconds;
  std::string script;
  bool autoplay = false;
  std::string screenshot;  // desktop: write the last frame as PNG and exit
};

// Fills `o` from argv; false (after printing why) on a bad command line.
bool ParseOptions(int argc, char** argv, Options& o);
std::string DefaultDataDir();
std::string AssetsDir();

namespace engine {
struct LogEntry;
}
// Standard output: one line per log message, warnings and errors prefixed.
void PrintLogEntry(const engine::LogEntry& e);
