/*
 * Turns the command line into an Options value and finds the folders the game works from. One
 * table, kOptions, serves both ways: ParseOptions looks each argument up in it and lets the
 * entry's function store or refuse the value, and PrintUsage prints the same entries as help.
 * Checks that involve several options wait until the last argument is read, so the order on the
 * command line does not matter to them. Folder lookups go from environment variables to fallbacks.
 */
#include "options.h"

#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <iostream>

#include "headless/numbers.h"
#include "platform/core/log.h"

// A variable that is set but empty counts as unset: without the second test, an empty
// XDG_DATA_HOME would give "/rickshaw" at the root of the file system. With neither variable
// usable, the folder is relative to wherever the game was started.
std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/rickshaw";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/rickshaw";
  return "./rickshaw-data";
}

std::string AssetsDir() {
  if (const char* a = std::getenv("RICKSHAW_ASSETS"); a && *a) return a;
  // An installed game keeps its content beside itself (bin/../share/rickshaw/assets),
  // wherever the install was put or moved to; a build runs on the source tree's.
  std::error_code ec;
  // The link names the running executable itself, whatever the current folder or argv[0] say.
  // Where it cannot be read, `ec` is set instead of an exception thrown, and the build's own path
  // below is used.
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // Folds the ".." away as text, without asking the disk: from /opt/game/bin/rickshaw,
    // "../share/rickshaw/assets" gives /opt/game/share/rickshaw/assets.
    std::filesystem::path installed = (self.parent_path() / RICKSHAW_INSTALLED_ASSETS).lexically_normal();
    // The folder counts as an install only if build.json is in it; an executable with no such file
    // beside it falls through to the source tree.
    if (std::filesystem::is_regular_file(installed / "build.json", ec)) return installed.string();
  }
  return RICKSHAW_ASSETS_DIR;
}

// Empty when the link cannot be read, so a caller has to test for that before using the path.
std::string ExecutablePath() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : self.string();
}

const char* Version() { return RICKSHAW_VERSION; }

namespace {

// Returns false in every case, so an entry's function can set its reason and fail in a single
// return statement.
bool Refuse(std::string& why, std::string msg) {
  why = std::move(msg);
  return false;
}

// A value that names a file or folder: an empty one would silently mean "none".
bool Path(std::string& out, std::string_view v, std::string& why) {
  if (v.empty()) return Refuse(why, "needs a non-empty value");
  out = std::string(v);
  return true;
}

// `out` is written only once the value has passed, so a refused one leaves the option as it was.
bool PositiveReal(std::string_view v, double& out, std::string& why) {
  std::optional<double> d = headless::ParseReal(v);
  if (!d || *d <= 0) return Refuse(why, "expected a finite number above 0, found \"" + std::string(v) + "\"");
  out = *d;
  return true;
}

// Help lists the options in this order. A flag's function returns its own assignment, which is
// true and so also means "accepted". The functions capture nothing, which is what lets them be
// stored as plain function pointers.
constexpr OptionEntry kOptions[] = {
    {"--headless", nullptr, "the same game without a window, at a fixed step; SDL is never started",
     [](Options& o, std::string_view, std::string&) { return o.headless = true; }},
    {"--data-dir", "DIR", "persistent data folder (preferences, save file, downloads); default $XDG_DATA_HOME/rickshaw",
     [](Options& o, std::string_view v, std::string& why) { return Path(o.dataDir, v, why); }},
    {"--scene", "NAME|FILE.json",
     "first scene (default: the build's first, \"Splash\"; with --script, none until the script loads one)",
     [](Options& o, std::string_view v, std::string& why) { return Path(o.scene, v, why); }},
    {"--dt", "SECONDS", "frame delta of the fixed step (default 1/60)",
     [](Options& o, std::string_view v, std::string& why) { return PositiveReal(v, o.dt, why); }},
    {"--frames", "N", "stop after N frames",
     [](Options& o, std::string_view v, std::string& why) {
       std::optional<int64_t> n = headless::ParseWhole(v);
       if (!n || *n <= 0) return Refuse(why, "expected a whole number above 0, found \"" + std::string(v) + "\"");
       o.frames = static_cast<long>(*n);
       return true;
     }},
    {"--seconds", "S", "stop after S seconds of real time (at the fixed step, S / dt frames)",
     [](Options& o, std::string_view v, std::string& why) {
       // Read into a local first because `seconds` is an optional, and it must stay unset when the
       // value is refused.
       double s = 0;
       if (!PositiveReal(v, s, why)) return false;
       o.seconds = s;
       return true;
     }},
    {"--script", "FILE", "run a scenario file; exit 0 when every expectation held, 1 at the first that failed, 2 for a bad file",
     [](Options& o, std::string_view v, std::string& why) { return Path(o.script, v, why); }},
    {"--autoplay", nullptr, "play the story through its buttons and controls as a player would, then print a summary",
     [](Options& o, std::string_view, std::string&) { return o.autoplay = true; }},
    {"--autoplay-fail", "HOW",
     "with --autoplay: fail the first level that allows it on purpose (fuel, crash, time or rides); exit 0 when the "
     "failed panel says so",
     [](Options& o, std::string_view v, std::string& why) {
       if (v != "fuel" && v != "crash" && v != "time" && v != "rides")
         return Refuse(why, "expected fuel, crash, time or rides, found \"" + std::string(v) + "\"");
       o.autoplayFail = v;
       // Switches autoplay on as well, so --autoplay need not be given too. Clash sees the flag,
       // and therefore refuses this option beside --replay or --benchmark just as it does
       // --autoplay.
       return o.autoplay = true;
     }},
    {"--screenshot", "FILE", "run the desktop game at the fixed step for --seconds (default 3), write the last frame as PNG, exit",
     [](Options& o, std::string_view v, std::string& why) { return Path(o.screenshot, v, why); }},
    {"--offline", nullptr, "no network request leaves the machine: the services fail every request at once",
     [](Options& o, std::string_view, std::string&) { return o.offline = true; }},
    {"--record", "FILE", "also write every input of the run (axes, presses, clicks, focus, frame deltas, seed) to FILE",
     [](Options& o, std::string_view v, std::string& why) { return Path(o.record, v, why); }},
    {"--replay", "FILE",
     "play a recorded run back (in the window, or with --headless without one) on a copy of its data folder; "
     "exit 1 at the first difference",
     [](Options& o, std::string_view v, std::string& why) { return Path(o.replay, v, why); }},
    {"--benchmark", nullptr,
     "drive a fixed route through the City with traffic, then print the frame times (last line \"benchmark: ...\")",
     [](Options& o, std::string_view, std::string&) { return o.benchmark = true; }},
    {"--seed", "N", "seed of the game's random numbers (default: the same every run)",
     [](Options& o, std::string_view v, std::string& why) {
       std::optional<int64_t> n = headless::ParseWhole(v);
       // The range is tested before the cast to 32 bits, which would otherwise wrap: 4294967296
       // would become seed 0.
       if (!n || *n < 0 || *n > 0xffffffffll)
         return Refuse(why, "expected a whole number from 0 to 4294967295, found \"" + std::string(v) + "\"");
       o.seed = static_cast<uint32_t>(*n);
       return true;
     }},
    {"--help", nullptr, "print this text and exit",
     [](Options& o, std::string_view, std::string&) { return o.help = true; }},
    {"--version", nullptr, "print the version and exit",
     [](Options& o, std::string_view, std::string&) { return o.version = true; }},
};

// Subcommands are dispatched before the options are read (main.cpp).
constexpr const char* kSubcommands[][2] = {
    {"save new FILE", "write the default save tree to FILE"},
    {"save show FILE", "print the save tree in FILE as JSON; exit 1 if FILE is not a save file"},
    {"bake-navmesh [SCENE...]", "bake the navigation mesh of each scene (default: the build's) and write its cache"},
};

// What cannot go together, or null.
const char* Clash(const Options& o) {
  // The optionals are tested for presence, not value, so even --seed 0 counts as given and is
  // refused beside --replay.
  if (!o.replay.empty()) {
    if (!o.record.empty() || !o.script.empty() || o.autoplay || o.benchmark || !o.scene.empty() || o.offline ||
        o.seed || o.frames || o.seconds || !o.screenshot.empty())
      return "--replay plays what the recording holds: it takes only --headless and --data-dir";
  }
  if (!o.record.empty() && !o.script.empty()) return "--record records a player's run: a scenario is its own record";
  if (!o.record.empty() && o.benchmark) return "--record and --benchmark do not go together";
  if (o.benchmark && (!o.script.empty() || o.autoplay || !o.screenshot.empty() || !o.scene.empty() || o.frames ||
                      o.seconds))
    return "--benchmark drives its own route: it takes only --headless, --data-dir, --offline and --seed";
  return nullptr;
}

}  // namespace

std::span<const OptionEntry> OptionTable() { return kOptions; }

bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    const OptionEntry* entry = nullptr;
    // Names must match in full, so "--dt=0.1" is an unknown option; the value has to be the next
    // argument.
    for (const OptionEntry& e : kOptions)
      if (a == e.name) entry = &e;
    if (!entry) {
      std::cerr << "unknown option " << a << " (rickshaw --help lists them)\n";
      return false;
    }
    std::string_view value;
    if (entry->value) {
      if (i + 1 >= argc) {
        std::cerr << a << " needs " << entry->value << "\n";
        return false;
      }
      // Takes the next argument whatever it looks like, and the increment keeps the loop from
      // reading it again as an option. That is how the -1 of "--seed -1" reaches the range check
      // and gets its message.
      value = argv[++i];
    }
    std::string why;
    if (!entry->apply(o, value, why)) {
      std::cerr << a << ": " << why << "\n";
      return false;
    }
    // Leaves before the checks below and before a data folder is chosen: later arguments are not
    // looked at, while a bad option ahead of --help has already failed the parse.
    if (o.help || o.version) return true;
  }
  if (const char* clash = Clash(o)) {
    std::cerr << clash << "\n";
    return false;
  }
  // Frames the runners will count from --seconds must be countable.
  if (o.seconds && !headless::FramesFor(*o.seconds, o.dt)) {
    std::cerr << "--seconds " << *o.seconds << " at --dt " << o.dt << " is more frames than can be counted\n";
    return false;
  }
  // A replay and a benchmark run on a folder of their own (the runner makes it).
  if (o.dataDir.empty() && o.replay.empty() && !o.benchmark) o.dataDir = DefaultDataDir();
  // For a replay or benchmark without --data-dir, dataDir is still empty here; RunRecording::Begin
  // takes that as its cue to make a temporary folder.
  return true;
}

void PrintUsage(std::ostream& out) {
  constexpr int kColumn = 28;
  auto line = [&](const std::string& left, const char* help) {
    out << "  " << std::left << std::setw(kColumn) << left;
    // setw pads but never cuts, so a left side of 28 characters or more would run straight into
    // its help. The help then starts on a new line behind 28 blanks: "rickshaw bake-navmesh
    // [SCENE...]" is 32 long and wraps, "--headless" is 10 and does not.
    if (left.size() >= kColumn) out << "\n  " << std::setw(kColumn) << "";
    out << help << "\n";
  };
  out << "Usage: rickshaw [OPTION...]       the desktop game (with --headless, without a window)\n"
         "       rickshaw save new|show FILE\n"
         "       rickshaw bake-navmesh [SCENE...]\n\n"
         "Options:\n";
  for (const OptionEntry& e : kOptions) line(std::string(e.name) + (e.value ? std::string(" ") + e.value : ""), e.help);
  out << "\nSubcommands:\n";
  for (const auto& s : kSubcommands) line(std::string("rickshaw ") + s[0], s[1]);
  out << "\nWithout a display (neither DISPLAY nor WAYLAND_DISPLAY set, no SDL_VIDEODRIVER chosen)\n"
         "the game says so and runs headless. The formats are in docs/FORMATS.md.\n";
}

void PrintLogEntry(const engine::LogEntry& e) {
  switch (e.level) {
    case engine::LogLevel::Info: std::cout << e.text << "\n"; break;
    case engine::LogLevel::Warning: std::cout << "Warning: " << e.text << "\n"; break;
    case engine::LogLevel::Error: std::cout << "Error: " << e.text << "\n"; break;
  }
  // Flushed after each entry, so that messages reach a pipe or file as they happen and are not
  // left in the buffer if the process dies.
  std::cout.flush();
}
