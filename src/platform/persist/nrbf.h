#pragma once
// MS-NRBF, the binary format of .NET's BinaryFormatter, as a plain graph of
// class instances and arrays. Write() lays the records out as
// BinaryFormatter does (breadth first from the root, ids in the order
// objects are met, one BinaryLibrary before its first use, member types on
// the first instance of a class and ClassWithId after it), so .NET reads
// what we write; Read() takes any stream BinaryFormatter can produce for
// such data, in any valid record order, and fails with a reason (never a
// crash) on anything else.
//
// Strings are values here, not objects: Write() sends equal strings once and
// refers back to them, Read() resolves string references into copies.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::nrbf {

enum class PrimitiveType : uint8_t {
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,
  DateTime = 13,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
  Null = 17,
  String = 18,
};

// How a member or an array's elements are declared.
enum class BinaryType : uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,
  Class = 4,
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

struct TypeRef {
  BinaryType kind = BinaryType::Object;
  PrimitiveType primitive = PrimitiveType::Null;  // Primitive and PrimitiveArray
  std::string className;                            // SystemClass and Class, e.g. "LevelData[]"
  std::string library;                              // Class: the assembly's full name

  static TypeRef Of(PrimitiveType t) { return {BinaryType::Primitive, t, {}, {}}; }
  static TypeRef Str() { return {BinaryType::String, PrimitiveType::Null, {}, {}}; }
  static TypeRef Class(std::string name, std::string library) {
    return {BinaryType::Class, PrimitiveType::Null, std::move(name), std::move(library)};
  }
};

struct ClassInfo {
  std::string name;
  std::string library;  // empty for a class of the core library (SystemClass records)
  std::vector<std::string> memberNames;
  std::vector<TypeRef> memberTypes;  // one per member
};

struct Value {
  enum class Kind : uint8_t { Null, Primitive, String, Object };
  Kind kind = Kind::Null;
  PrimitiveType primitive = PrimitiveType::Null;
  uint64_t bits = 0;     // fixed-size primitives: the value's bytes, little-endian
  std::string text;      // String; also Char (UTF-8) and Decimal (its text form)
  int32_t object = -1;   // Object: index into Graph::objects

  static Value Int32(int32_t v) { return Fixed(PrimitiveType::Int32, static_cast<uint32_t>(v)); }
  static Value Boolean(bool v) { return Fixed(PrimitiveType::Boolean, v ? 1 : 0); }
  static Value Str(std::string s) {
    Value v;
    v.kind = Kind::String;
    v.text = std::move(s);
    return v;
  }
  static Value Ref(int32_t index) {
    Value v;
    v.kind = Kind::Object;
    v.object = index;
    return v;
  }
  static Value Fixed(PrimitiveType t, uint64_t bits) {
    Value v;
    v.kind = Kind::Primitive;
    v.primitive = t;
    v.bits = bits;
    return v;
  }

  bool Is(PrimitiveType t) const { return kind == Kind::Primitive && primitive == t; }
  int32_t AsInt32() const { return static_cast<int32_t>(static_cast<uint32_t>(bits)); }
  bool AsBoolean() const { return bits != 0; }
};

struct Object {
  bool isArray = false;
  int32_t classIndex = -1;       // class instances: index into Graph::classes
  TypeRef element;               // arrays
  std::vector<int32_t> lengths;  // arrays: one per dimension
  std::vector<Value> values;     // members in ClassInfo order, or the items
};

struct Graph {
  std::vector<ClassInfo> classes;
  std::vector<Object> objects;
  int32_t root = -1;

  const ClassInfo* ClassOf(const Object& o) const {
    return o.isArray || o.classIndex < 0 ? nullptr : &classes[static_cast<size_t>(o.classIndex)];
  }
};

// Reads one serialised graph. `known` lists classes whose member types the
// reader may need: a ClassWithMembers record carries names only, and its
// primitive members are raw bytes that can only be read knowing their type.
bool Read(std::string_view bytes, const std::vector<ClassInfo>& known, Graph* out, std::string* whyNot);

// Every object must be reachable from the root and every value must fit its
// declared type (primitive members hold that primitive; others hold null,
// a string, an object or, where declared Object, a primitive).
std::string Write(const Graph& graph);

// Most values a stream may create, so a damaged length cannot exhaust memory.
inline constexpr size_t kMaxValues = size_t(1) << 20;

}  // namespace engine::nrbf
