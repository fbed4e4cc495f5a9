/*
 * Turns a .NET BinaryFormatter stream into a Graph of classes, objects and values, and a Graph
 * back into such a stream. Reader makes one pass: open objects sit on an explicit stack while
 * their slots are filled, and references are noted and resolved after the last record, because an
 * id may be used before it is defined. Writer starts at the root, gives each object an id when it
 * first meets it and writes it from a queue. Both sides work with indexes into the graph, never
 * pointers, so shared and cyclic objects need no special care.
 */
#include "platform/persist/nrbf.h"

#include <cstring>
#include <deque>
#include <unordered_map>
#include <unordered_set>

namespace engine::nrbf {

namespace {

// These numbers are the tag bytes in the stream, so they are fixed by the format.
enum Record : uint8_t {
  kHeader = 0,
  kClassWithId = 1,
  kSystemClassWithMembers = 2,
  kClassWithMembers = 3,
  kSystemClassWithMembersAndTypes = 4,
  kClassWithMembersAndTypes = 5,
  kBinaryObjectString = 6,
  kBinaryArray = 7,
  kMemberPrimitiveTyped = 8,
  kMemberReference = 9,
  kObjectNull = 10,
  kMessageEnd = 11,
  kBinaryLibrary = 12,
  kObjectNullMultiple256 = 13,
  kObjectNullMultiple = 14,
  kArraySinglePrimitive = 15,
  kArraySingleObject = 16,
  kArraySingleString = 17,
  kMethodCall = 21,
  kMethodReturn = 22,
};

// The order matters: the reader takes every shape from kSingleOffset up as one that carries lower
// bounds.
enum ArrayShape : uint8_t { kSingle = 0, kJagged = 1, kRectangular = 2, kSingleOffset = 3, kJaggedOffset = 4, kRectangularOffset = 5 };

// Bytes a fixed-size primitive takes; 0 for Char and Decimal (variable) and
// for types that are not primitives of a member.
size_t FixedSize(PrimitiveType t) {
  switch (t) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte: return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16: return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single: return 4;
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::Double:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime: return 8;
    default: return 0;
  }
}

// Must pass before a byte from the stream is used as a PrimitiveType: 0, 4 and everything above
// UInt64 are refused.
bool IsMemberPrimitive(uint8_t t) {
  return t != 0 && t != 4 && t <= static_cast<uint8_t>(PrimitiveType::UInt64);
}

// ---------------------------------------------------------------- reading

constexpr size_t kMaxTextBytes = size_t(64) << 20;  // strings copied out of references
// The rank decides how many lengths are allocated before the first one is read, so it needs its
// own bound.
constexpr uint32_t kMaxRank = 32;

// Parses one stream and is then spent. Every step returns false on failure, and callers pass that
// up at once. p_ never passes the end of s_, because each read checks the remaining bytes first;
// that is why `s_.size() - p_` cannot wrap. The bytes and the known classes are only referred to
// and must outlive the reader.
class Reader {
 public:
  Reader(std::string_view bytes, const std::vector<ClassInfo>& known) : s_(bytes), known_(known) {}

  // `out` is written only after the whole stream has been accepted, so a failed read leaves the
  // caller's graph as it was.
  bool Run(Graph* out, std::string* whyNot) {
    bool ok = Stream();
    if (!ok) {
      if (whyNot) *whyNot = error_;
      return false;
    }
    *out = std::move(g_);
    return true;
  }

 private:
  // An object whose slots are still being filled: its index in g_.objects and the next slot to
  // read.
  struct Frame {
    int32_t object;
    size_t next;
  };
  // A slot that waits for the object or string with this id; Resolve fills it.
  struct Pending {
    int32_t object;
    size_t slot;
    int32_t id;
  };

  // Only the first message is kept, so the innermost cause wins over what callers add. The
  // position is the start of the current record when failAt_ is set, otherwise the read position.
  bool Fail(const std::string& what) {
    if (error_.empty()) error_ = "at byte " + std::to_string(failAt_ ? failAt_ : p_) + ": " + what;
    return false;
  }
  bool Truncated() { return Fail("the stream ends early (truncated)"); }

  bool U8(uint8_t* v) {
    if (p_ >= s_.size()) return Truncated();
    *v = static_cast<uint8_t>(s_[p_++]);
    return true;
  }
  bool Le(size_t n, uint64_t* v) {
    if (s_.size() - p_ < n) return Truncated();
    uint64_t x = 0;
    // Lowest byte first: 01 02 00 00 gives 1 + 2 * 256 = 513. n may be at most 8.
    for (size_t i = 0; i < n; ++i) x |= uint64_t(static_cast<uint8_t>(s_[p_ + i])) << (8 * i);
    p_ += n;
    *v = x;
    return true;
  }
  bool I32(int32_t* v) {
    uint64_t x = 0;
    if (!Le(4, &x)) return false;
    *v = static_cast<int32_t>(static_cast<uint32_t>(x));
    return true;
  }
  bool Count(int32_t* v, const char* what) {
    if (!I32(v)) return false;
    // Refused here because callers cast the count to size_t, where -1 would become an enormous
    // size.
    if (*v < 0) return Fail(std::string("negative ") + what + " " + std::to_string(*v));
    return true;
  }
  // LengthPrefixedString: a 7-bit varint byte count, then UTF-8.
  bool Lps(std::string* out) {
    uint32_t len = 0;
    for (int i = 0;; ++i) {
      uint8_t b = 0;
      if (!U8(&b)) return false;
      // Four bytes give 28 bits, so the fifth may add only three. The test also rules out its
      // continuation bit, which ends the loop there at the latest.
      if (i == 4 && b > 0x07) return Fail("string length does not fit 31 bits");
      // Seven bits a byte, lowest first: AC 02 is 0x2C + (2 << 7) = 44 + 256 = 300.
      len |= uint32_t(b & 0x7F) << (7 * i);
      if (!(b & 0x80)) break;
    }
    // Checked before the copy, so a huge length in a short stream allocates nothing.
    if (s_.size() - p_ < len) return Truncated();
    out->assign(s_.data() + p_, len);
    p_ += len;
    return true;
  }

  // Objects, strings and libraries share one set of ids; a repeated id would make references to it
  // ambiguous.
  bool NewId(int32_t id) {
    if (!ids_.insert(id).second) return Fail("id " + std::to_string(id) + " is used twice");
    return true;
  }
  // Counts value slots over the whole stream. A few bytes can ask for many slots (a ClassWithId
  // record of a class with many members, an array of nulls), so the stream's size alone does not
  // bound the memory. values_ never exceeds kMaxValues, which keeps the subtraction from wrapping.
  bool Budget(size_t n) {
    if (n > kMaxValues - values_) return Fail("more than " + std::to_string(kMaxValues) + " values");
    values_ += n;
    return true;
  }

  bool Primitive(uint8_t type, Value* v) {
    auto t = static_cast<PrimitiveType>(type);
    if (!IsMemberPrimitive(type)) return Fail("primitive type " + std::to_string(type) + " is not valid here");
    if (size_t n = FixedSize(t)) {
      uint64_t bits = 0;
      if (!Le(n, &bits)) return false;
      // Any nonzero byte counts as true and is stored as 1.
      if (t == PrimitiveType::Boolean) bits = bits != 0;
      *v = Value::Fixed(t, bits);
      return true;
    }
    v->kind = Value::Kind::Primitive;
    v->primitive = t;
    v->bits = 0;
    if (t == PrimitiveType::Decimal) return Lps(&v->text);
    // Char: one UTF-8 sequence.
    if (p_ >= s_.size()) return Truncated();
    uint8_t lead = static_cast<uint8_t>(s_[p_]);
    // The lead byte gives the length: 0x41 means 1 byte, 0xC3 means 2, 0xE2 means 3. A
    // continuation byte such as 0x80 cannot start a character and gives 0.
    size_t len = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0) return Fail("bad UTF-8 in a Char");
    if (s_.size() - p_ < len) return Truncated();
    v->text.assign(s_.data() + p_, len);
    p_ += len;
    return true;
  }

  bool Library() {
    int32_t id;
    std::string name;
    if (!I32(&id) || !Lps(&name) || !NewId(id)) return false;
    libraries_[id] = std::move(name);
    return true;
  }

  bool TypeKind(BinaryType* kind) {
    uint8_t b = 0;
    if (!U8(&b)) return false;
    if (b > static_cast<uint8_t>(BinaryType::PrimitiveArray)) return Fail("unknown member type kind " + std::to_string(b));
    *kind = static_cast<BinaryType>(b);
    return true;
  }

  // Reads what follows a type kind in the stream; the kinds in the default branch have nothing
  // there.
  bool TypeDetail(TypeRef* t) {
    switch (t->kind) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray: {
        uint8_t p = 0;
        if (!U8(&p)) return false;
        if (!IsMemberPrimitive(p)) return Fail("primitive type " + std::to_string(p) + " is not valid here");
        t->primitive = static_cast<PrimitiveType>(p);
        return true;
      }
      case BinaryType::SystemClass: return Lps(&t->className);
      case BinaryType::Class: {
        int32_t lib;
        if (!Lps(&t->className) || !I32(&lib)) return false;
        auto it = libraries_.find(lib);
        if (it == libraries_.end())
          return Fail("class " + t->className + " names library id " + std::to_string(lib) + ", which is not defined before");
        // Keeps the library's name instead of its id, since ids mean something only within one
        // stream and Writer hands out its own.
        t->library = it->second;
        return true;
      }
      default: return true;
    }
  }

  const ClassInfo* Known(const std::string& name) const {
    for (const auto& k : known_)
      if (k.name == name) return &k;
    return nullptr;
  }

  // ClassInfo, then member types when the record has them, then the library.
  bool ClassRecord(uint8_t tag, int32_t* index) {
    int32_t id, count;
    ClassInfo info;
    if (!I32(&id) || !Lps(&info.name) || !Count(&count, "member count")) return false;
    if (static_cast<size_t>(count) > s_.size() - p_) return Truncated();  // every name takes a byte at least
    info.memberNames.resize(static_cast<size_t>(count));
    for (auto& n : info.memberNames)
      if (!Lps(&n)) return false;
    info.memberTypes.resize(info.memberNames.size());
    bool typed = tag == kClassWithMembersAndTypes || tag == kSystemClassWithMembersAndTypes;
    if (typed) {
      // The stream holds the kinds of all members first and their details after that, so one
      // combined loop would read the wrong bytes.
      for (auto& t : info.memberTypes)
        if (!TypeKind(&t.kind)) return false;
      for (auto& t : info.memberTypes)
        if (!TypeDetail(&t)) return false;
    }
    if (tag == kClassWithMembers || tag == kClassWithMembersAndTypes) {
      int32_t lib;
      if (!I32(&lib)) return false;
      auto it = libraries_.find(lib);
      if (it == libraries_.end())
        return Fail("class " + info.name + " names library id " + std::to_string(lib) + ", which is not defined before");
      info.library = it->second;
    }
    if (!typed) {
      // Without types in the stream, primitive members are raw bytes: take
      // their types from the classes we know; the rest are records.
      if (const ClassInfo* k = Known(info.name)) {
        // Matched by name, so the stream may order its members differently from the known class. A
        // member the known class lacks keeps the default type.
        for (size_t m = 0; m < info.memberNames.size(); ++m)
          for (size_t j = 0; j < k->memberNames.size(); ++j)
            if (k->memberNames[j] == info.memberNames[m]) info.memberTypes[m] = k->memberTypes[j];
      }
    }
    if (!NewId(id)) return false;
    g_.classes.push_back(std::move(info));
    int32_t cls = static_cast<int32_t>(g_.classes.size() - 1);
    // The id of a class's first instance also names its layout; later ClassWithId records point
    // back to it.
    classById_[id] = cls;
    return Instance(id, cls, index);
  }

  // Creates the object with empty slots and opens a frame for it; Stream fills the slots. A class
  // without members gets a frame that is already complete and is popped in the next round.
  bool Instance(int32_t id, int32_t cls, int32_t* index) {
    size_t n = g_.classes[static_cast<size_t>(cls)].memberNames.size();
    if (!Budget(n)) return false;
    Object o;
    o.classIndex = cls;
    o.values.resize(n);
    *index = Add(id, std::move(o));
    stack_.push_back({*index, 0});
    return true;
  }

  int32_t Add(int32_t id, Object o) {
    // May move the vector's storage, so references into g_.objects do not survive this call;
    // indexes do.
    g_.objects.push_back(std::move(o));
    auto index = static_cast<int32_t>(g_.objects.size() - 1);
    objectIndex_[id] = index;
    return index;
  }

  bool ArrayRecord(int32_t id, TypeRef element, std::vector<int32_t> lengths, int32_t* index) {
    uint64_t total = 1;
    for (int32_t l : lengths) {
      total *= static_cast<uint64_t>(l);
      // Tested after every factor so the product cannot wrap unseen: 65536 four times over comes
      // to 0 in 64 bits and would pass a single test at the end.
      if (total > kMaxValues) return Fail("array of more than " + std::to_string(kMaxValues) + " items");
    }
    if (!NewId(id) || !Budget(static_cast<size_t>(total))) return false;
    Object o;
    o.isArray = true;
    o.element = std::move(element);
    o.lengths = std::move(lengths);
    if (o.element.kind == BinaryType::Primitive) {
      // Items are raw values with no record around them.
      size_t each = FixedSize(o.element.primitive);
      // Compares the claimed size with the bytes left before allocating. Char and Decimal have no
      // fixed size (each is 0) and are checked item by item as they are read.
      if (each && total * each > s_.size() - p_) return Truncated();
      o.values.resize(static_cast<size_t>(total));
      for (auto& v : o.values)
        if (!Primitive(static_cast<uint8_t>(o.element.primitive), &v)) return false;
      *index = Add(id, std::move(o));
      // The items are complete, so no frame is opened.
      return true;
    }
    o.values.resize(static_cast<size_t>(total));
    *index = Add(id, std::move(o));
    stack_.push_back({*index, 0});
    return true;
  }

  // A record that defines an object: a class instance or an array.
  bool ObjectRecord(uint8_t tag, int32_t* index) {
    switch (tag) {
      // An instance of a class already described: its own id, then the id that carries the layout.
      case kClassWithId: {
        int32_t id, meta;
        if (!I32(&id) || !I32(&meta)) return false;
        auto it = classById_.find(meta);
        if (it == classById_.end())
          return Fail("ClassWithId refers to id " + std::to_string(meta) + ", which names no class read so far");
        if (!NewId(id)) return false;
        return Instance(id, it->second, index);
      }
      case kSystemClassWithMembers:
      case kClassWithMembers:
      case kSystemClassWithMembersAndTypes:
      case kClassWithMembersAndTypes: return ClassRecord(tag, index);
      case kBinaryArray: {
        int32_t id = 0, rank = 0;
        uint8_t shape = 0;
        if (!I32(&id) || !U8(&shape)) return false;
        if (shape > kRectangularOffset) return Fail("unknown array shape " + std::to_string(shape));
        if (!Count(&rank, "array rank")) return false;
        if (rank == 0 || static_cast<uint32_t>(rank) > kMaxRank) return Fail("array rank " + std::to_string(rank));
        if ((shape == kSingle || shape == kJagged || shape == kSingleOffset || shape == kJaggedOffset) && rank != 1)
          return Fail("a single or jagged array of rank " + std::to_string(rank));
        std::vector<int32_t> lengths(static_cast<size_t>(rank));
        for (auto& l : lengths)
          if (!Count(&l, "array length")) return false;
        // One lower bound per dimension must be read to reach the element type.
        if (shape >= kSingleOffset) {
          for (int32_t i = 0, lower; i < rank; ++i)
            if (!I32(&lower)) return false;  // lower bounds do not change what the items are
        }
        TypeRef element;
        if (!TypeKind(&element.kind) || !TypeDetail(&element)) return false;
        return ArrayRecord(id, std::move(element), std::move(lengths), index);
      }
      case kArraySinglePrimitive:
      case kArraySingleObject:
      case kArraySingleString: {
        int32_t id, length;
        if (!I32(&id) || !Count(&length, "array length")) return false;
        TypeRef element;
        if (tag == kArraySinglePrimitive) {
          uint8_t p = 0;
          if (!U8(&p)) return false;
          if (!IsMemberPrimitive(p)) return Fail("primitive type " + std::to_string(p) + " is not valid here");
          element = TypeRef::Of(static_cast<PrimitiveType>(p));
        } else if (tag == kArraySingleString) {
          element = TypeRef::Str();
        }
        return ArrayRecord(id, std::move(element), {length}, index);
      }
      case kMemberPrimitiveTyped:
      case kMemberReference:
      case kObjectNull:
      case kObjectNullMultiple256:
      // At the top level there is no slot these could fill.
      case kObjectNullMultiple: return Fail("value record " + std::to_string(tag) + " outside any object");
      case kMethodCall:
      case kMethodReturn: return Fail("remoting messages are not save data");
      case kHeader: return Fail("a second stream header");
      case kMessageEnd: return Fail("MessageEnd inside an object");
      default: return Fail("unknown record type " + std::to_string(tag));
    }
  }

  bool Stream() {
    uint8_t tag;
    int32_t headerId, major, minor;
    if (s_.empty()) return Fail("the stream is empty");
    if (!U8(&tag)) return false;
    if (tag != kHeader) return Fail("not a BinaryFormatter stream (starts with " + std::to_string(tag) + ")");
    if (!I32(&rootId_) || !I32(&headerId) || !I32(&major) || !I32(&minor)) return false;
    if (major != 1 || minor != 0)
      return Fail("format version " + std::to_string(major) + "." + std::to_string(minor) + " (only 1.0 exists)");

    for (;;) {
      // A loop, because an object written in the last slot of another finishes both at once. Empty
      // arrays and classes without members are closed here too.
      while (!stack_.empty() && stack_.back().next == g_.objects[static_cast<size_t>(stack_.back().object)].values.size())
        stack_.pop_back();
      // Errors inside the record then name its first byte, not the place where reading stopped.
      failAt_ = p_;
      if (stack_.empty()) {
        if (!U8(&tag)) return Fail("the stream ends before MessageEnd (truncated)");
        if (tag == kMessageEnd) break;
        if (tag == kBinaryLibrary) {
          if (!Library()) return false;
          continue;
        }
        if (tag == kBinaryObjectString) {
          // No slot takes the string here; it is stored for references to its id.
          if (!StringRecord(nullptr)) return false;
          continue;
        }
        int32_t index;
        if (!ObjectRecord(tag, &index)) return false;
        continue;
      }
      const int32_t obj = stack_.back().object;
      const size_t slot = stack_.back().next;
      // Good only until ObjectRecord adds an object, which may move the storage; the default
      // branch below looks the object up again by index for that reason. `type` has the same
      // limit.
      Object& o = g_.objects[static_cast<size_t>(obj)];
      const TypeRef& type = o.isArray ? o.element : g_.classes[static_cast<size_t>(o.classIndex)].memberTypes[slot];
      // Slots declared primitive hold bare bytes with no record tag, so this comes before a tag is
      // read.
      if (type.kind == BinaryType::Primitive) {
        Value v;
        if (!Primitive(static_cast<uint8_t>(type.primitive), &v)) return false;
        o.values[slot] = std::move(v);
        ++stack_.back().next;
        continue;
      }
      if (!U8(&tag)) return Fail("the stream ends inside an object (truncated)");
      switch (tag) {
        case kBinaryLibrary:
          if (!Library()) return false;
          break;  // the value for this slot follows
        // Skipped slots keep the default Value they got when the object was created.
        case kObjectNull: ++stack_.back().next; break;
        case kObjectNullMultiple256:
        case kObjectNullMultiple: {
          if (!o.isArray) return Fail("a run of nulls among class members");
          int32_t count;
          if (tag == kObjectNullMultiple256) {
            uint8_t c = 0;
            if (!U8(&c)) return false;
            count = c;
          } else if (!Count(&count, "null count")) {
            return false;
          }
          // With 10 items and slot 7 next, at most 3 nulls fit.
          if (static_cast<size_t>(count) > o.values.size() - slot) return Fail("a run of nulls past the end of its array");
          stack_.back().next += static_cast<size_t>(count);
          break;
        }
        case kMemberReference: {
          int32_t id;
          if (!I32(&id)) return false;
          // Not looked up yet, even if the id is already known: Resolve treats earlier and later
          // definitions alike.
          refs_.push_back({obj, slot, id});
          ++stack_.back().next;
          break;
        }
        case kBinaryObjectString: {
          Value v;
          if (!StringRecord(&v)) return false;
          g_.objects[static_cast<size_t>(obj)].values[slot] = std::move(v);
          ++stack_.back().next;
          break;
        }
        // A primitive in a slot not declared as one, so its type byte comes along.
        case kMemberPrimitiveTyped: {
          uint8_t p = 0;
          Value v;
          if (!U8(&p) || !Primitive(p, &v)) return false;
          o.values[slot] = std::move(v);
          ++stack_.back().next;
          break;
        }
        default: {
          // An object written in place (a struct, or a class record .NET
          // chose to inline); it is filled before this slot's neighbours.
          ++stack_.back().next;
          int32_t child;
          // The slot was counted before this call because ObjectRecord may push the child's frame,
          // and stack_.back() would then be the child's. Nesting grows this stack on the heap, not
          // the call stack.
          if (!ObjectRecord(tag, &child)) return false;
          g_.objects[static_cast<size_t>(obj)].values[slot] = Value::Ref(child);
        }
      }
    }
    // From here on errors report the current position, no longer a record's start.
    failAt_ = 0;
    if (p_ != s_.size()) return Fail(std::to_string(s_.size() - p_) + " bytes after MessageEnd");
    return Resolve();
  }

  bool StringRecord(Value* v) {
    int32_t id;
    std::string text;
    if (!I32(&id) || !Lps(&text) || !NewId(id)) return false;
    // The slot gets its copy before the text is moved into the table for later references.
    if (v) *v = Value::Str(text);
    strings_[id] = std::move(text);
    return true;
  }

  bool Resolve() {
    size_t copied = 0;
    for (const Pending& r : refs_) {
      Value& slot = g_.objects[static_cast<size_t>(r.object)].values[r.slot];
      if (auto it = objectIndex_.find(r.id); it != objectIndex_.end()) {
        slot = Value::Ref(it->second);
      } else if (auto s = strings_.find(r.id); s != strings_.end()) {
        // Each reference copies the text, so a short stream can expand greatly: with a 1 MiB
        // string, 64 references pass and the 65th fails.
        copied += s->second.size();
        if (copied > kMaxTextBytes) return Fail("string references copy more than 64 MiB");
        slot = Value::Str(s->second);
      } else {
        return Fail("reference to id " + std::to_string(r.id) + ", which the stream never defines");
      }
    }
    auto root = objectIndex_.find(rootId_);
    // The header names the root before anything is defined, so it can be checked only now. It must
    // be an object or an array.
    if (root == objectIndex_.end()) {
      if (strings_.count(rootId_)) return Fail("the root is a string, not an object");
      return Fail("the root id " + std::to_string(rootId_) + " is never defined");
    }
    g_.root = root->second;
    return true;
  }

  std::string_view s_;
  size_t p_ = 0;
  size_t failAt_ = 0;
  const std::vector<ClassInfo>& known_;
  Graph g_;
  int32_t rootId_ = 0;
  size_t values_ = 0;
  std::string error_;
  // Open objects, the innermost last.
  std::vector<Frame> stack_;
  std::vector<Pending> refs_;
  std::unordered_set<int32_t> ids_;
  // Stream ids to indexes in g_.objects; classById_ does the same for g_.classes.
  std::unordered_map<int32_t, int32_t> objectIndex_;
  std::unordered_map<int32_t, int32_t> classById_;
  std::unordered_map<int32_t, std::string> strings_;
  std::unordered_map<int32_t, std::string> libraries_;
};

// ---------------------------------------------------------------- writing

class Writer {
 public:
  // An id of 0 means "none yet" in both tables, which works because next_ starts at 1. The graph
  // is held by reference and its indexes are used unchecked, so it must outlive the writer and be
  // consistent.
  explicit Writer(const Graph& g)
      : g_(g), idOf_(g.objects.size(), 0), classFirstId_(g.classes.size(), 0) {}

  // Writes objects in the order they are first met, starting with the root as id 1. An object is
  // queued only when it gets its id, so each is written once and cycles end; what the root does
  // not reach is left out. The buffer is moved out at the end, so a writer serves one call.
  std::string Run() {
    out_.push_back(static_cast<char>(kHeader));
    idOf_[static_cast<size_t>(g_.root)] = next_++;
    I32(idOf_[static_cast<size_t>(g_.root)]);
    I32(-1);  // header id
    I32(1);   // major version
    I32(0);   // minor version
    queue_.push_back(g_.root);
    while (!queue_.empty()) {
      int32_t i = queue_.front();
      queue_.pop_front();
      WriteObject(g_.objects[static_cast<size_t>(i)], idOf_[static_cast<size_t>(i)]);
    }
    out_.push_back(static_cast<char>(kMessageEnd));
    return std::move(out_);
  }

 private:
  void U8(uint8_t v) { out_.push_back(static_cast<char>(v)); }
  void Le(uint64_t v, size_t n) {
    for (size_t i = 0; i < n; ++i) out_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  }
  void I32(int32_t v) { Le(static_cast<uint32_t>(v), 4); }
  void Lps(std::string_view s) {
    auto n = static_cast<uint32_t>(s.size());
    do {
      uint8_t b = n & 0x7F;
      n >>= 7;
      // The high bit says more bytes follow: 300 becomes AC 02. The loop runs at least once, so an
      // empty string still writes its length byte 0.
      U8(n ? b | 0x80 : b);
    } while (n);
    out_.append(s);
  }

  // Returns the library's id, writing its record on first use. It must therefore run before the
  // tag of the record that needs it, or the library record would land inside that one.
  int32_t Library(const std::string& name) {
    auto [it, fresh] = libraries_.emplace(name, 0);
    if (fresh) {
      it->second = next_++;
      U8(kBinaryLibrary);
      I32(it->second);
      Lps(name);
    }
    return it->second;
  }

  // Libraries a record names must precede it.
  void LibrariesOf(const TypeRef& t) {
    if (t.kind == BinaryType::Class) Library(t.library);
  }

  void TypeDetail(const TypeRef& t) {
    switch (t.kind) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray: U8(static_cast<uint8_t>(t.primitive)); break;
      case BinaryType::SystemClass: Lps(t.className); break;
      case BinaryType::Class:
        Lps(t.className);
        // at() throws for a library not written yet, so LibrariesOf has to run first for the same
        // type.
        I32(libraries_.at(t.library));
        break;
      default: break;
    }
  }

  // Writes the bare value, with no tag. The type comes from the slot, not from the value, because
  // a reader goes by the declared type.
  void Raw(PrimitiveType t, const Value& v) {
    if (size_t n = FixedSize(t)) return Le(v.bits, n);
    if (t == PrimitiveType::Decimal) return Lps(v.text);
    // An empty Char becomes one zero byte, since writing nothing would shift every value after it.
    // The explicit length is needed because a plain "\0" would count as an empty string.
    out_.append(v.text.empty() ? std::string_view("\0", 1) : std::string_view(v.text));  // Char
  }

  // Writes a value as a record of its own, for slots not declared primitive.
  void Item(const Value& v) {
    switch (v.kind) {
      case Value::Kind::Null: U8(kObjectNull); break;
      case Value::Kind::Primitive:
        U8(kMemberPrimitiveTyped);
        U8(static_cast<uint8_t>(v.primitive));
        Raw(v.primitive, v);
        break;
      case Value::Kind::String: {
        // Equal texts share one id: the first is written in full, the later ones as references to
        // it.
        auto [it, fresh] = strings_.emplace(v.text, 0);
        if (fresh) {
          it->second = next_++;
          U8(kBinaryObjectString);
          I32(it->second);
          Lps(v.text);
        } else {
          U8(kMemberReference);
          I32(it->second);
        }
        break;
      }
      case Value::Kind::Object: {
        // Children are written as references and queued, also where the stream they were read from
        // had them in place. idOf_ is never resized, so the reference into it holds.
        int32_t& id = idOf_[static_cast<size_t>(v.object)];
        if (id == 0) {
          id = next_++;
          queue_.push_back(v.object);
        }
        U8(kMemberReference);
        I32(id);
        break;
      }
    }
  }

  // Joins runs of nulls, which the format allows in arrays only; the reader refuses them among
  // class members, so WriteObject calls Item for each slot instead. One null takes 1 byte, 2 to
  // 255 take 2 bytes, and 300 take 5: the tag and a four-byte count.
  void Items(const std::vector<Value>& items) {
    size_t nulls = 0;
    auto flush = [&] {
      if (nulls == 1) {
        U8(kObjectNull);
      } else if (nulls > 1 && nulls < 256) {
        U8(kObjectNullMultiple256);
        U8(static_cast<uint8_t>(nulls));
      } else if (nulls >= 256) {
        U8(kObjectNullMultiple);
        I32(static_cast<int32_t>(nulls));
      }
      nulls = 0;
    };
    for (const Value& v : items) {
      if (v.kind == Value::Kind::Null) {
        ++nulls;
        continue;
      }
      flush();
      Item(v);
    }
    // Writes the nulls at the end of the array, which no later item would flush.
    flush();
  }

  void WriteObject(const Object& o, int32_t id) {
    if (o.isArray) return WriteArray(o, id);
    const ClassInfo& info = g_.classes[static_cast<size_t>(o.classIndex)];
    int32_t& first = classFirstId_[static_cast<size_t>(o.classIndex)];
    // The layout is already in the stream under the id of the first instance, so that id stands in
    // for names and types.
    if (first != 0) {
      U8(kClassWithId);
      I32(id);
      I32(first);
    } else {
      first = id;
      // A class with no library name counts as a system class, whose record has no library id at
      // its end.
      bool system = info.library.empty();
      int32_t lib = system ? 0 : Library(info.library);
      // Done before the tag below, because each new library is a record of its own.
      for (const auto& t : info.memberTypes) LibrariesOf(t);
      U8(system ? kSystemClassWithMembersAndTypes : kClassWithMembersAndTypes);
      I32(id);
      Lps(info.name);
      I32(static_cast<int32_t>(info.memberNames.size()));
      for (const auto& n : info.memberNames) Lps(n);
      for (const auto& t : info.memberTypes) U8(static_cast<uint8_t>(t.kind));
      for (const auto& t : info.memberTypes) TypeDetail(t);
      if (!system) I32(lib);
    }
    // Slots follow the order of memberTypes, so an object must not have more values than its class
    // has members.
    for (size_t m = 0; m < o.values.size(); ++m) {
      const TypeRef& t = info.memberTypes[m];
      if (t.kind == BinaryType::Primitive) Raw(t.primitive, o.values[m]);
      else Item(o.values[m]);
    }
  }

  void WriteArray(const Object& o, int32_t id) {
    const TypeRef& t = o.element;
    bool single = o.lengths.size() == 1;
    if (single && t.kind == BinaryType::Primitive) {
      U8(kArraySinglePrimitive);
      I32(id);
      I32(o.lengths[0]);
      U8(static_cast<uint8_t>(t.primitive));
    } else if (single && (t.kind == BinaryType::String || t.kind == BinaryType::Object)) {
      U8(t.kind == BinaryType::String ? kArraySingleString : kArraySingleObject);
      I32(id);
      I32(o.lengths[0]);
    } else {
      LibrariesOf(t);
      U8(kBinaryArray);
      I32(id);
      // The shape follows from the number of dimensions alone, since the graph keeps neither the
      // original shape nor lower bounds.
      U8(single ? kSingle : kRectangular);
      I32(static_cast<int32_t>(o.lengths.size()));
      for (int32_t l : o.lengths) I32(l);
      U8(static_cast<uint8_t>(t.kind));
      TypeDetail(t);
    }
    if (t.kind == BinaryType::Primitive) {
      for (const Value& v : o.values) Raw(t.primitive, v);
    } else {
      Items(o.values);
    }
  }

  const Graph& g_;
  std::string out_;
  int32_t next_ = 1;
  std::vector<int32_t> idOf_;
  std::vector<int32_t> classFirstId_;
  std::deque<int32_t> queue_;
  std::unordered_map<std::string, int32_t> libraries_;
  std::unordered_map<std::string, int32_t> strings_;
};

}  // namespace

// Each call gets a fresh Reader. `known` matters only for class records that carry no member
// types.
bool Read(std::string_view bytes, const std::vector<ClassInfo>& known, Graph* out, std::string* whyNot) {
  return Reader(bytes, known).Run(out, whyNot);
}

std::string Write(const Graph& graph) { return Writer(graph).Run(); }

}  // namespace engine::nrbf
