/*
 * Builds scene objects from a parsed document (Build) or from live objects (Clone), and starts
 * them (Commit). Build creates the objects and their hierarchy, reads their components, then runs
 * the work put off with Defer, when every id is known. Clone copies a subtree through the same
 * field codecs, with copyMap_ steering references into the copy. Lifecycle callbacks are left to
 * Commit, which Clone calls itself and Build leaves to its caller. The HookList codec at the end
 * relies on Defer to find its targets.
 */
#include "platform/core/scene_builder.h"

#include <algorithm>

#include "platform/assets/assets.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/lifecycle.h"
#include "platform/core/scene.h"
#include "platform/core/scene_manager.h"
#include "platform/core/type_builder.h"

namespace engine {

namespace {

// Reports each key outside the allowed list, so a misspelt key shows up as a mistake instead of
// being ignored. When collecting, the reading goes on afterwards.
void CheckKeys(LoadContext& c, const Value& map, std::initializer_list<const char*> allowed, const char* what) {
  for (const auto& [k, v] : map.asMap())
    if (std::none_of(allowed.begin(), allowed.end(), [&key = k](const char* a) { return key == a; }))
      c.Report(std::string("unknown ") + what + " key \"" + k + "\"");
}

Vec3 ReadVec3(LoadContext& c, const Value& v, const char* key) {
  LocationScope at(c, key);
  Vec3 out;
  Codec<Vec3>::Read(out, v, c);
  return out;
}

}  // namespace

SceneBuilder::SceneBuilder(Engine& engine, std::string file) : engine_(engine) { prefix_ = std::move(file); }

// Saves the location and object order with the work, because the scopes that set them are gone by
// the time it runs.
void SceneBuilder::Defer(std::function<void()> fn) { deferred_.push_back({SaveLocation(), order_, std::move(fn)}); }

void SceneBuilder::RunDeferred() {
  // Deferred work may defer more (a hook argument that is a reference).
  for (size_t i = 0; i < deferred_.size(); ++i) {
    RestoreLocation(deferred_[i].location);
    order_ = deferred_[i].order;
    // Moved out before the call: the work may defer more, which can reallocate deferred_ and would
    // destroy a function still running inside it. The loop goes by index for the same reason.
    auto fn = std::move(deferred_[i].fn);
    Try(fn);
  }
  deferred_.clear();
  location_.clear();
}

// Handles come from Clone and ids from scene files. A handle found in copyMap_ gives the copy; one
// from outside the cloned subtree gives the live object itself, or null if that is dead. An id
// that is missing or unknown fails instead.
Object* SceneBuilder::ResolveObject(const Value& v) {
  if (v.isObject()) {
    auto it = copyMap_.find(v.asObject().bits);
    if (it != copyMap_.end()) return it->second;
    return ObjectDB::Resolve(v.asObject());
  }
  const Value* id = v.find("ref");
  if (!id || !id->isInt()) Fail("invalid reference " + v.ToString());
  auto it = byId_.find(id->asInt());
  if (it == byId_.end()) Fail("reference to unknown id " + std::to_string(id->asInt()));
  return it->second;
}

// Takes three forms: an asset value, which is shared and not duplicated; {"asset": path}, loaded
// through the engine; and {"new": type}, created here with its optional "fields" read in. Anything
// else fails.
std::shared_ptr<Asset> SceneBuilder::LoadAsset(const Value& v, const TypeInfo* want) {
  if (v.isAsset()) return v.asAsset();
  if (const Value* path = v.find("asset")) {
    if (!path->isString()) Fail("invalid asset " + v.ToString());
    // "./x" is beside the scene file, so a test fixture can carry its own assets.
    std::string p = Assets::Relative(path->asString(), prefix_);
    try {
      return engine_.assets().Load(p, want);
    } catch (const LoadError& e) {
      // Thrown again through Fail so that the message also names the scene location that asked for
      // the asset.
      Fail(std::string("asset: ") + e.what());
    }
  }
  if (const Value* kind = v.find("new")) {
    if (!kind->isString()) Fail("invalid asset " + v.ToString());
    const TypeInfo* t = Registry::Find(kind->asString());
    if (!t || !t->isAsset) Fail("unknown asset type " + kind->ToString());
    // IsA lets a derived type stand where a base is wanted; a null `want` accepts every asset
    // type.
    if (want && !t->IsA(want)) Fail("asset type " + t->name + " where a " + want->name + " is needed");
    std::shared_ptr<Asset> a = t->createAsset();
    if (const Value* fields = v.find("fields")) ReadFieldMap(t, t->fromAsset(a.get()), *fields, *this);
    return a;
  }
  Fail("invalid asset " + v.ToString() + " (expected {\"asset\": path} or {\"new\": type})");
}

int SceneBuilder::LayerIndex(const std::string& name) {
  int l = engine_.scenes().LayerIndex(name);
  if (l < 0) Fail("unknown layer \"" + name + "\"");
  return l;
}

void SceneBuilder::Discard(Scene& scene, const std::vector<GameObject*>& objs) {
  // Parents are listed before their children, so going backwards detaches and deletes each child
  // while its parent still exists.
  for (auto it = objs.rbegin(); it != objs.rend(); ++it) {
    (*it)->transform().DetachRaw();
    scene.Release(*it).reset();
  }
}

// Creates one object and sets everything but its components, which are queued in `pending`. Most
// parts run in their own Try, so when collecting, a bad tag does not hide a bad layer. The object
// is made even if its id is wrong, and Build removes it later with the rest.
void SceneBuilder::ReadObject(const Value& o, Scene& scene, std::vector<GameObject*>& created,
                              std::vector<Pending>& pending) {
  if (!o.isMap()) Fail("invalid object " + o.ToString());
  const Value* id = o.find("id");
  const Value* nameV = o.find("name");
  std::string name = nameV && nameV->isString() ? nameV->asString() : "GameObject";
  std::string where = (id ? "object " + id->ToString() : std::string("object without id")) + " \"" + name + "\"";
  LocationScope at(*this, where);
  // An object with a bad id is still read, so its other mistakes show too.
  bool idOk = false;
  if (!id)
    Report("missing \"id\"");
  else if (!id->isInt())
    Report("invalid id " + id->ToString());
  else if (byId_.count(id->asInt()))
    Report("duplicate id " + id->ToString());
  else
    idOk = true;
  CheckKeys(*this, o, {"id", "name", "parent", "active", "tag", "layer", "position", "rotation", "scale", "components"},
            "object");
  if (nameV && !nameV->isString()) Report("invalid name " + nameV->ToString());

  auto goOwned = std::make_unique<GameObject>(name);
  GameObject* go = goOwned.get();
  // Own and not Adopt, because whether this is a root is known only after "parent" has been read.
  scene.Own(std::move(goOwned));
  created.push_back(go);
  // A duplicate id does not get here, so references keep pointing at the first object that used
  // it.
  if (idOk) byId_[id->asInt()] = go;

  if (const Value* a = o.find("active")) Try([&] {
      if (!a->isBool()) Fail("invalid active " + a->ToString());
      go->activeSelf_ = a->asBool();
    });
  if (const Value* t = o.find("tag")) Try([&] {
      if (!t->isString()) Fail("invalid tag " + t->ToString());
      go->tag_ = t->asString();
    });
  // Takes a layer name or a number from 0 to 31; 32 is refused.
  if (const Value* l = o.find("layer")) Try([&] {
      if (l->isString())
        go->layer_ = LayerIndex(l->asString());
      else if (l->isInt() && l->asInt() >= 0 && l->asInt() < 32)
        go->layer_ = static_cast<int>(l->asInt());
      else
        Fail("invalid layer " + l->ToString());
    });
  // ReadVec3 throws before the assignment, so a bad value leaves the transform's default in place.
  if (const Value* p = o.find("position")) Try([&] { go->transform_->localPosition_ = ReadVec3(*this, *p, "position"); });
  if (const Value* r = o.find("rotation"))
    Try([&] { go->transform_->localRotation_ = Quat::Euler(ReadVec3(*this, *r, "rotation")); });
  if (const Value* sc = o.find("scale")) Try([&] { go->transform_->localScale_ = ReadVec3(*this, *sc, "scale"); });
  Transform* parent = nullptr;
  if (const Value* p = o.find("parent")) Try([&] {
      if (!p->isInt()) Fail("invalid parent " + p->ToString());
      auto it = byId_.find(p->asInt());
      // Only ids read so far are in byId_, which forces parents to come first and rules out
      // cycles. This object is already there itself, so the second test catches an object with id
      // 5 and parent 5.
      if (it == byId_.end() || it->second == go) Fail("parent " + p->ToString() + " is not an object listed before this one");
      parent = &it->second->transform();
    });
  if (parent)
    go->transform_->AttachRaw(parent);
  else
    scene.AddRoot(go);
  if (const Value* comps = o.find("components")) {
    if (!comps->isArray())
      Report("invalid components " + comps->ToString());
    else
      pending.push_back({go, comps, where, order_});
  }
}

// Adds one component and reads its fields. An unknown type stops the whole component, as there is
// nothing to read the fields into, while a bad field or "enabled" costs only itself when
// collecting.
void SceneBuilder::ReadComponent(GameObject* go, const Value& cv) {
  if (!cv.isMap()) Fail("invalid component " + cv.ToString());
  const Value* typeV = cv.find("type");
  if (!typeV || !typeV->isString()) Fail("component without \"type\"");
  LocationScope atc(*this, "component " + typeV->asString());
  CheckKeys(*this, cv, {"type", "enabled", "fields"}, "component");
  const TypeInfo* t = Registry::Find(typeV->asString());
  if (!t || !t->isComponent) Fail("unknown type \"" + typeV->asString() + "\"");
  Component* c = nullptr;
  // An object already has its transform, so this entry fills in the existing one and creates
  // nothing.
  if (t == TypeOf<Transform>()) {
    c = &go->transform();
  } else {
    if (!t->createComponent) Fail("type \"" + t->name + "\" cannot be placed on an object");
    auto owned = t->createComponent();
    c = owned.get();
    go->AttachUnawake(std::move(owned));
  }
  if (const Value* en = cv.find("enabled")) Try([&] {
      if (!en->isBool()) Fail("invalid enabled " + en->ToString());
      if (!t->isBehaviour) Fail("\"enabled\" on a component that cannot be disabled");
      c->enabled_ = en->asBool();
    });
  if (const Value* fields = cv.find("fields")) {
    if (!fields->isMap()) Fail("invalid fields " + fields->ToString());
    for (const auto& entry : fields->asMap()) Try([&] {
        const std::string& key = entry.first;  // not a structured binding: clang 14 cannot capture those
        const FieldInfo* f = t->FindField(key);
        if (!f) Fail("unknown field \"" + key + "\"");
        LocationScope atf(*this, "field " + key);
        f->read(t->fromObject(c), entry.second, *this);
      });
  }
}

// Returns the new objects in file order, not yet started. On a LoadError it removes them all
// again, so the scene keeps no half-read objects.
std::vector<GameObject*> SceneBuilder::Build(const Value& doc, Scene& scene) {
  std::vector<GameObject*> created;
  collecting_ = true;
  try {
    if (!doc.isMap()) Fail("a scene file holds an object with \"scene\" and \"objects\"");
    CheckKeys(*this, doc, {"scene", "objects", "comment"}, "scene");
    const Value* objects = doc.find("objects");
    if (!objects || !objects->isArray()) Fail("missing \"objects\" array");

    // Points into `doc` and is used up before Build returns, so the component arrays need no copy.
    std::vector<Pending> pending;
    order_ = 0;
    for (const Value& o : objects->asArray()) {
      Try([&] { ReadObject(o, scene, created, pending); });
      // Advances even when the object failed, so order_ stays equal to the position in the
      // "objects" array.
      ++order_;
    }
    for (const Pending& p : pending) {
      order_ = p.order;
      LocationScope at(*this, p.where);
      for (const Value& cv : p.components->asArray()) Try([&] { ReadComponent(p.go, cv); });
    }
    RunDeferred();
    // Thrown inside the try block on purpose: the handler below then does the same cleanup as for
    // a mistake that stopped the reading at once.
    if (!kept_.empty()) ThrowKept();
  } catch (const LoadError&) {
    deferred_.clear();
    kept_.clear();
    Discard(scene, created);
    throw;
  }
  return created;
}

// Tracks all components first, then activates the objects in list order. Parents come before
// children, so a parent's activeInHierarchy_ is already settled when its child is looked at.
void SceneBuilder::Commit(Engine& engine, const std::vector<GameObject*>& objects) {
  std::vector<Handle> handles;
  for (GameObject* go : objects) {
    handles.push_back(go->handle());
    for (auto& c : go->components()) engine.Track(c.get());
  }
  // Creation and enabling in order; callbacks may destroy or switch objects.
  for (Handle h : handles) {
    // Looked up again through the handle because a callback of an earlier object may have
    // destroyed this one. An object that a callback has already activated is skipped below, so it
    // is not started twice.
    auto* go = static_cast<GameObject*>(ObjectDB::Resolve(h));
    if (!go || go->destroyPending_ || go->activeInHierarchy_ || !go->activeSelf_) continue;
    Transform* parent = go->transform().parent();
    // A root has no parent to ask, so it counts as active only if its scene is loaded.
    bool parentActive = parent ? parent->gameObject().activeInHierarchy() : (go->scene() && go->scene()->isLoaded());
    if (!parentActive) continue;
    go->activeInHierarchy_ = true;
    // Size and active flag are read again on each pass, as a callback may add components or switch
    // the object off, which ends the loop.
    for (size_t i = 0; i < go->components_.size() && go->activeInHierarchy_; ++i) {
      Component* c = go->components_[i].get();
      Lifecycle::Create(c);
      // Checked again because Create may have switched the object off or disabled the component.
      if (go->activeInHierarchy_ && c->enabled_) Lifecycle::Enable(c);
    }
  }
}

// Works in two passes: the first creates all objects and components and records old handle to new
// object, the second copies field values. A field can therefore refer to an object that comes
// later in the subtree. The builder is not collecting here, so the first mistake is thrown at
// once.
GameObject* SceneBuilder::Clone(Engine& engine, GameObject* original, Scene& scene, Transform* parent) {
  SceneBuilder b(engine, "copy of " + original->name());
  std::vector<GameObject*> sources;
  std::function<void(GameObject*)> walk = [&](GameObject* g) {
    // Adds a parent before its children, so the parent's copy is in copyMap_ when a child looks
    // for it.
    sources.push_back(g);
    for (Transform* c : g->transform().children()) walk(&c->gameObject());
  };
  walk(original);

  std::vector<GameObject*> copies;
  for (GameObject* src : sources) {
    // Only the top copy is renamed: "Car" becomes "Car(Clone)", while its child "Wheel" stays
    // "Wheel".
    auto owned = std::make_unique<GameObject>(src == original ? src->name() + "(Clone)" : src->name());
    GameObject* go = owned.get();
    scene.Adopt(std::move(owned));
    copies.push_back(go);
    go->activeSelf_ = src->activeSelf_;
    go->tag_ = src->tag_;
    go->layer_ = src->layer_;
    go->transform_->localPosition_ = src->transform_->localPosition_;
    go->transform_->localRotation_ = src->transform_->localRotation_;
    go->transform_->localScale_ = src->transform_->localScale_;
    b.copyMap_[src->handle().bits] = go;
    // The transform has a handle of its own, so a reference to it needs its own entry to land in
    // the copy.
    b.copyMap_[src->transform_->handle().bits] = go->transform_;
    Transform* srcParent = src->transform().parent();
    Transform* target = src == original ? parent : &static_cast<GameObject*>(b.copyMap_[srcParent->gameObject().handle().bits])->transform();
    if (target) {
      // Adopt made the copy a root, so that entry is taken back before it gets a parent.
      scene.RemoveRoot(go);
      go->transform_->AttachRaw(target);
    }
    // Starts at 1 because the transform's values were copied by hand above.
    for (size_t i = 1; i < src->components_.size(); ++i) {
      Component* sc = src->components_[i].get();
      if (sc->isDestroying() || !sc->type() || !sc->type()->createComponent) continue;
      auto c = sc->type()->createComponent();
      c->enabled_ = sc->enabled_;
      b.copyMap_[sc->handle().bits] = c.get();
      go->AttachUnawake(std::move(c));
    }
  }
  for (size_t k = 0; k < sources.size(); ++k) {
    GameObject* src = sources[k];
    GameObject* dst = copies[k];
    size_t di = 1;
    for (size_t i = 1; i < src->components_.size(); ++i) {
      Component* sc = src->components_[i].get();
      // Must be the same test as in the first pass, or `di` would pair the wrong components. If
      // source component 2 of 3 is being destroyed, source 3 goes with copy 2.
      if (sc->isDestroying() || !sc->type() || !sc->type()->createComponent) continue;
      Component* dc = dst->components_[di++].get();
      const TypeInfo* t = sc->type();
      for (const FieldInfo& f : t->fields) {
        LocationScope at(b, dst->name() + " " + t->name + "." + f.name);
        // The value is written out from the source and read into the copy with `b` as the context,
        // which is where references get remapped.
        f.read(t->fromObject(dc), f.write(t->fromObject(sc)), b);
      }
    }
  }
  b.RunDeferred();
  SceneBuilder::Commit(engine, copies);
  return copies.front();
}

// ---------------------------------------------------------------- hook lists in scene data

void Codec<HookList>::Read(HookList& out, const Value& v, LoadContext& c) {
  out.ClearCalls();
  if (v.isNull()) return;
  if (!v.isArray()) c.Fail("invalid hook list " + v.ToString() + " (expected an array of calls)");
  size_t index = 0;
  for (const Value& call : v.asArray()) c.Try([&] {
    // The index moves on before anything can fail, so a bad call [0] does not shift the number
    // reported for the next one.
    LocationScope at(c, IndexPart(index++));
    if (!call.isMap()) c.Fail("invalid call " + call.ToString());
    for (const auto& [k, x] : call.asMap())
      if (k != "target" && k != "component" && k != "method" && k != "arg") c.Fail("unknown call key \"" + k + "\"");
    const Value* target = call.find("target");
    const Value* method = call.find("method");
    const Value* comp = call.find("component");
    if (!target) c.Fail("call without \"target\"");
    if (!method || !method->isString()) c.Fail("call without \"method\"");
    if (comp && !comp->isString()) c.Fail("invalid component " + comp->ToString());
    const TypeInfo* type = comp ? Registry::Find(comp->asString()) : TypeOf<GameObject>();
    if (!type) c.Fail("unknown type \"" + comp->asString() + "\"");
    HookList* slot = &out;
    // A scene file may give the target as a plain id: 7 becomes {"ref": 7}, the form ResolveObject
    // expects. A handle from Write passes unchanged.
    Value targetV = target->isInt() ? Value(Value::Map{{"ref", *target}}) : *target;
    Value methodV = *method;
    const Value* arg = call.find("arg");
    bool hasArg = arg != nullptr;
    Value argV = arg ? *arg : Value();
    LoadContext* ctx = &c;
    // Captures copies of the values because the data may be gone by then: in Clone it is a
    // temporary. `slot` and `ctx` are plain pointers, so the list and the context must stay in
    // place until the deferred work has run.
    c.Defer([=] {
      Object* o = ctx->ResolveObject(targetV);
      GameObject* go = ResolveAs<GameObject>(o);
      if (!go) ctx->Fail("call target " + targetV.ToString() + " is not an object");
      Object* self = go;
      if (type != TypeOf<GameObject>()) {
        Component* found = go->GetComponent(type);
        if (!found) ctx->Fail("object \"" + go->name() + "\" has no " + type->name);
        self = found;
      }
      Value a = argV;
      // Only a map with "ref" or a handle counts as a reference and is stored as the handle it
      // resolves to; other arguments pass as written.
      if ((a.isMap() && a.find("ref")) || a.isObject()) {
        Object* ro = ctx->ResolveObject(a);
        a = ro ? Value(ro->handle()) : Value();
      }
      std::vector<Value> args;
      if (hasArg) args.push_back(a);
      // The arguments take part in the lookup, so a method name alone is not enough. If the name
      // exists but does not fit them, the message says so instead of calling the method unknown.
      const OpInfo* op = type->FindOp(methodV.asString(), args);
      if (!op) {
        if (type->HasOp(methodV.asString()))
          ctx->Fail("method " + type->name + "." + methodV.asString() + " does not take " +
                    (hasArg ? "the argument " + argV.ToString() : std::string("no argument")));
        ctx->Fail("unknown method " + type->name + "." + methodV.asString());
      }
      HookList::Call call;
      call.target = self->handle();
      call.type = type;
      call.op = op;
      call.hasArg = hasArg;
      call.arg = a;
      slot->AddCall(std::move(call));
    });
  });
}

// Produces the form Read accepts, with handles in place of ids. A component is written as its
// owner object plus the type name, and Read finds it again with GetComponent.
Value Codec<HookList>::Write(const HookList& h) {
  Value::Array out;
  for (const HookList::Call& c : h.calls()) {
    Object* o = ObjectDB::Resolve(c.target);
    // Calls whose target is dead are left out, so the result can be shorter than the list.
    if (!o) continue;
    Value::Map m;
    if (auto* comp = dynamic_cast<Component*>(o)) {
      m.emplace_back("target", comp->gameObject().handle());
      m.emplace_back("component", c.type->name);
    } else {
      m.emplace_back("target", o->handle());
    }
    m.emplace_back("method", c.op->name);
    if (c.hasArg) m.emplace_back("arg", c.arg);
    out.push_back(std::move(m));
  }
  return out;
}

}  // namespace engine
