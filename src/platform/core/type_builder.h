/*
 * Turns C++ members, accessors and methods into type-erased closures that work on a void pointer
 * and a Value. TypeOf<T> builds one TypeInfo per class on first use: Build copies the base's
 * entries, then runs T::Describe with a TypeBuilder that adds or replaces fields and appends
 * operations. Field closures convert through Codec<M>, which reports bad data through the
 * LoadContext, and operation closures convert arguments through ArgCodec. References are filled in
 * by deferred steps, so the objects being read must stay at their addresses until those steps have
 * run.
 */
#pragma once
// Describing a class for the registry: fields (with codecs from scene data to
// the C++ member and back), properties, operations, and the registrar.
// Included by the .cpp files that describe classes; headers only need
// type_builder_fwd.h.

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/hook_list.h"
#include "platform/core/layer_mask.h"
#include "platform/core/load_context.h"
#include "platform/core/ref.h"
#include "platform/core/type_builder_fwd.h"
#include "platform/core/type_info.h"
#include "platform/math/quat.h"

namespace engine {


// ---------------------------------------------------------------- helpers

template <class T>
struct IsRefT : std::false_type {};
// Lets Property reject reference types at compile time.
template <class T>
struct IsRefT<Ref<T>> : std::true_type {
  using Target = T;
};
template <class T>
struct IsVectorT : std::false_type {};
template <class T, class A>
struct IsVectorT<std::vector<T, A>> : std::true_type {
  using Elem = T;
};
template <class T>
struct IsSharedT : std::false_type {};
template <class T>
struct IsSharedT<std::shared_ptr<T>> : std::true_type {
  using Elem = T;
};

// An object seen as a T: the object itself, its game object, or T on it.
template <class T>
T* ResolveAs(Object* o) {
  if (!o) return nullptr;
  // The direct cast comes first, so a reference to one particular T component yields that
  // component even if its object carries several.
  if (auto* t = dynamic_cast<T*>(o)) return t;
  GameObject* go = dynamic_cast<GameObject*>(o);
  if (!go)
    if (auto* c = dynamic_cast<Component*>(o)) go = &c->gameObject();
  if (!go) return nullptr;
  // Here o is a component, as a game object would have passed the first cast, so the answer is the
  // object that holds it.
  if constexpr (std::is_same_v<T, GameObject>) {
    return go;
  } else {
    return go->GetComponent<T>();
  }
}

template <class T>
const char* TypeNameOf() {
  // The requires test lets a T without kTypeName compile; the name only serves error messages.
  if constexpr (requires { T::kTypeName; })
    return T::kTypeName;
  else
    return "object";
}

template <class E>
std::vector<std::string> EnumNames() {
  std::vector<std::string> out;
  for (auto& [n, v] : EnumTraits<E>::values()) out.push_back(n);
  return out;
}
// Gives the first name listed for the value, so of two names sharing a value the earlier one is
// written, and an unlisted value gives an empty string. The pointer aims into the table from
// values() and holds only as long as that table does.
template <class E>
const char* EnumName(E e) {
  for (auto& [n, v] : EnumTraits<E>::values())
    if (v == static_cast<int>(e)) return n.c_str();
  return "";
}

// ---------------------------------------------------------------- codecs

template <class T, class Enable = void>
struct Codec;

// Codecs come in pairs: Read checks a Value and stores it in out, Write makes a Value from the
// member. The code after a Fail call relies on Fail not returning; ReadFieldMap, for instance,
// would otherwise use a null field.
template <>
struct Codec<bool> {
  static void Read(bool& out, const Value& v, LoadContext& c) {
    if (!v.isBool()) c.Fail("invalid value " + v.ToString() + " (expected true or false)");
    out = v.asBool();
  }
  static Value Write(const bool& x) { return x; }
};

template <>
struct Codec<int> {
  static void Read(int& out, const Value& v, LoadContext& c) {
    if (!v.isNumber()) c.Fail("invalid value " + v.ToString() + " (expected an integer)");
    double d = v.asDouble();
    // Whole numbers pass however they are stored, so 3.0 gives 3 while 3.5 and 2147483648 fail.
    // NaN differs from itself and fails the first test. The range must be checked before the cast,
    // which is undefined for values an int cannot hold.
    if (d != std::floor(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
      c.Fail("invalid value " + v.ToString() + " (expected an integer)");
    out = static_cast<int>(d);
  }
  static Value Write(const int& x) { return x; }
};

// A number that a float holds (beyond its range the conversion is undefined).
inline float ReadFloat(const Value& v, LoadContext& c, const char* expected) {
  if (!v.isNumber()) c.Fail("invalid value " + v.ToString() + " (expected " + expected + ")");
  double d = v.asDouble();
  // Written as a negated comparison so that NaN, for which each ordered comparison is false, fails
  // as well.
  if (!(std::fabs(d) <= std::numeric_limits<float>::max()))
    c.Fail("invalid value " + v.ToString() + " (beyond the range of a float)");
  return static_cast<float>(d);
}

template <>
struct Codec<float> {
  static void Read(float& out, const Value& v, LoadContext& c) { out = ReadFloat(v, c, "a number"); }
  static Value Write(const float& x) { return x; }
};

template <>
struct Codec<std::string> {
  static void Read(std::string& out, const Value& v, LoadContext& c) {
    if (!v.isString()) c.Fail("invalid value " + v.ToString() + " (expected a string)");
    out = v.asString();
  }
  static Value Write(const std::string& x) { return x; }
};

// Fills out from an array of minN to n numbers, where n must not exceed the room in out. Elements
// the data leaves off are not written, so the caller's initial values act as defaults.
inline void ReadFloats(float* out, int n, int minN, const Value& v, LoadContext& c, const char* what) {
  if (!v.isArray() || static_cast<int>(v.asArray().size()) > n || static_cast<int>(v.asArray().size()) < minN)
    c.Fail("invalid value " + v.ToString() + " (expected " + what + ")");
  const auto& a = v.asArray();
  for (size_t i = 0; i < a.size(); ++i) {
    // Checked here although ReadFloat checks too, so that the message shows the whole array
    // instead of the single element.
    if (!a[i].isNumber()) c.Fail("invalid value " + v.ToString() + " (expected " + what + ")");
    out[i] = ReadFloat(a[i], c, what);
  }
}

template <>
struct Codec<Vec2> {
  static void Read(Vec2& out, const Value& v, LoadContext& c) {
    float f[2] = {0, 0};
    ReadFloats(f, 2, 2, v, c, "[x, y]");
    out = {f[0], f[1]};
  }
  static Value Write(const Vec2& x) { return Value::Array{x.x, x.y}; }
};

template <>
struct Codec<Vec3> {
  static void Read(Vec3& out, const Value& v, LoadContext& c) {
    float f[3] = {0, 0, 0};
    ReadFloats(f, 3, 3, v, c, "[x, y, z]");
    out = {f[0], f[1], f[2]};
  }
  static Value Write(const Vec3& x) { return Value::Array{x.x, x.y, x.z}; }
};

// Rotations in scene data are Euler angles in degrees.
template <>
struct Codec<Quat> {
  static void Read(Quat& out, const Value& v, LoadContext& c) {
    float f[3] = {0, 0, 0};
    ReadFloats(f, 3, 3, v, c, "Euler angles [x, y, z]");
    out = Quat::Euler(f[0], f[1], f[2]);
  }
  // Many angle triples describe the same rotation, so the angles written may differ from the ones
  // read while the rotation agrees.
  static Value Write(const Quat& q) {
    Vec3 e = q.EulerAngles();
    return Value::Array{e.x, e.y, e.z};
  }
};

template <>
struct Codec<Color> {
  static void Read(Color& out, const Value& v, LoadContext& c) {
    // Alpha may be left off: [0.2, 0.4, 0.6] reads three values and keeps the 1 set here, which is
    // opaque.
    float f[4] = {1, 1, 1, 1};
    ReadFloats(f, 4, 3, v, c, "[r, g, b, a]");
    out = {f[0], f[1], f[2], f[3]};
  }
  static Value Write(const Color& x) { return Value::Array{x.r, x.g, x.b, x.a}; }
};

template <>
struct Codec<LayerMask> {
  static void Read(LayerMask& out, const Value& v, LoadContext& c) {
    // The accepted range joins the signed and unsigned 32-bit ranges, so both -1 and 4294967295
    // give a mask with all bits set.
    if (v.isInt()) {
      // As bits: -1 is every layer.
      if (v.asInt() < std::numeric_limits<int32_t>::min() || v.asInt() > std::numeric_limits<uint32_t>::max())
        c.Fail("invalid value " + v.ToString() + " (a layer mask has 32 bits)");
      out.value = static_cast<uint32_t>(v.asInt());
      return;
    }
    if (!v.isArray()) c.Fail("invalid value " + v.ToString() + " (expected an array of layer names)");
    // Cleared first because names are ORed in one at a time; an empty array therefore means no
    // layers.
    out.value = 0;
    for (const Value& e : v.asArray()) {
      if (!e.isString()) c.Fail("invalid layer " + e.ToString());
      // Index 3 sets the bit of value 8. The index has to be below 32, as a wider shift is
      // undefined.
      out.value |= 1u << c.LayerIndex(e.asString());
    }
  }
  // Widened to 64 bits so that a mask with the top bit set stays positive; Read accepts that form
  // again.
  static Value Write(const LayerMask& m) { return static_cast<int64_t>(m.value); }
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static void Read(E& out, const Value& v, LoadContext& c) {
    // Integers are cast without a lookup in the names; strings must match a listed name exactly,
    // including case.
    if (v.isInt()) {
      out = static_cast<E>(v.asInt());
      return;
    }
    if (v.isString()) {
      for (auto& [n, val] : EnumTraits<E>::values())
        if (n == v.asString()) {
          out = static_cast<E>(val);
          return;
        }
      c.Fail("unknown enumerator " + v.ToString());
    }
    c.Fail("invalid value " + v.ToString() + " (expected an enumerator name)");
  }
  static Value Write(const E& e) { return std::string(EnumName(e)); }
};

template <class T>
struct Codec<Ref<T>> {
  static void Read(Ref<T>& out, const Value& v, LoadContext& c) {
    if (v.isNull()) {
      out = nullptr;
      return;
    }
    // Takes either a live object handle, as Write produces, or a map with a "ref" key as found in
    // scene data.
    if (!(v.isObject() || (v.isMap() && v.find("ref"))))
      c.Fail("invalid value " + v.ToString() + " (expected {\"ref\": id})");
    // The target may not exist yet, so the lookup is deferred. The closure keeps the address of
    // out, which must neither move nor be destroyed before it runs, and the context must live that
    // long too. The Value is copied so that the closure does not depend on the caller's data.
    Ref<T>* slot = &out;
    Value copy = v;
    LoadContext* ctx = &c;
    c.Defer([slot, copy, ctx] {
      Object* o = ctx->ResolveObject(copy);
      if (!o) {
        *slot = nullptr;  // a copied reference to something now gone
        return;
      }
      T* t = ResolveAs<T>(o);
      // ResolveAs accepts a game object or a sibling component, so this fails only if no T can be
      // found on the object.
      if (!t) {
        std::string name = o->DisplayName();
        ctx->Fail("reference " + copy.ToString() + ": " + name + " has no " + TypeNameOf<T>());
      }
      *slot = t;
    });
  }
  // A reference whose Get returns null is written as null, which Read turns back into an empty
  // reference.
  static Value Write(const Ref<T>& r) {
    T* p = r.Get();
    if (!p) return nullptr;
    return static_cast<Object*>(p)->handle();
  }
};

template <class A>
struct Codec<std::shared_ptr<A>, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
  static void Read(std::shared_ptr<A>& out, const Value& v, LoadContext& c) {
    if (v.isNull()) {
      out = nullptr;
      return;
    }
    std::shared_ptr<Asset> a = c.LoadAsset(v, TypeOf<A>());
    out = std::dynamic_pointer_cast<A>(a);
    // Fails only when an asset did arrive but has another class; a null result from LoadAsset
    // leaves out null without a failure here.
    if (a && !out) c.Fail("asset " + v.ToString() + " is not a " + A::kTypeName);
  }
  static Value Write(const std::shared_ptr<A>& a) {
    if (!a) return nullptr;
    return std::static_pointer_cast<Asset>(a);
  }
};

template <class T>
struct Codec<std::vector<T>> {
  // Replaces the old contents entirely. The vector must not grow or shrink afterwards until the
  // deferred references have run. T cannot be bool, because std::vector<bool> has no real bool
  // elements to pass to Codec<bool>::Read.
  static void Read(std::vector<T>& out, const Value& v, LoadContext& c) {
    if (!v.isArray()) c.Fail("invalid value " + v.ToString() + " (expected an array)");
    const auto& a = v.asArray();
    out.clear();
    out.resize(a.size());  // sized before reading: deferred references point into it
    // Each element has its own Try and its own location, so a failure belongs to one index and not
    // to the array as a whole.
    for (size_t i = 0; i < a.size(); ++i) c.Try([&] {
        LocationScope at(c, IndexPart(i));
        Codec<T>::Read(out[i], a[i], c);
      });
  }
  static Value Write(const std::vector<T>& v) {
    Value::Array a;
    a.reserve(v.size());
    for (const T& e : v) a.push_back(Codec<T>::Write(e));
    return a;
  }
};

template <>
struct Codec<HookList> {
  static void Read(HookList& out, const Value& v, LoadContext& c);
  static Value Write(const HookList& h);
};

// Plain records described with Describe(TypeBuilder<T>&).
template <class T>
struct Codec<T, std::enable_if_t<std::is_class_v<T> && !std::is_base_of_v<Object, T> &&
                                 !std::is_base_of_v<Asset, T> && requires(TypeBuilder<T>& b) { T::Describe(b); }>> {
  static void Read(T& out, const Value& v, LoadContext& c);
  static Value Write(const T& x);
};

// ---------------------------------------------------------------- operation arguments

template <class A, class Enable = void>
struct ArgCodec;

// Argument codecs get no LoadContext, so From has nowhere to report a mismatch. The kind constant
// ends up in OpInfo::params, where a caller can compare it with the values before invoking.
template <>
struct ArgCodec<bool> {
  static constexpr ParamKind kind = ParamKind::Bool;
  static bool From(const Value& v) { return v.asBool(); }
};
template <>
struct ArgCodec<int> {
  static constexpr ParamKind kind = ParamKind::Int;
  static int From(const Value& v) { return static_cast<int>(v.asInt()); }
};
template <>
struct ArgCodec<float> {
  static constexpr ParamKind kind = ParamKind::Float;
  static float From(const Value& v) { return static_cast<float>(v.asDouble()); }
};
template <>
struct ArgCodec<std::string> {
  static constexpr ParamKind kind = ParamKind::String;
  static std::string From(const Value& v) { return v.asString(); }
};
template <class E>
struct ArgCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static constexpr ParamKind kind = ParamKind::Enum;
  static E From(const Value& v) {
    if (v.isInt()) return static_cast<E>(v.asInt());
    for (auto& [n, val] : EnumTraits<E>::values())
      if (n == v.asString()) return static_cast<E>(val);
    // A name that matches nothing becomes the value zero of the enum, whether or not an enumerator
    // is declared for it.
    return E{};
  }
};
template <class T>
struct ArgCodec<T*, std::enable_if_t<std::is_base_of_v<Object, T>>> {
  static constexpr ParamKind kind = ParamKind::Object;
  // The handle is resolved at the moment of the call. A value that is not an object, or an object
  // without a T, arrives as null, so methods described with pointer parameters have to allow for
  // null.
  static T* From(const Value& v) { return v.isObject() ? ResolveAs<T>(ObjectDB::Resolve(v.asObject())) : nullptr; }
};
template <class T>
struct ArgCodec<Ref<T>> {
  static constexpr ParamKind kind = ParamKind::Object;
  static Ref<T> From(const Value& v) { return ArgCodec<T*>::From(v); }
};

// Gives an empty list for other types, so that enumNames keeps one entry per parameter.
template <class A>
std::vector<std::string> ArgEnumNames() {
  if constexpr (std::is_enum_v<A>)
    return EnumNames<A>();
  else
    return {};
}

// ---------------------------------------------------------------- builder

template <class T>
class TypeBuilder {
 public:
  // Keeps a reference and writes each entry straight into info, which must outlive the builder.
  // The methods return the builder so that calls can be chained.
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  // An editor-set field: a data member of T or of one of its bases.
  template <class C, class M>
  TypeBuilder& Field(const char* name, M C::*member) {
    // The member may be declared in a base, but the closures below still cast to T, since self has
    // to be a T pointer.
    static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
    FieldInfo f;
    f.name = name;
    // A cast from void adjusts no address, so self must have been made from a T pointer exactly.
    // For derived classes InheritFrom wraps this closure and converts the pointer first.
    f.read = [member](void* self, const Value& v, LoadContext& ctx) {
      Codec<M>::Read(static_cast<T*>(self)->*member, v, ctx);
    };
    f.write = [member](const void* self) { return Codec<M>::Write(static_cast<const T*>(self)->*member); };
    Replace(std::move(f));
    return *this;
  }

  // A value reached through a getter and a setter.
  template <class C, class G, class S>
  TypeBuilder& Property(const char* name, G (C::*getter)() const, void (C::*setter)(S)) {
    using M = std::decay_t<G>;
    static_assert(!IsRefT<M>::value, "reference properties cannot defer their assignment");
    FieldInfo f;
    f.name = name;
    // Reads into a temporary and calls the setter only once the codec has succeeded, so bad data
    // leaves the object unchanged. The temporary is gone by the time deferred steps run, which is
    // why references are ruled out above. M must be default constructible.
    f.read = [setter](void* self, const Value& v, LoadContext& ctx) {
      M tmp{};
      Codec<M>::Read(tmp, v, ctx);
      (static_cast<T*>(self)->*setter)(tmp);
    };
    f.write = [getter](const void* self) { return Codec<M>::Write((static_cast<const T*>(self)->*getter)()); };
    Replace(std::move(f));
    return *this;
  }

  // Runtime state read back through a getter (for scenarios); scene data
  // and copies leave it alone.
  template <class C, class G>
  TypeBuilder& ReadOnly(const char* name, G (C::*getter)() const) {
    using M = std::decay_t<G>;
    FieldInfo f;
    f.name = name;
    f.readOnly = true;
    // Does nothing, so naming the field in scene data is accepted without a failure and has no
    // effect.
    f.read = [](void*, const Value&, LoadContext&) {};
    f.write = [getter](const void* self) {
      // A getter that already returns a Value needs no conversion and is passed through as it is.
      if constexpr (std::is_same_v<M, Value>)
        return (static_cast<const T*>(self)->*getter)();
      else
        return Codec<M>::Write((static_cast<const T*>(self)->*getter)());
    };
    Replace(std::move(f));
    return *this;
  }

  // Limits the number field just added to [lo, hi]: scene data and `set`
  // outside it fail (the code behind may turn it into a count or a size).
  TypeBuilder& Range(double lo, double hi) {
    FieldInfo& f = info_.fields.back();
    // Wraps the existing reader and tests first, so a rejected number never reaches the member.
    // Both ends are allowed: with Range(0, 10), 10 passes and 10.5 fails. Values that are not
    // numbers go on to the codec, whose message names the expected type.
    f.read = [read = std::move(f.read), lo, hi](void* self, const Value& v, LoadContext& c) {
      if (v.isNumber() && !(v.asDouble() >= lo && v.asDouble() <= hi))
        c.Fail("value " + v.ToString() + " is out of range (" + Value(lo).ToString() + " to " + Value(hi).ToString() +
               ")");
      read(self, v, c);
    };
    return *this;
  }

  // Marks the field just added as Euler angles.
  TypeBuilder& Angles() {
    info_.fields.back().angles = true;
    return *this;
  }

  // The closure turns a span of Values into a typed call and drops whatever the method returns.
  // The overload below does the same for const methods, which have a different pointer type.
  template <class C, class R, class... A>
  TypeBuilder& Op(const char* name, R (C::*fn)(A...)) {
    return AddOp<A...>(name, [fn](void* self, std::span<const Value> args) {
      Call<A...>(static_cast<T*>(self), fn, args, std::index_sequence_for<A...>{});
    });
  }
  template <class C, class R, class... A>
  TypeBuilder& Op(const char* name, R (C::*fn)(A...) const) {
    return AddOp<A...>(name, [fn](void* self, std::span<const Value> args) {
      Call<A...>(static_cast<const T*>(self), fn, args, std::index_sequence_for<A...>{});
    });
  }
  // Picks one overload: b.Op<float>("ActivityComplete", &Activity::ActivityComplete).
  template <class... A, class C, class R>
  TypeBuilder& OpOverload(const char* name, R (C::*fn)(A...)) {
    return Op(name, fn);
  }

  TypeInfo& info() { return info_; }

 private:
  // Expands to one converted argument per parameter; args[I] is not bounds checked, so args must
  // hold at least as many values as the method has parameters. The decay makes a const
  // std::string& parameter use the std::string codec. Converted values are temporaries that end
  // with the call, so a method must not keep references to them.
  template <class... A, class Self, class Fn, size_t... I>
  static void Call(Self* self, Fn fn, [[maybe_unused]] std::span<const Value> args, std::index_sequence<I...>) {
    (self->*fn)(ArgCodec<std::decay_t<A>>::From(args[I])...);
  }

  template <class... A, class Inv>
  TypeBuilder& AddOp(const char* name, Inv inv) {
    OpInfo op;
    op.name = name;
    // params and enumNames are built from the same pack, so entry i of each describes parameter i.
    op.params = {ArgCodec<std::decay_t<A>>::kind...};
    op.enumNames = {ArgEnumNames<std::decay_t<A>>()...};
    op.invoke = std::move(inv);
    info_.ops.push_back(std::move(op));
    return *this;
  }

  // A field described again under the same name takes over the existing slot, so a derived class
  // can override an inherited field without moving it in the order. New names go to the end.
  void Replace(FieldInfo f) {
    for (FieldInfo& existing : info_.fields)
      if (existing.name == f.name) {
        existing = std::move(f);
        return;
      }
    info_.fields.push_back(std::move(f));
  }

  TypeInfo& info_;
};

// ---------------------------------------------------------------- building TypeInfo

struct TypeAccess {
  // Finds out which callbacks a class provides without creating an object. The type of &T::OnFrame
  // names the class that declares the method: it is void (Component::*)() while nothing below
  // Component redeclares it, and something else once T or a class between them does. The two
  // trigger callbacks share one bit, so declaring either sets it.
  template <class T>
  static constexpr uint32_t CallbackMask() {
    uint32_t m = 0;
    if (!std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>) m |= kCbFrame;
    if (!std::is_same_v<decltype(&T::OnLateFrame), void (Component::*)()>) m |= kCbLateFrame;
    if (!std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>) m |= kCbPhysicsStep;
    if (!std::is_same_v<decltype(&T::OnFocus), void (Component::*)(bool)>) m |= kCbFocus;
    if (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)> ||
        !std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(Collider&)>)
      m |= kCbTrigger;
    if (!std::is_same_v<decltype(&T::OnCollisionEnter), void (Component::*)(const Collision&)>) m |= kCbCollision;
    return m;
  }

  template <class T>
  static void Describe(TypeBuilder<T>& b) {
    T::Describe(b);
  }

  // Every component reads back `enabled`; only behaviours can be switched.
  static void AddEnabledField(TypeInfo& t) {
    FieldInfo f;
    f.name = "enabled";
    f.read = [](void* self, const Value& v, LoadContext& c) {
      auto* comp = static_cast<Component*>(self);
      if (!v.isBool()) c.Fail("invalid value " + v.ToString() + " (expected true or false)");
      // Setting the current value again is accepted for any component, so "enabled": true passes
      // on an enabled one that cannot be switched. Only an actual change reaches the check below.
      if (v.asBool() == comp->enabled()) return;
      // Asks the object for its own type, because this closure is added at the root of the class
      // chain and inherited by the rest.
      const TypeInfo* type = comp->type();
      if (!type || !type->isBehaviour) c.Fail("\"enabled\" on a component that cannot be disabled");
      comp->SetEnabledInternal(v.asBool());
    };
    f.write = [](const void* self) { return Value(static_cast<const Component*>(self)->enabled()); };
    t.fields.push_back(std::move(f));
  }
};

namespace detail {

// Copies the base's fields and operations into t with their flags. The copied closures expect a
// pointer to B, so each is wrapped to convert from T first; the address can differ under multiple
// inheritance. With several levels the wrappers nest, one conversion per level.
template <class T, class B>
void InheritFrom(TypeInfo& t, const TypeInfo* base) {
  for (const FieldInfo& bf : base->fields) {
    FieldInfo f = bf;
    f.read = [r = bf.read](void* self, const Value& v, LoadContext& c) {
      r(static_cast<B*>(static_cast<T*>(self)), v, c);
    };
    f.write = [w = bf.write](const void* self) { return w(static_cast<const B*>(static_cast<const T*>(self))); };
    t.fields.push_back(std::move(f));
  }
  for (const OpInfo& bo : base->ops) {
    OpInfo o = bo;
    o.invoke = [i = bo.invoke](void* self, std::span<const Value> args) {
      i(static_cast<B*>(static_cast<T*>(self)), args);
    };
    t.ops.push_back(std::move(o));
  }
}

template <class T>
TypeInfo* Build() {
  auto* t = new TypeInfo();  // lives for the whole process
  t->name = T::kTypeName;
  if constexpr (std::is_base_of_v<Component, T>) {
    t->isComponent = true;
    t->isBehaviour = std::is_base_of_v<Behaviour, T>;
    // Casts to T before the pointer becomes void, as the field closures cast back to exactly that
    // type. The caller must know that o really is a T.
    t->fromObject = [](Object* o) -> void* { return static_cast<T*>(o); };
    // Left unset for abstract classes and those without a default constructor, so check it before
    // calling.
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
      t->createComponent = [] { return std::unique_ptr<Component>(new T()); };
    t->callbacks = TypeAccess::CallbackMask<T>();
    using B = typename T::BaseType;
    if constexpr (!std::is_void_v<B>) {
      // Builds the base first if needed, so its list is complete, including what it inherited,
      // before it is copied.
      t->base = TypeOf<B>();
      InheritFrom<T, B>(*t, t->base);
    } else {
      // Only the class at the root of the chain adds the field; the others receive it through
      // InheritFrom.
      TypeAccess::AddEnabledField(*t);
    }
  } else if constexpr (std::is_same_v<T, GameObject>) {
    t->fromObject = [](Object* o) -> void* { return static_cast<GameObject*>(o); };
  } else if constexpr (std::is_base_of_v<Asset, T>) {
    t->isAsset = true;
    t->createAsset = [] { return std::static_pointer_cast<Asset>(std::make_shared<T>()); };
    t->fromAsset = [](Asset* a) -> void* { return static_cast<T*>(a); };
  }
  // Runs after the inherited entries are in place, so that Replace can find and override them. A
  // plain record takes none of the branches above and gets just its name and what it describes.
  TypeBuilder<T> b(*t);
  TypeAccess::Describe(b);
  return t;
}

}  // namespace detail

// The local static is initialised once, on the first call, so classes registered during static
// initialisation can ask for each other's types in any order. A Describe must not call TypeOf for
// its own class: entering the same initialisation again is undefined. The codecs call it only when
// they run, so a record may hold a vector of its own type.
template <class T>
const TypeInfo* TypeOf() {
  static const TypeInfo* info = detail::Build<T>();
  return info;
}

template <class T>
void Codec<T, std::enable_if_t<std::is_class_v<T> && !std::is_base_of_v<Object, T> && !std::is_base_of_v<Asset, T> &&
                               requires(TypeBuilder<T>& b) { T::Describe(b); }>>::Read(T& out, const Value& v,
                                                                                       LoadContext& c) {
  if (!v.isMap()) c.Fail("invalid value " + v.ToString() + " (expected an object of " + T::kTypeName + " fields)");
  const TypeInfo* info = TypeOf<T>();
  // Only the keys present are read, so fields the data does not mention keep the values out
  // already had. An unknown key is a failure, which catches misspelt names.
  for (const auto& entry : v.asMap()) c.Try([&] {
      const std::string& key = entry.first;  // not a structured binding: clang 14 cannot capture those
      const FieldInfo* f = info->FindField(key);
      if (!f) c.Fail(std::string("unknown field \"") + key + "\" of " + T::kTypeName);
      LocationScope at(c, "." + key);
      f->read(&out, entry.second, c);
    });
}

template <class T>
Value Codec<T, std::enable_if_t<std::is_class_v<T> && !std::is_base_of_v<Object, T> && !std::is_base_of_v<Asset, T> &&
                                requires(TypeBuilder<T>& b) { T::Describe(b); }>>::Write(const T& x) {
  Value::Map m;
  // Writes the fields in description order, read-only ones included; their reader ignores them
  // when the map is read back.
  for (const FieldInfo& f : TypeOf<T>()->fields) m.emplace_back(f.name, f.write(&x));
  return m;
}

// Reads {"field": value, ...} into `self` (a pointer to the class `type` describes).
inline void ReadFieldMap(const TypeInfo* type, void* self, const Value& fields, LoadContext& c) {
  // Null means that no fields were given and leaves the object as it is.
  if (fields.isNull()) return;
  if (!fields.isMap()) c.Fail("invalid fields " + fields.ToString() + " (expected an object)");
  for (const auto& entry : fields.asMap()) c.Try([&] {
      const std::string& key = entry.first;
      const FieldInfo* f = type->FindField(key);
      if (!f) c.Fail("unknown field \"" + key + "\" of " + type->name);
      // Names the type as well as the key, as in Transform.localPosition, and lasts until this
      // entry has been read.
      LocationScope at(c, type->name + "." + key);
      f->read(self, entry.second, c);
    });
}

}  // namespace engine

#define RK_CONCAT_(a, b) a##b
#define RK_CONCAT(a, b) RK_CONCAT_(a, b)

// Registers a component class by its name for scene data.
#define RK_REGISTER(T)                                                  \
  const ::engine::TypeInfo* T::type() const { return ::engine::TypeOf<T>(); } \
  static const bool RK_CONCAT(rk_registered_, __LINE__) = ::engine::Registry::Add(::engine::TypeOf<T>());

// Registers an asset class (made in place with {"new": "T"}).
#define RK_REGISTER_ASSET(T)                                            \
  const ::engine::TypeInfo* T::assetType() const { return ::engine::TypeOf<T>(); } \
  static const bool RK_CONCAT(rk_registered_, __LINE__) = ::engine::Registry::Add(::engine::TypeOf<T>());
