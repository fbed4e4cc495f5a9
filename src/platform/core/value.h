#pragma once
// A small dynamic value: what scene files hold for a field, what a hook list
// stores as its argument, what a scenario passes to `call` and reads with
// `expect field`. Kept free of any JSON library so that game code can use it
// without paying for one at compile time.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/object.h"

namespace engine {

class Asset;

class Value {
 public:
  enum class Kind { Null, Bool, Int, Float, String, Array, Map, Object, Asset };
  using Array = std::vector<Value>;
  using Map = std::vector<std::pair<std::string, Value>>;  // keeps file order

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : v_(b) {}
  Value(int i) : v_(static_cast<int64_t>(i)) {}
  Value(int64_t i) : v_(i) {}
  Value(float f) : v_(static_cast<double>(f)) {}
  Value(double d) : v_(d) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(Array a) : v_(std::move(a)) {}
  Value(Map m) : v_(std::move(m)) {}
  Value(Handle h) : v_(h) {}
  Value(std::shared_ptr<engine::Asset> a) : v_(std::move(a)) {}

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  bool isNull() const { return kind() == Kind::Null; }
  bool isBool() const { return kind() == Kind::Bool; }
  bool isNumber() const { return kind() == Kind::Int || kind() == Kind::Float; }
  bool isInt() const { return kind() == Kind::Int; }
  bool isString() const { return kind() == Kind::String; }
  bool isArray() const { return kind() == Kind::Array; }
  bool isMap() const { return kind() == Kind::Map; }
  bool isObject() const { return kind() == Kind::Object; }
  bool isAsset() const { return kind() == Kind::Asset; }

  bool asBool() const { return std::get<bool>(v_); }
  int64_t asInt() const { return isInt() ? std::get<int64_t>(v_) : static_cast<int64_t>(std::get<double>(v_)); }
  double asDouble() const { return isInt() ? static_cast<double>(std::get<int64_t>(v_)) : std::get<double>(v_); }
  const std::string& asString() const { return std::get<std::string>(v_); }
  const Array& asArray() const { return std::get<Array>(v_); }
  Array& asArray() { return std::get<Array>(v_); }
  const Map& asMap() const { return std::get<Map>(v_); }
  Map& asMap() { return std::get<Map>(v_); }
  Handle asObject() const { return std::get<Handle>(v_); }
  const std::shared_ptr<engine::Asset>& asAsset() const { return std::get<std::shared_ptr<engine::Asset>>(v_); }

  // Map lookup; null when absent or not a map.
  const Value* find(const std::string& key) const;

  // Readable text form for messages: JSON-like.
  std::string ToString() const;

 private:
  std::variant<std::monostate, bool, int64_t, double, std::string, Array, Map, Handle,
               std::shared_ptr<engine::Asset>>
      v_;
};

}  // namespace engine
