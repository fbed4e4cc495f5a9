/*
 * Looks up components, operations and fields by registered name at run time, so a misspelt name
 * compiles and shows up only when the call is made. Find answers an unknown class or an absent
 * object with null, while Invoke, Read and Write throw. The result of Find can be passed straight
 * on, in which case a null surfaces as a NullReferenceException from TypeOf.
 */
#include "story/registry_calls.h"

#include <vector>

#include "platform/core/engine.h"
#include "platform/core/exceptions.h"
#include "platform/core/load_context.h"
#include "platform/core/scene_manager.h"
#include "platform/core/type_info.h"

namespace registry_calls {

namespace {

// Plain values only: no references or assets to resolve.
class ValueContext final : public engine::LoadContext {
 public:
  explicit ValueContext(std::string where) { prefix_ = std::move(where); }
  // Deferred work runs at once, so a written value is complete when Write returns.
  void Defer(std::function<void()> fn) override { fn(); }
  engine::Object* ResolveObject(const engine::Value&) override { Fail("a reference cannot be written here"); }
  std::shared_ptr<engine::Asset> LoadAsset(const engine::Value&, const engine::TypeInfo*) override {
    Fail("an asset cannot be written here");
  }
  int LayerIndex(const std::string& name) override { return engine::Engine::Current().scenes().LayerIndex(name); }
};

// The null check comes before any lookup. The type returned can itself be null, which is why the
// callers test it again.
const engine::TypeInfo* TypeOf(const engine::Component* c) {
  if (!c) engine::ThrowNullReference();
  return c->type();
}

}  // namespace

engine::Component* Find(std::string_view type, bool includeInactive) {
  const engine::TypeInfo* t = engine::Registry::Find(type);
  if (!t) return nullptr;
  return engine::Engine::Current().scenes().FindFirst(t, includeInactive);
}

void Invoke(engine::Component* target, std::string_view op, std::initializer_list<engine::Value> args) {
  const engine::TypeInfo* t = TypeOf(target);
  std::vector<engine::Value> a(args);
  // The arguments take part in the lookup along with the name, so both have to suit the registered
  // operation.
  const engine::OpInfo* o = t ? t->FindOp(op, a) : nullptr;
  if (!o)
    throw engine::InvalidOperationException(std::string(t ? t->name : "object") + " has no operation " + std::string(op));
  o->invoke(t->fromObject(target), a);
}

engine::Value Read(const engine::Component* target, std::string_view field) {
  const engine::TypeInfo* t = TypeOf(target);
  const engine::FieldInfo* f = t ? t->FindField(field) : nullptr;
  if (!f) throw engine::InvalidOperationException(std::string(t ? t->name : "object") + " has no field " + std::string(field));
  // The direction is seen from the scene data: a field's write turns the member into a value, and
  // its read, used in Write, fills the member from one.
  return f->write(t->fromObject(const_cast<engine::Component*>(target)));
}

void Write(engine::Component* target, std::string_view field, const engine::Value& v) {
  const engine::TypeInfo* t = TypeOf(target);
  const engine::FieldInfo* f = t ? t->FindField(field) : nullptr;
  if (!f) throw engine::InvalidOperationException(std::string(t ? t->name : "object") + " has no field " + std::string(field));
  // Names the place being written, for example "StateIK.Manual" for the field Manual of a StateIK.
  ValueContext c(t->name + "." + std::string(field));
  f->read(t->fromObject(target), v, c);
}

}  // namespace registry_calls
