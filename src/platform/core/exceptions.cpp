/*
 * Builds the log text for a caught exception, from an engine exception's own TypeName() or else
 * the demangled runtime type, and defines the two throw helpers.
 */
#include "platform/core/exceptions.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace engine {

static std::string Demangle(const char* name) {
  int status = 0;
  // __cxa_demangle allocates with malloc, hence std::free; if it fails, the raw name is used.
  std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
  return status == 0 && out ? std::string(out.get()) : std::string(name);
}

std::string DescribeException(const std::exception& e) {
  if (auto* ee = dynamic_cast<const EngineException*>(&e)) return std::string(ee->TypeName()) + ": " + ee->what();
  std::string type = Demangle(typeid(e).name());
  // std::out_of_range is logged as "out_of_range: ...".
  if (type.rfind("std::", 0) == 0) type = type.substr(5);
  return type + ": " + e.what();
}

void ThrowNullReference() { throw NullReferenceException(); }
void ThrowIndexOutOfRange() { throw IndexOutOfRangeException(); }

}  // namespace engine
