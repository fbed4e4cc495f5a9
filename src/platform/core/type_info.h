#pragma once
// Run-time description of a class: its name, its base, how to make one, its
// editor-set fields (read from scene data, written back for scenarios and
// copies) and the operations hook lists and scenarios may call.
//
// A field's or operation's `self` pointer is a pointer to the class whose
// TypeInfo holds it; `fromObject` turns an Object* of that class into it.
// Inherited fields and operations are copied into the derived TypeInfo and
// rewrapped, so this rule holds for them too.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/value.h"

namespace engine {

class Asset;
class Component;
class LoadContext;

enum class ParamKind { Bool, Int, Float, String, Enum, Object };

struct FieldInfo {
  std::string name;
  std::function<void(void* self, const Value& v, LoadContext& ctx)> read;
  std::function<Value(const void* self)> write;
  bool angles = false;  // Euler angles: scenarios compare them modulo 360
  bool readOnly = false;  // runtime state read back: scene data and copies leave it alone, `set` refuses it
};

struct OpInfo {
  std::string name;
  std::vector<ParamKind> params;
  std::vector<std::vector<std::string>> enumNames;  // per parameter, for Enum parameters
  std::function<void(void* self, std::span<const Value> args)> invoke;
};

// Which lifecycle callbacks a component class overrides; the engine only
// keeps per-frame lists for classes that need them.
enum CallbackBits : uint32_t {
  kCbFrame = 1u << 0,
  kCbLateFrame = 1u << 1,
  kCbPhysicsStep = 1u << 2,
  kCbFocus = 1u << 3,
  kCbTrigger = 1u << 4,
  kCbCollision = 1u << 5,
};

class TypeInfo {
 public:
  std::string name;
  const TypeInfo* base = nullptr;
  bool isComponent = false;
  bool isBehaviour = false;  // has an own enabled flag
  bool isAsset = false;
  uint32_t callbacks = 0;
  std::function<std::unique_ptr<Component>()> createComponent;  // null for abstract types
  std::function<std::shared_ptr<Asset>()> createAsset;          // assets made in scene data
  void* (*fromObject)(Object*) = nullptr;                        // Object* -> this class
  void* (*fromAsset)(Asset*) = nullptr;                          // Asset* -> this class
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;

  bool IsA(const TypeInfo* other) const {
    for (const TypeInfo* t = this; t; t = t->base)
      if (t == other) return true;
    return false;
  }
  const FieldInfo* FindField(std::string_view fieldName) const;
  // Best operation for these arguments, by name and count, then by kinds.
  const OpInfo* FindOp(std::string_view opName, std::span<const Value> args) const;
  bool HasOp(std::string_view opName) const;
};

// Score of passing `v` to a parameter of kind `k`; 0 = does not fit.
int ArgFit(ParamKind k, const Value& v, const std::vector<std::string>* enumNames);

// Process-wide table of registered classes, filled by static registrars.
class Registry {
 public:
  static bool Add(const TypeInfo* t);
  static const TypeInfo* Find(std::string_view name);
  static std::vector<const TypeInfo*> All();
};

}  // namespace engine
