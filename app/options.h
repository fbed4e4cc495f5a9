#pragma once
// The command line of the `rickshaw` executable.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct Options {
  bool headless = false;
  std::string dataDir;
  std::string scene;
  double dt = 1.0 / 60.0;
  std::optional<long> frames;
  std::optional<double> seconds;
  std::string script;
  bool autoplay = false;
  std::string autoplayFail;  // with --autoplay: fail the first level that allows it this way
  std::string screenshot;  // desktop: write the last frame as PNG and exit
  bool offline = false;     // no network request leaves the machine
  std::string record;       // write every input of the run to this file
  std::string replay;       // play this recording back
  bool benchmark = false;   // drive the fixed route through the City, print frame times
  std::optional<uint32_t> seed;  // the game's random seed (default: the same every run)
  bool help = false;       // print the usage and exit
  bool version = false;    // print the version and exit
};

// One option: its usage line and how it is read, in one place, so an option
// cannot be parsed without being listed in --help or the other way round.
struct OptionEntry {
  const char* name;   // "--dt"
  const char* value;  // the value's placeholder ("SECONDS"), null for a flag
  const char* help;
  // Takes the value (empty for a flag); false, with `why`, to refuse it.
  bool (*apply)(Options& o, std::string_view value, std::string& why);
};

std::span<const OptionEntry> OptionTable();

// Fills `o` from argv; false (after printing why) on a bad command line.
// --help or --version ends the parse at once.
bool ParseOptions(int argc, char** argv, Options& o);
void PrintUsage(std::ostream& out);
const char* Version();
std::string DefaultDataDir();
// The game's content: $RICKSHAW_ASSETS, else an install's own copy beside
// the executable, else the source tree the build was made from.
std::string AssetsDir();
std::string ExecutablePath();

namespace engine {
struct LogEntry;
}
// Standard output: one line per log message, warnings and errors prefixed.
void PrintLogEntry(const engine::LogEntry& e);
