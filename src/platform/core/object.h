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
    uint32_t i = h.index();
    if (i >= count_) return nullptr;
    const Slot& slot = table_[i];
    return slot.generation == h.generation() ? slot.object : nullptr;
  }
  static size_t LiveCount();

 private:
  // A plain pointer and size, refreshed when the table grows, so resolving
  // costs two loads and a compare (no static-init guard, no vector call).
  static inline Slot* table_ = nullptr;
  static inline uint32_t count_ = 0;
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
