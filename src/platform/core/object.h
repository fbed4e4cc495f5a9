#pragma once
// Every scene object and component is an Object with a handle in one
// process-wide slot table. A handle is 64 bits: the slot index in the low 32
// bits and the slot's generation in the high 32 bits. Generations start at 1,
// so the handle 0 never names anything, and a slot's generation is bumped
// when its object dies, so stale handles resolve to null forever after.
//
// The table lives for the whole process (not per engine), so a handle kept
// in a static field across test cases or engine restarts stays safe.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class TypeInfo;

struct Handle {
  uint64_t bits = 0;
  constexpr Handle() = default;
  constexpr explicit Handle(uint64_t b) : bits(b) {}
  constexpr uint32_t index() const { return static_cast<uint32_t>(bits); }
  constexpr uint32_t generation() const { return static_cast<uint32_t>(bits >> 32); }
  constexpr bool empty() const { return bits == 0; }
  constexpr bool operator==(const Handle&) const = default;
};

class Object;

class ObjectDB {
 public:
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
    uint32_t nextFree = 0;
  };

  static Handle Allocate(Object* o);
  static void Release(Handle h);
  static Object* Resolve(Handle h) {
    const std::vector<Slot>& s = slots();
    uint32_t i = h.index();
    if (i >= s.size()) return nullptr;
    const Slot& slot = s[i];
    return slot.generation == h.generation() ? slot.object : nullptr;
  }
  static size_t LiveCount();

 private:
  static std::vector<Slot>& slots();
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  Handle handle() const { return handle_; }
  // Registered type; null only for objects whose type was never described.
  virtual const TypeInfo* type() const = 0;
  virtual std::string DisplayName() const = 0;

 private:
  Handle handle_;
};

}  // namespace engine
