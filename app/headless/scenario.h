#pragma once
// Scenario files: one command a line, checked whole before the first frame,
// then run against the engine. The language is in docs/FORMATS.md.

#include <functional>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/value.h"

namespace engine {
class Engine;
}

namespace headless {

struct Token {
  enum Kind { Word, String, Vector } kind;
  std::string text;  // word or string contents; vectors keep their bracketed text
};

struct CommandShape;

struct Command {
  int line = 0;
  std::string source;       // the line as written, for messages
  std::vector<Token> args;  // the arguments, after the command's words
  std::string name;         // "load", "expect field", ...
  const CommandShape* shape = nullptr;
};

// What a check sees while the file is read (the frame delta so far), and
// what a handler works with while the scenario runs.
struct CheckState;
struct RunContext;

// One command of the language: its words, how many arguments follow them,
// what can be checked before the first frame, and what it does. Every
// command the parser accepts is an entry, so none can lack a handler.
struct CommandShape {
  const char* name;
  int minArgs, maxArgs;  // after the command's words; -1: no upper limit
  // Null when the count is all there is to check; else false with `why`.
  bool (*check)(const Command& c, CheckState& state, std::string& why);
  // 0: go on; 1: an expectation failed (or something named is missing); 2: a scene would not load.
  int (*run)(RunContext& ctx, const Command& c);
};

// The whole language, in the order docs/FORMATS.md lists it.
std::span<const CommandShape> CommandShapes();

class Scenario {
 public:
  // Reads and checks the file; on a bad file returns null and writes why to `err`.
  static std::unique_ptr<Scenario> Parse(const std::string& path, std::ostream& err);
  // The same for a scenario held in memory; `folder` is where its file names start.
  static std::unique_ptr<Scenario> ParseText(const std::string& text, const std::string& name,
                                             const std::string& folder, std::ostream& err);

  // Checks every `load` would succeed (needs a running engine); false on the first failure.
  bool ValidateLoads(engine::Engine& e, std::ostream& err) const;

  // 0 when every expectation held, 1 at the first that failed, 2 for a scene that would not load.
  int Run(engine::Engine& e, const engine::LogCapture& log, std::ostream& out);

  const std::vector<Command>& commands() const { return commands_; }

  // Called after every frame the scenario runs (the desktop frontend draws there).
  std::function<void()> afterStep;
  const std::string& folder() const { return folder_; }
  std::string ScenePath(const std::string& arg) const;

 private:
  friend struct RunContext;

  std::string folder_;
  std::vector<Command> commands_;
  double dt_ = 1.0 / 60.0;
  size_t logCursor_ = 0;
};

}  // namespace headless
