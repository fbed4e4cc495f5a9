#pragma once
// Scenario files: one command a line, checked whole before the first frame,
// then run against the engine. The language is in docs/FORMATS.md.

#include <iosfwd>
#include <memory>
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

struct Command {
  int line = 0;
  std::string source;  // the line as written, for messages
  std::vector<Token> args;  // args[0] is the command (for "expect": "expect <what>")
  std::string name;         // "load", "expect field", ...
};

class Scenario {
 public:
  // Reads and checks the file; on a bad file returns null and writes why to `err`.
  static std::unique_ptr<Scenario> Parse(const std::string& path, std::ostream& err);

  // Checks every `load` would succeed (needs a running engine); false on the first failure.
  bool ValidateLoads(engine::Engine& e, std::ostream& err) const;

  // 0 when every expectation held, 1 at the first that failed, 2 for a scene that would not load.
  int Run(engine::Engine& e, const engine::LogCapture& log, std::ostream& out);

  const std::vector<Command>& commands() const { return commands_; }
  const std::string& folder() const { return folder_; }

 private:
  std::string ScenePath(const std::string& arg) const;
  int Execute(engine::Engine& e, const Command& c, const engine::LogCapture& log, std::ostream& out);

  std::string folder_;
  std::vector<Command> commands_;
  double dt_ = 1.0 / 60.0;
  size_t logCursor_ = 0;
};

}  // namespace headless
