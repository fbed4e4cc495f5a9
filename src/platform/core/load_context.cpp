#include "platform/core/load_context.h"

namespace engine {

std::string LoadContext::Location() const {
  std::string out = prefix_;
  for (const std::string& p : location_) {
    if (!out.empty()) out += ": ";
    out += p;
  }
  return out;
}

void LoadContext::Fail(const std::string& what) const {
  std::string loc = Location();
  throw LoadError(loc.empty() ? what : loc + ": " + what);
}

}  // namespace engine
