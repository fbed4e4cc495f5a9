/*
 * Reduces the engine's state to a handful of named 64-bit hashes. DigestState walks the engine
 * once, feeding a separate Fnv for each area, and adds the log hash it is given. HashValue and
 * HashComponent handle registered fields, calling themselves or each other down through nested
 * values. Every hash depends on the order of feeding, so reordering or adding a step here changes
 * the digest and no longer matches earlier recordings.
 */
#include "platform/replay/state_hash.h"

#include <charconv>
#include <cstdio>

#include "platform/assets/asset.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/scene_manager.h"
#include "platform/core/type_info.h"
#include "platform/core/value.h"
#include "platform/device/device.h"
#include "platform/input/virtual_input.h"
#include "platform/persist/prefs_store.h"

namespace engine {

// Xor first, then multiply, wrapping at 64 bits; this order is what makes it FNV-1a.
void Fnv::Bytes(const void* data, size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) {
    h_ ^= p[i];
    h_ *= 1099511628211ull;
  }
}

// The length goes in first, so "ab" then "c" and "a" then "bc" give different hashes.
void Fnv::Str(std::string_view s) {
  Pod(s.size());
  Bytes(s.data(), s.size());
}

namespace {

// The kind is hashed before the content, so an integer 1 and a boolean true differ. Arrays and
// maps add their size, which keeps nested values from running into each other.
void HashValue(Fnv& h, const Value& v) {
  h.Pod(static_cast<int>(v.kind()));
  switch (v.kind()) {
    case Value::Kind::Null: break;
    case Value::Kind::Bool: h.Pod(v.asBool()); break;
    case Value::Kind::Int: h.Pod(v.asInt()); break;
    case Value::Kind::Float: h.Pod(v.asDouble()); break;
    case Value::Kind::String: h.Str(v.asString()); break;
    case Value::Kind::Array:
      h.Pod(v.asArray().size());
      for (const Value& e : v.asArray()) HashValue(h, e);
      break;
    case Value::Kind::Map:
      h.Pod(v.asMap().size());
      for (const auto& [k, e] : v.asMap()) {
        h.Str(k);
        HashValue(h, e);
      }
      break;
    case Value::Kind::Object:
      // By name: handles are slots of a process-wide table and differ between processes.
      if (Object* o = ObjectDB::Resolve(v.asObject()))
        h.Str(o->DisplayName());
      else
        h.Str("null");
      break;
    case Value::Kind::Asset:
      if (const auto& a = v.asAsset()) {
        h.Str(a->path);
        h.Str(a->name);
      } else {
        h.Str("null");
      }
      break;
  }
}

// Without type information only the name (or "?") and the enabled flag count.
void HashComponent(Fnv& fields, const Component& c) {
  const TypeInfo* t = c.type();
  fields.Str(t ? t->name : "?");
  fields.Pod(c.enabled());
  if (!t || !t->fromObject) return;
  // fromObject turns the component into the pointer that the field accessors expect; they take an
  // untyped pointer, so the raw component address must not be passed instead.
  const void* self = t->fromObject(const_cast<Component*>(static_cast<const Component*>(&c)));
  for (const FieldInfo& f : t->fields) {
    if (!f.write) continue;
    fields.Str(f.name);
    try {
      HashValue(fields, f.write(self));
    } catch (const std::exception&) {
      // A getter that throws is recorded as a fixed text, so the digest still completes and the
      // same failure on both sides compares equal.
      fields.Str("<throws>");
    }
  }
}

}  // namespace

StateDigest DigestState(Engine& e, uint64_t logHash) {
  Fnv time, scenes, objects, fields, prefs, input, random;

  time.Pod(e.frameCount());
  time.Pod(e.time());
  time.Pod(e.unscaledTime());
  time.Pod(e.fixedTime());
  time.Pod(e.timeScale());
  time.Pod(e.focused());

  SceneManager& sm = e.scenes();
  scenes.Str(sm.activeScene() ? sm.activeScene()->name() : "");
  for (Scene* s : sm.loadedScenes()) {
    scenes.Str(s->name());
    for (const auto& go : s->objects()) {
      objects.Str(go->name());
      objects.Str(go->tag());
      objects.Pod(go->layer());
      objects.Pod(go->activeSelf());
      const Transform& t = go->transform();
      objects.Pod(t.localPosition());
      objects.Pod(t.localRotation());
      objects.Pod(t.localScale());
      // The count includes the transform, which is skipped below because its local placement is
      // already in this section.
      objects.Pod(go->components().size());
      for (const auto& c : go->components())
        if (c.get() != static_cast<const Component*>(&t)) HashComponent(fields, *c);
    }
  }

  PrefsStore& store = e.prefs();
  for (const std::string& key : store.Keys()) {
    prefs.Str(key);
    // The stored type picks the getter, so an integer and a float preference are hashed in their
    // own form.
    switch (store.TypeOf(key)) {
      case PrefsStore::Type::Int: prefs.Pod(store.GetInt(key)); break;
      case PrefsStore::Type::Float: prefs.Pod(store.GetFloat(key)); break;
      case PrefsStore::Type::String: prefs.Str(store.GetString(key)); break;
      case PrefsStore::Type::None: break;
    }
  }

  VirtualInput& in = e.input();
  for (const std::string& axis : in.AxisNames()) {
    input.Str(axis);
    input.Pod(in.GetAxisRaw(axis));
    input.Pod(in.GetAxis(axis));
  }
  for (const std::string& b : in.HeldButtons()) input.Str(b);
  input.Pod(e.device().screenWidth);
  input.Pod(e.device().screenHeight);

  random.Pod(Random::seed());
  random.Pod(Random::draws());

  StateDigest d;
  d.sections = {{"time", time.value()},     {"scenes", scenes.value()}, {"objects", objects.value()},
                {"fields", fields.value()}, {"prefs", prefs.value()},   {"input", input.value()},
                {"random", random.value()}, {"log", logHash}};
  return d;
}

// A section matches only if both name and value agree. With time=1, log=2 here and time=1, log=3,
// extra=4 there, the first loop reports "log" and the second adds "extra", which this side lacks.
std::vector<std::string> StateDigest::Differences(const StateDigest& other) const {
  std::vector<std::string> out;
  for (const auto& [name, v] : sections) {
    bool same = false;
    for (const auto& [n, w] : other.sections) same = same || (n == name && w == v);
    if (!same) out.push_back(name);
  }
  for (const auto& [n, w] : other.sections) {
    bool known = false;
    for (const auto& [name, v] : sections) known = known || n == name;
    if (!known) out.push_back(n);
  }
  return out;
}

std::string HexHash(uint64_t v) {
  // Sixteen digits and the closing zero. Leading zeros are kept, so 255 becomes
  // "00000000000000ff", the fixed length that ParseHexHash asks for.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

bool ParseHexHash(std::string_view s, uint64_t& out) {
  if (s.size() != 16) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out, 16);
  // from_chars stops at the first character that is not a hex digit, so the end pointer must be
  // checked too. `out` may have been changed even when this returns false.
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace engine
