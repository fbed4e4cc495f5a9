#pragma once
// Errors the game code may raise. The engine logs any exception it catches
// as "Type: message", so each kind carries the name players of the original
// game would see in its log.

#include <stdexcept>
#include <string>

namespace engine {

class EngineException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  virtual const char* TypeName() const { return "Exception"; }
};

// Use of an empty or destroyed reference.
class NullReferenceException : public EngineException {
 public:
  NullReferenceException() : EngineException("Object reference not set to an instance of an object") {}
  explicit NullReferenceException(const std::string& what) : EngineException(what) {}
  const char* TypeName() const override { return "NullReferenceException"; }
};

class IndexOutOfRangeException : public EngineException {
 public:
  IndexOutOfRangeException() : EngineException("Index was outside the bounds of the array.") {}
  const char* TypeName() const override { return "IndexOutOfRangeException"; }
};

class ArgumentException : public EngineException {
 public:
  using EngineException::EngineException;
  const char* TypeName() const override { return "ArgumentException"; }
};

class InvalidOperationException : public EngineException {
 public:
  using EngineException::EngineException;
  const char* TypeName() const override { return "InvalidOperationException"; }
};

// The text the engine logs for a caught exception.
std::string DescribeException(const std::exception& e);

[[noreturn]] void ThrowNullReference();
[[noreturn]] void ThrowIndexOutOfRange();

// Bounds-checked element access that fails the way the game's arrays do.
template <class Vec>
auto& At(Vec& v, long long i) {
  if (i < 0 || static_cast<unsigned long long>(i) >= v.size()) ThrowIndexOutOfRange();
  return v[static_cast<size_t>(i)];
}

}  // namespace engine
