#pragma once
// Reading JSON text into Values: the only place the JSON library is used for
// content, to keep it out of every other file's compile.

#include <string>

#include "platform/core/value.h"

namespace engine {

// Throws LoadError("<name>: JSON error ...") on malformed text.
Value ParseJson(const std::string& text, const std::string& nameForErrors);
// Reads and parses a file; throws LoadError when missing or malformed.
Value ReadJsonFile(const std::string& path, const std::string& nameForErrors);

}  // namespace engine
