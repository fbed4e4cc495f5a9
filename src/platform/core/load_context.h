#pragma once
// What field codecs need from whoever is filling an object from data: the
// scene loader (references by file id, assets by path) or the copier
// (references by handle, mapped into the copy).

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
  std::string Location() const;

  void Push(std::string part) { location_.push_back(std::move(part)); }
  void Pop() { location_.pop_back(); }
  std::vector<std::string> SaveLocation() const { return location_; }
  void RestoreLocation(std::vector<std::string> l) { location_ = std::move(l); }

 protected:
  std::string prefix_;  // the file
  std::vector<std::string> location_;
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
