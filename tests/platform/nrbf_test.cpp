/*
 * Checks the NRBF reader and writer against streams made by mono. A fixture is loaded as bytes,
 * turned into a Graph by Read, and then inspected through Member and Deref or flattened to text by
 * Dump. The text form lets typed, untyped and rewritten streams be compared even where ids and
 * record order differ. The last tests cut or damage the same bytes and expect a refusal with a
 * reason, or at least an orderly return.
 */
#include "platform/persist/nrbf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "support/temp_dir.h"

using namespace engine::nrbf;

namespace {

// Streams BinaryFormatter (mono) wrote for a class that uses every kind of
// record; tests/tools/save_file_mono.cs makes them.
std::string Fixture(const char* name) {
  return testing_support::ReadBytes(std::string(RICKSHAW_TESTS_DIR) + "/fixtures/save/" + name);
}

// The member types an untyped stream leaves out, as the program that wrote it knows them.
std::vector<ClassInfo> ShapesSchema() {
  // Names and types are parallel lists: "C" is second in one and Char is second in the other.
  // Members that arrive as records, such as Pt's string S, are not listed, because only raw
  // primitives need a type to be read.
  return {
      {"Shapes", "", {"D", "C", "M", "L", "T"},
       {TypeRef::Of(PrimitiveType::Double), TypeRef::Of(PrimitiveType::Char), TypeRef::Of(PrimitiveType::Decimal),
        TypeRef::Of(PrimitiveType::Int64), TypeRef::Of(PrimitiveType::DateTime)}},
      {"Pt", "", {"X"}, {TypeRef::Of(PrimitiveType::Int32)}},
      {"System.Collections.Generic.List`1[[System.Int32, mscorlib, Version=4.0.0.0, Culture=neutral, "
       "PublicKeyToken=b77a5c561934e089]]",
       "",
       {"_size", "_version"},
       {TypeRef::Of(PrimitiveType::Int32), TypeRef::Of(PrimitiveType::Int32)}},
  };
}

// Records a failure but carries on when Read refuses the bytes, since gtest's ASSERT macros work
// only in void functions.
Graph ReadOk(std::string_view bytes, const std::vector<ClassInfo>& known = {}) {
  Graph g;
  std::string why;
  EXPECT_TRUE(Read(bytes, known, &g, &why)) << why;
  return g;
}

// memberNames and values run in step, so the index of the name is the index of the value. The
// result refers into the object, so the graph must outlive it. An object without a class skips the
// loop and counts as a failed lookup.
const Value& Member(const Graph& g, const Object& o, std::string_view name) {
  const ClassInfo* info = g.ClassOf(o);
  for (size_t i = 0; info && i < info->memberNames.size(); ++i)
    if (info->memberNames[i] == name) return o.values[i];
  ADD_FAILURE() << "no member " << name;
  // Static, so the reference stays valid after the return.
  static const Value none;
  return none;
}

// A value that is not an object records a failure and gives an empty object, so tests that index
// into the items assert their count first.
const Object& Deref(const Graph& g, const Value& v) {
  EXPECT_EQ(v.kind, Value::Kind::Object);
  static const Object none;
  return v.kind == Value::Kind::Object ? g.objects[static_cast<size_t>(v.object)] : none;
}

// The values reachable from `v` as text, independent of record order, ids
// and member types, so two streams of the same data compare equal.
void Dump(const Graph& g, const Value& v, std::vector<int32_t>& path, std::string& out) {
  switch (v.kind) {
    case Value::Kind::Null: out += "null"; return;
    case Value::Kind::String: out += "\"" + v.text + "\""; return;
    case Value::Kind::Primitive:
      // The type number goes first, so an Int32 and an Int64 with equal bits give different text.
      // The text is added because a Decimal, for one, is compared through it.
      out += std::to_string(static_cast<int>(v.primitive)) + ":" + std::to_string(v.bits) + v.text;
      return;
    case Value::Kind::Object: break;
  }
  // Only the chain from the root down to here is searched. An object shared by two members is
  // written out twice, while one that contains itself ends the recursion.
  for (size_t i = 0; i < path.size(); ++i)
    if (path[i] == v.object) {
      // With only the root on the path, a member pointing back at it gives 1 - 0, so "@1".
      out += "@" + std::to_string(path.size() - i);  // a cycle: how far up it points
      return;
    }
  path.push_back(v.object);
  const Object& o = g.objects[static_cast<size_t>(v.object)];
  if (const ClassInfo* c = g.ClassOf(o)) {
    out += c->name + "{";
    for (size_t i = 0; i < o.values.size(); ++i) {
      out += c->memberNames[i] + "=";
      Dump(g, o.values[i], path, out);
      out += ",";
    }
    out += "}";
  } else {
    out += "[";
    // A 2 by 3 array starts with "[2,3,](", which keeps it apart from other shapes holding the
    // same six items.
    for (int32_t l : o.lengths) out += std::to_string(l) + ",";
    out += "](";
    for (const Value& item : o.values) {
      Dump(g, item, path, out);
      out += ",";
    }
    out += ")";
  }
  // Keeps path equal to the chain of open objects. Without this, a later reference to a finished
  // object would look like a cycle.
  path.pop_back();
}

std::string Dump(const Graph& g) {
  std::vector<int32_t> path;
  std::string out;
  Dump(g, Value::Ref(g.root), path, out);
  return out;
}

std::vector<int64_t> Ints(const Graph& g, const Value& v) {
  std::vector<int64_t> out;
  for (const Value& item : Deref(g, v).values) out.push_back(item.AsInt32());
  return out;
}

TEST(Nrbf, Read_MonoStreamWithEveryRecordKind_GivesTheValuesItWrote) {
  Graph g = ReadOk(Fixture("shapes.bin"));
  // The root is an index, and a negative one would become a huge size_t in the next line.
  ASSERT_GE(g.root, 0);
  const Object& root = g.objects[static_cast<size_t>(g.root)];
  ASSERT_NE(g.ClassOf(root), nullptr);
  EXPECT_EQ(g.ClassOf(root)->name, "Shapes");
  // rfind from position 0 can match only at the start, so this is a prefix test that leaves the
  // rest of the name open.
  EXPECT_EQ(g.ClassOf(root)->library.rfind("Assembly-CSharp, ", 0), 0u);

  const Value& o = Member(g, root, "O");
  EXPECT_TRUE(o.Is(PrimitiveType::Int32) && o.AsInt32() == 42) << "an object member holds MemberPrimitiveTyped";
  EXPECT_EQ(Member(g, root, "O2").text, "hi");

  const Object& sa = Deref(g, Member(g, root, "SA"));
  ASSERT_EQ(sa.values.size(), 4u);
  EXPECT_EQ(sa.values[0].text, "a");
  EXPECT_EQ(sa.values[1].kind, Value::Kind::Null);
  EXPECT_EQ(sa.values[2].text, "a") << "a reference to an earlier string reads as its text";
  EXPECT_EQ(sa.values[3].text, "é");

  EXPECT_EQ(Ints(g, Member(g, root, "IA")), (std::vector<int64_t>{1, 2, 3}));

  const Object& oa = Deref(g, Member(g, root, "OA"));
  ASSERT_EQ(oa.values.size(), 5u);
  EXPECT_EQ(oa.values[0].AsInt32(), 1);
  EXPECT_EQ(oa.values[1].text, "x");
  EXPECT_EQ(oa.values[2].kind, Value::Kind::Null);
  EXPECT_EQ(oa.values[3].kind, Value::Kind::Null);
  EXPECT_EQ(oa.values[4].object, g.root) << "a cycle back to the root";

  const Object& pt = Deref(g, Member(g, root, "P"));  // a struct, written in place
  EXPECT_EQ(g.ClassOf(pt)->name, "Pt");
  EXPECT_EQ(Member(g, pt, "X").AsInt32(), 7);
  EXPECT_EQ(Member(g, pt, "S").text, "p");

  const Object& nulls = Deref(g, Member(g, root, "Nulls"));
  // Items 0 and 2 are references and item 1 is null, which leaves items 3 to 299, a run of 297
  // nulls.
  ASSERT_EQ(nulls.values.size(), 300u);
  for (size_t i = 0; i < nulls.values.size(); ++i) {
    bool self = i == 0 || i == 2;
    EXPECT_EQ(nulls.values[i].kind, self ? Value::Kind::Object : Value::Kind::Null) << "item " << i;
  }
  EXPECT_EQ(Member(g, root, "Nul").kind, Value::Kind::Null);

  double d;
  // The bits are the double's own pattern, so they are copied; a cast would convert them as an
  // integer.
  std::memcpy(&d, &Member(g, root, "D").bits, sizeof d);
  EXPECT_EQ(d, 1.5);
  EXPECT_EQ(Member(g, root, "C").text, "é");
  EXPECT_EQ(Member(g, root, "M").text, "1.25");
  EXPECT_EQ(static_cast<int64_t>(Member(g, root, "L").bits), -5);
  uint64_t t = Member(g, root, "T").bits;
  // The low 62 bits hold the ticks and the top two the kind, so the mask strips the kind first.
  EXPECT_EQ(t & ((uint64_t(1) << 62) - 1), 637135200000000000u) << "ticks of 2020-01-02";
  EXPECT_EQ(t >> 62, 1u) << "kind: UTC";

  const Object& list = Deref(g, Member(g, root, "LI"));
  EXPECT_EQ(g.ClassOf(list)->name.rfind("System.Collections.Generic.List`1", 0), 0u);
  EXPECT_TRUE(g.ClassOf(list)->library.empty()) << "a SystemClass record";
  // The backing array shows its capacity of four, while _size says that only the first two items
  // count.
  EXPECT_EQ(Ints(g, Member(g, list, "_items")), (std::vector<int64_t>{10, 20, 0, 0}));
  EXPECT_EQ(Member(g, list, "_size").AsInt32(), 2);

  const Object& jagged = Deref(g, Member(g, root, "J"));
  ASSERT_EQ(jagged.values.size(), 2u);
  EXPECT_EQ(Ints(g, jagged.values[0]), std::vector<int64_t>{1});
  EXPECT_EQ(Ints(g, jagged.values[1]), (std::vector<int64_t>{2, 3}));

  const Object& rect = Deref(g, Member(g, root, "R"));
  EXPECT_EQ(rect.lengths, (std::vector<int32_t>{2, 3}));
  // The items of a rectangular array lie flat, row after row, and lengths alone gives the shape.
  EXPECT_EQ(Ints(g, Member(g, root, "R")), (std::vector<int64_t>{1, 2, 3, 4, 5, 6}));

  std::string u;
  // This character takes three bytes in UTF-8, so 50 of them make 150 bytes.
  for (int i = 0; i < 50; ++i) u += "ऑ";
  EXPECT_EQ(Member(g, root, "U").text, u) << "a string longer than 127 bytes has a two-byte length";
}

TEST(Nrbf, Read_UntypedStreamWithKnownClasses_GivesTheSameValuesAsTyped) {
  Graph typed = ReadOk(Fixture("shapes.bin"));
  Graph untyped = ReadOk(Fixture("shapes_untyped.bin"), ShapesSchema());
  // The text includes type numbers, so a member read under the wrong primitive type shows up even
  // if its bits agree.
  EXPECT_EQ(Dump(untyped), Dump(typed));
}

TEST(Nrbf, Read_UntypedStreamWithoutItsClasses_FailsCleanly) {
  // Raw primitive members cannot be told from records without their types.
  Graph g;
  std::string why;
  EXPECT_FALSE(Read(Fixture("shapes_untyped.bin"), {}, &g, &why));
  EXPECT_FALSE(why.empty());
}

TEST(Nrbf, Write_GraphReadFromMono_ReadsBackTheSameValues) {
  Graph g = ReadOk(Fixture("shapes.bin"));
  std::string ours = Write(g);
  // No schema is passed here, so the written stream has to carry its own member types.
  EXPECT_EQ(Dump(ReadOk(ours)), Dump(g));
  // Runs of nulls are coalesced as BinaryFormatter does: one ObjectNull,
  // then ObjectNullMultiple for 297 (mono's bytes for Nulls).
  const std::string run("\x09\x01\x00\x00\x00\x0a\x09\x01\x00\x00\x00\x0e\x29\x01\x00\x00", 16);
  // The length given to run matters: it contains zero bytes, and a plain C string would end at the
  // first one.
  EXPECT_NE(ours.find(run), std::string::npos);
  const std::string pair("\x0d\x02", 2);  // ObjectNullMultiple256 in OA
  EXPECT_NE(ours.find(pair), std::string::npos);
}

TEST(Nrbf, Read_EveryTruncation_FailsWithAReason) {
  std::string bytes = Fixture("shapes.bin");
  const auto schema = ShapesSchema();
  // Starts at 0 for empty input and stops one byte short of the whole stream, which is valid.
  for (size_t n = 0; n < bytes.size(); ++n) {
    Graph g;
    std::string why;
    ASSERT_FALSE(Read(std::string_view(bytes).substr(0, n), schema, &g, &why)) << "cut at " << n;
    ASSERT_FALSE(why.empty()) << "cut at " << n;
  }
}

TEST(Nrbf, Read_EveryByteFlipped_NeverCrashes) {
  // Most flips must fail; some land in values and still read. Sanitizers
  // catch what matters here: no crash, no overread, no runaway allocation.
  std::string bytes = Fixture("shapes.bin");
  const auto schema = ShapesSchema();
  int failed = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    // The first mask changes only the lowest bit and the second inverts the byte: 0x09 becomes
    // 0x08, then 0xF6.
    for (uint8_t mask : {0x01, 0xFF}) {
      std::string damaged = bytes;
      damaged[i] = static_cast<char>(damaged[i] ^ mask);
      Graph g;
      std::string why;
      if (!Read(damaged, schema, &g, &why)) {
        ++failed;
        ASSERT_FALSE(why.empty());
      }
    }
  }
  // Without this, a reader that accepted everything would pass the loop.
  EXPECT_GT(failed, 0);
}

}  // namespace
