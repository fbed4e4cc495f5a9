/*
 * Turns the JSON form of a state machine into a shared AnimatorController and builds the behaviour
 * objects its states ask for. A registered loader parses the file and passes the document to
 * FromValue, which fills the asset section by section; later sections look up names that earlier
 * ones stored, so the order of the sections matters. Small readers supply defaults for missing
 * keys and fail the load on a value of the wrong kind. Behaviour fields are read once as a trial
 * during the load and again by MakeBehaviours for new instances.
 */
#include "platform/animation/animator_controller.h"

#include <fstream>
#include <sstream>

#include "platform/animation/state_machine_behaviour.h"
#include "platform/assets/assets.h"
#include "platform/core/engine.h"
#include "platform/core/scene_file.h"
#include "platform/core/scene_manager.h"
#include "platform/core/type_builder.h"

// Each number must match the enumerator's position in the header's enum, so reordering the enum
// means renumbering here.
RK_ENUM(engine::AnimatorParameterType, {{"Float", 0}, {"Int", 1}, {"Bool", 2}, {"Trigger", 3}})
RK_ENUM(engine::AnimatorConditionMode, {{"If", 0}, {"IfNot", 1}, {"Greater", 2}, {"Less", 3}, {"Equals", 4}, {"NotEqual", 5}})

namespace engine {

RK_REGISTER_ASSET(AnimatorController)

void AnimatorController::Describe(TypeBuilder<AnimatorController>&) {}

int AnimatorController::FindState(const std::string& stateName) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameter(const std::string& paramName) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == paramName) return static_cast<int>(i);
  return -1;
}

namespace {

// State behaviours are read outside any scene: assets by path, no object references.
class BehaviourContext final : public LoadContext {
 public:
  explicit BehaviourContext(std::string file) { prefix_ = std::move(file); }
  // No scene load follows that could run this later, so the work is done on the spot.
  void Defer(std::function<void()> fn) override { fn(); }
  Object* ResolveObject(const Value&) override { Fail("state behaviours cannot refer to scene objects"); }
  std::shared_ptr<Asset> LoadAsset(const Value& v, const TypeInfo* want) override {
    const Value* p = v.find("asset");
    if (!p || !p->isString()) Fail("invalid asset " + v.ToString());
    return Engine::Current().assets().Load(p->asString(), want);
  }
  int LayerIndex(const std::string& name) override {
    int l = Engine::Current().scenes().LayerIndex(name);
    if (l < 0) Fail("unknown layer \"" + name + "\"");
    return l;
  }
};

template <class E>
E ReadEnum(const Value& v, LoadContext& c) {
  E e{};
  Codec<E>::Read(e, v, c);
  return e;
}

// A missing key gives def. Booleans count as 1 or 0, so a Bool parameter can write "default": true
// and have it stored as 1 in the float defaultValue.
float Number(const Value* v, float def, LoadContext& c, const char* what) {
  if (!v) return def;
  if (v->isBool()) return v->asBool() ? 1.0f : 0.0f;
  if (!v->isNumber()) c.Fail(std::string("invalid ") + what + " " + v->ToString() + " (expected a number)");
  return static_cast<float>(v->asDouble());
}

bool Flag(const Value* v, bool def, LoadContext& c, const char* what) {
  if (!v) return def;
  if (!v->isBool()) c.Fail(std::string("invalid ") + what + " " + v->ToString() + " (expected true or false)");
  return v->asBool();
}

// Returns a reference into the document, so the Value must outlive its use. The checks depend on
// Fail throwing, since v is dereferenced right after them.
const std::string& Text(const Value* v, LoadContext& c, const char* what) {
  if (!v) c.Fail(std::string("missing ") + what);
  if (!v->isString()) c.Fail(std::string("invalid ") + what + " " + v->ToString() + " (expected a string)");
  return v->asString();
}

// An absent key reads as an empty list, so the sections read this way are optional. The static
// gives that case something lasting to refer to.
const Value::Array& List(const Value& doc, const char* key, LoadContext& c) {
  static const Value::Array kEmpty;
  const Value* v = doc.find(key);
  if (!v) return kEmpty;
  if (!v->isArray()) c.Fail(std::string("invalid ") + key + " (expected an array)");
  return v->asArray();
}

}  // namespace

// Subtracts the root's first translation key from its last, using the first channel that moves it
// with at least two keys. With no root bone or no such channel the travel is zero.
Vec3 ClipGroundTravel(const Model& model, const ModelClip& clip) {
  int root = model.skins.empty() ? model.FindNode("Hips") : model.skins.front().root;
  if (root < 0) return {};
  for (const ModelChannel& ch : clip.channels) {
    if (ch.node != root || ch.path != ChannelPath::Translation || ch.times.size() < 2) continue;
    // A cubic-spline key holds nine floats (in-tangent, value, out-tangent), so its value starts
    // at offset 3. With 3 keys the last value begins at 2 * 9 + 3 = 21; in the other modes it
    // begins at 2 * 3 = 6.
    size_t stride = ch.interpolation == Interpolation::CubicSpline ? 9 : 3;
    size_t off = ch.interpolation == Interpolation::CubicSpline ? 3 : 0;
    const float* a = &ch.values[off];
    const float* b = &ch.values[(ch.times.size() - 1) * stride + off];
    // The root's parent may turn it (Blender's armature object): its ground is the model's.
    Vec3 d{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    int p = model.nodes[static_cast<size_t>(root)].parent;
    if (p >= 0) d = model.NodeMatrix(p).TransformVector(d);
    return {d.x, 0, d.z};
  }
  return {};
}

std::shared_ptr<AnimatorController> AnimatorController::FromValue(const Value& doc, const std::string& path) {
  BehaviourContext c(path);
  if (!doc.isMap()) c.Fail("a state machine is a JSON object");
  auto ctl = std::make_shared<AnimatorController>();

  size_t i = 0;
  for (const Value& p : List(doc, "parameters", c)) {
    LocationScope at(c, "parameters[" + std::to_string(i++) + "]");
    AnimatorParameter ap;
    ap.name = Text(p.find("name"), c, "name");
    if (const Value* t = p.find("type")) ap.type = ReadEnum<AnimatorParameterType>(*t, c);
    ap.defaultValue = Number(p.find("default"), 0, c, "default");
    // Checked before the push, or the new entry would find itself. Lookups stop at the first
    // match, so a second parameter of the same name could never be reached by name.
    if (ctl->FindParameter(ap.name) >= 0) c.Fail("parameter \"" + ap.name + "\" is defined twice");
    ctl->parameters.push_back(std::move(ap));
  }

  // Loaded ahead of the states, whose clip names are checked against this model and whose missing
  // lengths and velocities are taken from it.
  if (const Value* cl = doc.find("clips")) {
    LocationScope at(c, "clips");
    ctl->clips = std::dynamic_pointer_cast<Model>(c.LoadAsset(*cl, TypeOf<Model>()));
  }

  i = 0;
  for (const Value& s : List(doc, "states", c)) {
    LocationScope at(c, "states[" + std::to_string(i++) + "]");
    AnimatorStateDef st;
    st.name = Text(s.find("name"), c, "name");
    if (const Value* t = s.find("tag")) st.tag = Text(t, c, "tag");
    st.length = Number(s.find("length"), 1, c, "length");
    if (st.length <= 0) c.Fail("invalid length " + s.find("length")->ToString() + " (must be above 0)");
    st.speed = Number(s.find("speed"), 1, c, "speed");
    st.loop = Flag(s.find("loop"), true, c, "loop");
    if (const Value* v = s.find("velocity")) Codec<Vec3>::Read(st.velocity, *v, c);
    st.angularSpeed = Number(s.find("angularSpeed"), 0, c, "angularSpeed");
    if (const Value* cv = s.find("clip")) st.clip = Text(cv, c, "clip");
    if (!st.clip.empty() && ctl->clips) {
      int ci = ctl->clips->FindClip(st.clip);
      if (ci < 0) c.Fail("unknown clip \"" + st.clip + "\" (not in " + ctl->clips->path + ")");
      const ModelClip& clip = ctl->clips->clips[static_cast<size_t>(ci)];
      // Must come before the velocity below, which divides by the final length.
      if (!s.find("length") && clip.duration > 0) st.length = clip.duration;
      if (!s.find("velocity")) {
        Vec3 ground = ClipGroundTravel(*ctl->clips, clip);
        // The test is on the squared length, so travel of up to about 0.0001 units counts as none.
        // Longer travel is spread over one cycle: 2.8 units along z with length 2 gives 1.4 per
        // second. The flag tells SampleState that the clip itself still contains this motion.
        if (ground.SqrMagnitude() > 1e-8f) {
          st.velocity = ground / st.length;
          st.clipRootMotion = true;
        }
      }
    }
    size_t k = 0;
    for (const Value& b : List(s, "behaviours", c)) {
      LocationScope bat(c, "behaviours[" + std::to_string(k++) + "]");
      const std::string& typeName = Text(b.find("type"), c, "type");
      const TypeInfo* t = Registry::Find(typeName);
      if (!t) c.Fail("unknown type \"" + typeName + "\"");
      // The type is known only by name, so a throwaway instance is made to test whether it derives
      // from StateMachineBehaviour. The static cast in MakeBehaviours relies on this test.
      if (!t->isAsset || !t->createAsset || !dynamic_cast<StateMachineBehaviour*>(t->createAsset().get()))
        c.Fail("type \"" + typeName + "\" is not a state behaviour");
      StateBehaviourDef def{t, b.find("fields") ? *b.find("fields") : Value()};
      // Read once now so that bad fields fail the load, not the first play.
      auto probe = t->createAsset();
      ReadFieldMap(t, t->fromAsset(probe.get()), def.fields, c);
      st.behaviours.push_back(std::move(def));
    }
    if (ctl->FindState(st.name) >= 0) c.Fail("state \"" + st.name + "\" is defined twice");
    ctl->states.push_back(std::move(st));
  }

  // Without this key defaultState stays 0, the first state listed.
  if (const Value* d = doc.find("defaultState")) {
    const std::string& name = Text(d, c, "defaultState");
    ctl->defaultState = ctl->FindState(name);
    if (ctl->defaultState < 0) c.Fail("unknown defaultState \"" + name + "\"");
  }

  i = 0;
  for (const Value& t : List(doc, "transitions", c)) {
    LocationScope at(c, "transitions[" + std::to_string(i++) + "]");
    AnimatorTransition tr;
    const std::string& from = Text(t.find("from"), c, "from");
    // "Any" leaves from at -1, the mark for any state. The word is tested before the states are
    // searched, so a state with that name cannot be picked as a source.
    if (from != "Any") {
      tr.from = ctl->FindState(from);
      if (tr.from < 0) c.Fail("unknown state \"" + from + "\"");
    }
    const std::string& to = Text(t.find("to"), c, "to");
    tr.to = ctl->FindState(to);
    if (tr.to < 0) c.Fail("unknown state \"" + to + "\"");
    tr.hasExitTime = Flag(t.find("hasExitTime"), false, c, "hasExitTime");
    tr.exitTime = Number(t.find("exitTime"), 1, c, "exitTime");
    tr.duration = Number(t.find("duration"), 0.25f, c, "duration");
    tr.fixedDuration = Flag(t.find("fixedDuration"), false, c, "fixedDuration");
    size_t k = 0;
    for (const Value& cv : List(t, "conditions", c)) {
      LocationScope cat(c, "conditions[" + std::to_string(k++) + "]");
      AnimatorCondition cond;
      cond.parameter = Text(cv.find("parameter"), c, "parameter");
      if (ctl->FindParameter(cond.parameter) < 0) c.Fail("unknown parameter \"" + cond.parameter + "\"");
      if (const Value* m = cv.find("mode")) cond.mode = ReadEnum<AnimatorConditionMode>(*m, c);
      cond.threshold = Number(cv.find("threshold"), 0, c, "threshold");
      tr.conditions.push_back(std::move(cond));
    }
    ctl->transitions.push_back(std::move(tr));
  }
  return ctl;
}

// Builds new objects in the order the asset lists them, so Animators sharing this controller do
// not share behaviour instances. An index out of range, such as -1 for no state, gives an empty
// list.
std::vector<std::shared_ptr<StateMachineBehaviour>> AnimatorController::MakeBehaviours(int state) const {
  std::vector<std::shared_ptr<StateMachineBehaviour>> out;
  if (state < 0 || state >= static_cast<int>(states.size())) return out;
  BehaviourContext c(path);
  for (const StateBehaviourDef& def : states[static_cast<size_t>(state)].behaviours) {
    std::shared_ptr<Asset> a = def.type->createAsset();
    ReadFieldMap(def.type, def.type->fromAsset(a.get()), def.fields, c);
    out.push_back(std::static_pointer_cast<StateMachineBehaviour>(a));
  }
  return out;
}

namespace {

std::shared_ptr<Asset> LoadControllerFile(const std::string& full, const std::string& path) {
  return AnimatorController::FromValue(ReadJsonFile(full, path), path);
}

// Initialising this constant registers the loader during static initialisation; the comma operator
// drops the call's result and stores true.
const bool kLoaderRegistered = (Assets::RegisterLoader(".animator.json", LoadControllerFile), true);

}  // namespace

}  // namespace engine
