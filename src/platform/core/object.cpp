/*
 * Hands out and takes back the table slots behind object handles. The Object constructor allocates
 * a slot and the destructor releases it; freed slots are chained through nextFree and reused, last
 * freed first, before the table grows.
 */
#include "platform/core/object.h"

namespace engine {

namespace {
uint32_t g_freeHead = 0;  // index + 1 of the first free slot; 0 = none
size_t g_live = 0;
}  // namespace

std::vector<ObjectDB::Slot>& ObjectDB::slots() {
  static std::vector<Slot> s = [] {
    std::vector<Slot> v;
    v.reserve(1024);
    v.push_back(Slot{nullptr, 1, 0});  // slot 0 is never handed out, so bits==0 stays "none"
    v[0].generation = 0xffffffffu;
    return v;
  }();
  return s;
}

Handle ObjectDB::Allocate(Object* o) {
  std::vector<Slot>& s = slots();
  uint32_t index;
  if (g_freeHead != 0) {
    index = g_freeHead - 1;
    g_freeHead = s[index].nextFree;
  } else {
    index = static_cast<uint32_t>(s.size());
    s.push_back(Slot{});
    // push_back may have moved the storage, so the pointer that Resolve reads is renewed along
    // with the count.
    table_ = s.data();
    count_ = static_cast<uint32_t>(s.size());
  }
  s[index].object = o;
  ++g_live;
  // The first object gets slot 1 at generation 1, which is the handle 0x100000001.
  return Handle((static_cast<uint64_t>(s[index].generation) << 32) | index);
}

void ObjectDB::Release(Handle h) {
  std::vector<Slot>& s = slots();
  uint32_t index = h.index();
  // A second release of the same handle stops here, since the first one moved the generation on.
  if (index == 0 || index >= s.size() || s[index].generation != h.generation()) return;
  Slot& slot = s[index];
  slot.object = nullptr;
  if (++slot.generation == 0) slot.generation = 1;
  slot.nextFree = g_freeHead;
  g_freeHead = index + 1;
  --g_live;
}

size_t ObjectDB::LiveCount() { return g_live; }

Object::Object() : handle_(ObjectDB::Allocate(this)) {}
Object::~Object() { ObjectDB::Release(handle_); }

}  // namespace engine
