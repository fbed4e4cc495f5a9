#pragma once
// What field codecs need from whoever is filling an object from data: the
// scene loader (references by file id, assets by path) or the copier
// (references by handle, mapped into the copy).
//
// A loader that collects (the scene loader) reads a file to its end and
// keeps every mistake with its place, so an author fixes a file in one
// pass: each part that can fail on its own (an object key, a component, a
// field, an array element, a call of a hook list, a reference) runs in Try.
// Other contexts stop at the first mistake.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/value.h"

namespace engine {

class Asset;
class Object;
class TypeInfo;

class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  // The mistakes of one file, each with its place; the message lists them.
  LoadError(const std::string& file, std::vector<std::string> errors);
  // Every mistake (one, for an error made from a single message).
  std::vector<std::string> errors() const { return errors_.empty() ? std::vector<std::string>{what()} : errors_; }

 private:
  std::vector<std::string> errors_;
};

class LoadContext {
 public:
  virtual ~LoadContext() = default;

  // Runs `fn` once every object exists (references resolve then).
  virtual void Defer(std::function<void()> fn) = 0;
  // The object a reference value names ({"ref": id} or a handle).
  virtual Object* ResolveObject(const Value& v) = 0;
  virtual std::shared_ptr<Asset> LoadAsset(const Value& v, const TypeInfo* want) = 0;
  virtual int LayerIndex(const std::string& name) = 0;

  // Throws LoadError with the current location in front.
  [[noreturn]] void Fail(const std::string& what) const;
  // A mistake that need not stop the part being read: kept when collecting,
  // thrown as Fail otherwise.
  void Report(const std::string& what);
  // Runs one part; when collecting, a LoadError from it is kept and the
  // load goes on after the part.
  template <class Fn>
  void Try(Fn&& part) {
    if (!collecting_) {
      part();
      return;
    }
    try {
      part();
    } catch (const LoadError& e) {
      Keep(e);
    }
  }
  bool collecting() const { return collecting_; }
  std::string Location() const;

  void Push(std::string part) { location_.push_back(std::move(part)); }
  void Pop() { location_.pop_back(); }
  std::vector<std::string> SaveLocation() const { return location_; }
  void RestoreLocation(std::vector<std::string> l) { location_ = std::move(l); }

 protected:
  void Keep(const LoadError& e);
  // Throws the kept mistakes, in the order of the objects they belong to.
  [[noreturn]] void ThrowKept();

  std::string prefix_;  // the file
  std::vector<std::string> location_;
  bool collecting_ = false;
  int order_ = 0;  // the object being read: mistakes are sorted by it
  struct Kept {
    int order;
    std::string message;
  };
  std::vector<Kept> kept_;
};

// "[i]", the location part of an array element.
inline std::string IndexPart(size_t i) {
  std::string out(1, '[');  // appended, not prepended: gcc 12 warns wrongly about "[" + std::string
  out += std::to_string(i);
  out += ']';
  return out;
}

class LocationScope {
 public:
  LocationScope(LoadContext& c, std::string part) : c_(c) { c_.Push(std::move(part)); }
  ~LocationScope() { c_.Pop(); }

 private:
  LoadContext& c_;
};

}  // namespace engine
