/*
 * Converts the GameData tree to .NET binary-format bytes and back, and looks after the file
 * holding them. Saving passes through Builder, a Graph, the nrbf writer and an atomic file write;
 * loading reverses this through the nrbf reader and Mapper. Read sorts failures into statuses,
 * from which the caller decides whether to start afresh or hold the file. RunState carries the
 * hold, and the bytes themselves when there is no data folder. The two command functions share
 * Encode and Decode but bypass RunState.
 */
#include "core/save_load_data.h"

#include "platform/core/engine.h"
#include "platform/device/device.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <ostream>

#include "platform/core/log.h"
#include "platform/core/type_builder.h"
#include "platform/persist/atomic_file.h"
#include "platform/persist/fs_ops.h"
#include "platform/persist/nrbf.h"

namespace {

using engine::nrbf::BinaryType;
using engine::nrbf::ClassInfo;
using engine::nrbf::Graph;
using engine::nrbf::Object;
using engine::nrbf::PrimitiveType;
using engine::nrbf::TypeRef;
using engine::nrbf::Value;

// The game's data classes are compiled into Unity's default assembly.
const std::string kLibrary = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// The values index the vector built in SaveClasses and are stored as classIndex in graph objects,
// so the enum and that vector must change together.
enum ClassId { kGameData, kPlayerData, kCharacterData, kWeaponData, kWeaponCategoriesData, kWeaponSelectionData,
               kEpisodeData, kLevelData };

// One table serves both directions: Builder puts it in the graph it writes, and Decode hands it to
// the reader as the known classes.
const std::vector<ClassInfo>& SaveClasses() {
  static const std::vector<ClassInfo> classes = [] {
    auto cls = [](const char* name) { return TypeRef::Class(name, kLibrary); };
    auto i32 = TypeRef::Of(PrimitiveType::Int32);
    auto boolean = TypeRef::Of(PrimitiveType::Boolean);
    auto str = TypeRef::Str();
    // The size must equal the number of ClassId entries; a new class needs a larger vector before
    // its slot is assigned.
    std::vector<ClassInfo> c(8);
    // Member names, member types and the values Builder supplies are matched by position.
    // Reordering one list without the others would store values under the wrong names.
    c[kGameData] = {"GameData", kLibrary,
                    {"m_PlayerData", "m_CharacterData", "m_WeaponData", "CurrentEpisode", "CurrentLevel", "m_EpisodeData"},
                    {cls("PlayerData"), cls("CharacterData"), cls("WeaponData"), i32, i32, cls("EpisodeData[]")}};
    c[kPlayerData] = {"PlayerData", kLibrary, {"PlayerCoins"}, {i32}};
    c[kCharacterData] = {"CharacterData", kLibrary, {"CurrentCharacter"}, {i32}};
    c[kWeaponData] = {"WeaponData", kLibrary,
                      {"CurrentLightWeapon", "CurrentHeavyWeapon", "CurrentRangedWeapon", "m_Weapons"},
                      {i32, i32, i32, cls("WeaponCategoriesData[]")}};
    c[kWeaponCategoriesData] = {"WeaponCategoriesData", kLibrary, {"Weapon"}, {cls("WeaponSelectionData[]")}};
    c[kWeaponSelectionData] = {"WeaponSelectionData", kLibrary, {"Name", "unlock"}, {str, boolean}};
    c[kEpisodeData] = {"EpisodeData", kLibrary, {"EpisodeTotalLevel", "Unlock", "m_LevelData"},
                       {i32, boolean, cls("LevelData[]")}};
    c[kLevelData] = {"LevelData", kLibrary, {"LevelSceneName", "Unlock"}, {str, boolean}};
    return c;
  }();
  return classes;
}

// ---------------------------------------------------------------- GameData to graph

class Builder {
 public:
  Builder() { g_.classes = SaveClasses(); }

  // Child records are added while the argument list is evaluated, so the root comes last. With
  // empty weapon and episode lists the player is object 0, the character 1, the weapon array 2,
  // the weapon record 3, the episode array 4 and the root 5. The graph is moved out, so a Builder
  // serves for one call.
  Graph Take(const GameData& d) {
    g_.root = Class(kGameData, {Of(d.m_PlayerData), Of(d.m_CharacterData), Of(d.m_WeaponData),
                                Value::Int32(d.CurrentEpisode), Value::Int32(d.CurrentLevel),
                                List(kEpisodeData, d.m_EpisodeData)});
    return std::move(g_);
  }

 private:
  // Callers get an index, not a pointer, because a later push_back may move the objects to new
  // storage.
  int32_t Add(Object o) {
    g_.objects.push_back(std::move(o));
    return static_cast<int32_t>(g_.objects.size() - 1);
  }
  int32_t Class(ClassId id, std::vector<Value> values) {
    Object o;
    o.classIndex = id;
    o.values = std::move(values);
    return Add(std::move(o));
  }
  template <typename T>
  Value List(ClassId element, const std::vector<T>& items) {
    // An empty vector becomes an array of length 0, not a null reference. The items are added to
    // the graph before the array that refers to them.
    Object o;
    o.isArray = true;
    // The element type is the bare class name, while the member declaring the array in SaveClasses
    // carries the name with "[]".
    o.element = TypeRef::Class(SaveClasses()[element].name, kLibrary);
    o.lengths = {static_cast<int32_t>(items.size())};
    for (const T& item : items) o.values.push_back(Of(item));
    return Value::Ref(Add(std::move(o)));
  }

  Value Of(const PlayerData& d) { return Value::Ref(Class(kPlayerData, {Value::Int32(d.PlayerCoins)})); }
  Value Of(const CharacterData& d) { return Value::Ref(Class(kCharacterData, {Value::Int32(d.CurrentCharacter)})); }
  Value Of(const WeaponData& d) {
    return Value::Ref(Class(kWeaponData, {Value::Int32(d.CurrentLightWeapon), Value::Int32(d.CurrentHeavyWeapon),
                                          Value::Int32(d.CurrentRangedWeapon), List(kWeaponCategoriesData, d.m_Weapons)}));
  }
  Value Of(const WeaponCategoriesData& d) {
    return Value::Ref(Class(kWeaponCategoriesData, {List(kWeaponSelectionData, d.Weapon)}));
  }
  Value Of(const WeaponSelectionData& d) {
    return Value::Ref(Class(kWeaponSelectionData, {Value::Str(d.Name), Value::Boolean(d.unlock)}));
  }
  Value Of(const EpisodeData& d) {
    return Value::Ref(Class(kEpisodeData, {Value::Int32(d.EpisodeTotalLevel), Value::Boolean(d.Unlock),
                                           List(kLevelData, d.m_LevelData)}));
  }
  Value Of(const LevelData& d) {
    return Value::Ref(Class(kLevelData, {Value::Str(d.LevelSceneName), Value::Boolean(d.Unlock)}));
  }

  Graph g_;
};

// ---------------------------------------------------------------- graph to GameData

// Where a value sits in the tree, spelled out only for an error message.
struct Path {
  // Points to a Path in a calling function's frame, so a Path must not be kept after the call that
  // built it returns.
  const Path* parent;
  std::string_view member;  // or empty for an array item
  size_t index = 0;

  // Builds the text from the root down, for example "GameData.m_EpisodeData[1].Unlock": the item
  // with index 1 adds the brackets and the member adds the dot.
  std::string Text() const {
    std::string head = parent ? parent->Text() : std::string();
    if (member.empty()) return head + "[" + std::to_string(index) + "]";
    return head.empty() ? std::string(member) : head + "." + std::string(member);
  }
};

// Maps by member name, so members may come in any order and unknown extra
// members are ignored, as .NET tolerates added fields. A member that is
// missing is an error; a null one keeps the record's default.
class Mapper {
 public:
  explicit Mapper(const Graph& g) : g_(g) {}

  // On failure the reason is in error() and `out` may be partly filled, so the caller has to
  // discard it.
  bool Run(GameData* out) {
    const Object& root = g_.objects[static_cast<size_t>(g_.root)];
    const ClassInfo* info = g_.ClassOf(root);
    if (!info) return Fail("the root is an array, not a GameData");
    if (info->name != "GameData") return Fail("the root is a " + info->name + ", not a GameData");
    return Read(root, out, Path{nullptr, "GameData"});
  }

  const std::string& error() const { return error_; }

 private:
  // Returns false so that a check can report and leave in one statement, and the && chains in the
  // Read overloads stop at the first problem.
  bool Fail(std::string what) {
    error_ = std::move(what);
    return false;
  }

  // The tree holds its own copy of every record and string a reference
  // shares, so a small file that refers to one big record many times would
  // expand without end; past the limit it is refused.
  static constexpr size_t kRecordCost = 64;
  bool Spend(size_t bytes, const Path& at) {
    // spent_ stays within the limit, so the subtraction cannot wrap, whereas adding an enormous
    // size to spent_ could overflow and slip past the test.
    if (bytes <= SaveLoadData::kMaxTreeBytes - spent_) {
      spent_ += bytes;
      return true;
    }
    return Fail("the save tree would expand past " + std::to_string(SaveLoadData::kMaxTreeBytes >> 20) +
                " MiB at " + at.Text() + " (records shared too often)");
  }

  std::string Describe(const Value& v) const {
    switch (v.kind) {
      case Value::Kind::Null: return "null";
      case Value::Kind::String: return "a string";
      case Value::Kind::Primitive: {
        static const char* const kNames[] = {"?",     "Boolean", "Byte",     "Char",     "?",      "Decimal", "Double",
                                             "Int16", "Int32",   "Int64",    "SByte",    "Single", "TimeSpan", "DateTime",
                                             "UInt16", "UInt32", "UInt64"};
        // The primitive's numeric value indexes the name table. Entries 8 and 9, Int32 and Int64,
        // take "an"; a value beyond the table is reported as "an ?".
        auto t = static_cast<size_t>(v.primitive);
        return std::string(t < std::size(kNames) && t != 8 && t != 9 ? "a " : "an ") +
               (t < std::size(kNames) ? kNames[t] : "?");
      }
      case Value::Kind::Object: {
        const Object& o = g_.objects[static_cast<size_t>(v.object)];
        return o.isArray ? "an array" : "a " + g_.ClassOf(o)->name;
      }
    }
    return "?";
  }

  // Relies on values running parallel to the class's memberNames. A null result means that the
  // error has already been recorded.
  const Value* Member(const Object& o, std::string_view name, const Path& path) {
    const ClassInfo& info = *g_.ClassOf(o);
    for (size_t i = 0; i < info.memberNames.size(); ++i)
      if (info.memberNames[i] == name) return &o.values[i];
    Fail(path.Text() + " has no member " + std::string(name));
    return nullptr;
  }

  // Produces messages such as "GameData.CurrentLevel is a string, not an Int32".
  bool WrongType(const Path& at, const Value& v, std::string_view wanted) {
    return Fail(at.Text() + " is " + Describe(v) + ", not " + std::string(wanted));
  }

  bool Int(const Object& o, std::string_view name, const Path& path, int* out) {
    const Value* v = Member(o, name, path);
    if (!v) return false;
    // Success without a write: `out` keeps whatever the record was constructed with. Bool and Str
    // treat null in the same way.
    if (v->kind == Value::Kind::Null) return true;
    if (!v->Is(PrimitiveType::Int32)) return WrongType(Path{&path, name}, *v, "an Int32");
    *out = v->AsInt32();
    return true;
  }

  bool Bool(const Object& o, std::string_view name, const Path& path, bool* out) {
    const Value* v = Member(o, name, path);
    if (!v) return false;
    if (v->kind == Value::Kind::Null) return true;
    if (!v->Is(PrimitiveType::Boolean)) return WrongType(Path{&path, name}, *v, "a Boolean");
    *out = v->AsBoolean();
    return true;
  }

  bool Str(const Object& o, std::string_view name, const Path& path, std::string* out) {
    const Value* v = Member(o, name, path);
    if (!v) return false;
    if (v->kind == Value::Kind::Null) return true;
    if (v->kind != Value::Kind::String) return WrongType(Path{&path, name}, *v, "a string");
    // The length is charged before copying, and again for each reference to a shared string, since
    // each record receives its own copy.
    if (!Spend(v->text.size(), path)) return false;
    *out = v->text;
    return true;
  }

  // The instance `v` refers to, or null for a null value.
  bool Instance(const Value& v, std::string_view cls, const Path& path, const Object** out) {
    *out = nullptr;
    if (v.kind == Value::Kind::Null) return true;
    if (v.kind == Value::Kind::Object) {
      const Object& o = g_.objects[static_cast<size_t>(v.object)];
      if (!o.isArray && g_.ClassOf(o)->name == cls) {
        // The cost is charged per reference, not per distinct object: ten references to one record
        // cost 640 bytes.
        if (!Spend(kRecordCost, path)) return false;
        *out = &o;
        return true;
      }
    }
    return WrongType(path, v, "a " + std::string(cls));
  }

  template <typename T>
  bool Sub(const Object& o, std::string_view name, std::string_view cls, const Path& path, T* out) {
    const Value* v = Member(o, name, path);
    if (!v) return false;
    Path at{&path, name};
    const Object* c;
    if (!Instance(*v, cls, at, &c)) return false;
    // A null reference leaves `out` at its defaults and counts as success; otherwise the type of
    // `out` selects the matching Read overload.
    return !c || Read(*c, out, at);
  }

  template <typename T>
  bool List(const Object& o, std::string_view name, std::string_view cls, const Path& path, std::vector<T>* out) {
    const Value* v = Member(o, name, path);
    if (!v) return false;
    Path at{&path, name};
    // Clearing comes before the null test, so a null array gives an empty list and not the
    // record's default contents.
    out->clear();
    if (v->kind == Value::Kind::Null) return true;
    const Object* a = v->kind == Value::Kind::Object ? &g_.objects[static_cast<size_t>(v->object)] : nullptr;
    if (!a || !a->isArray) return WrongType(at, *v, "an array");
    if (a->lengths.size() != 1) return Fail(at.Text() + " is an array of rank " + std::to_string(a->lengths.size()));
    // The whole array is charged before resize, so an excessive element count is refused before
    // memory is allocated for it.
    if (!Spend(a->values.size() * sizeof(T), at)) return false;
    out->resize(a->values.size());
    for (size_t i = 0; i < a->values.size(); ++i) {
      Path item{&at, {}, i};
      const Object* c;
      if (!Instance(a->values[i], cls, item, &c)) return false;
      // A null item stays a default-constructed element, which keeps later items at their original
      // indexes.
      if (c && !Read(*c, &(*out)[i], item)) return false;
    }
    return true;
  }

  // These overloads recurse through Sub and List until they reach plain values. The names passed
  // here must match SaveClasses, or files written by Builder would fail to load.
  bool Read(const Object& o, PlayerData* d, const Path& p) { return Int(o, "PlayerCoins", p, &d->PlayerCoins); }
  bool Read(const Object& o, CharacterData* d, const Path& p) {
    return Int(o, "CurrentCharacter", p, &d->CurrentCharacter);
  }
  bool Read(const Object& o, WeaponSelectionData* d, const Path& p) {
    return Str(o, "Name", p, &d->Name) && Bool(o, "unlock", p, &d->unlock);
  }
  bool Read(const Object& o, WeaponCategoriesData* d, const Path& p) {
    return List(o, "Weapon", "WeaponSelectionData", p, &d->Weapon);
  }
  bool Read(const Object& o, WeaponData* d, const Path& p) {
    return Int(o, "CurrentLightWeapon", p, &d->CurrentLightWeapon) &&
           Int(o, "CurrentHeavyWeapon", p, &d->CurrentHeavyWeapon) &&
           Int(o, "CurrentRangedWeapon", p, &d->CurrentRangedWeapon) &&
           List(o, "m_Weapons", "WeaponCategoriesData", p, &d->m_Weapons);
  }
  bool Read(const Object& o, LevelData* d, const Path& p) {
    return Str(o, "LevelSceneName", p, &d->LevelSceneName) && Bool(o, "Unlock", p, &d->Unlock);
  }
  bool Read(const Object& o, EpisodeData* d, const Path& p) {
    return Int(o, "EpisodeTotalLevel", p, &d->EpisodeTotalLevel) && Bool(o, "Unlock", p, &d->Unlock) &&
           List(o, "m_LevelData", "LevelData", p, &d->m_LevelData);
  }
  bool Read(const Object& o, GameData* d, const Path& p) {
    return Sub(o, "m_PlayerData", "PlayerData", p, &d->m_PlayerData) &&
           Sub(o, "m_CharacterData", "CharacterData", p, &d->m_CharacterData) &&
           Sub(o, "m_WeaponData", "WeaponData", p, &d->m_WeaponData) && Int(o, "CurrentEpisode", p, &d->CurrentEpisode) &&
           Int(o, "CurrentLevel", p, &d->CurrentLevel) && List(o, "m_EpisodeData", "EpisodeData", p, &d->m_EpisodeData);
  }

  const Graph& g_;
  std::string error_;
  // Running total for one whole mapping, so many small lists count together against the limit.
  size_t spent_ = 0;
};

// ---------------------------------------------------------------- JSON

class Json {
 public:
  // Pushing a flag also deepens the indentation, because NewLine derives the depth from the number
  // of open containers.
  void Open(char c) {
    out_.push_back(c);
    first_.push_back(true);
  }
  void Close(char c) {
    bool empty = first_.back();
    // The flag is popped before the line break so that the closing bracket lines up with its
    // parent's level. An empty container skips the break and prints as "{}" or "[]".
    first_.pop_back();
    if (!empty) NewLine();
    out_.push_back(c);
  }
  // Before each key or array item.
  void Next() {
    // The comma goes before an item, not after it, so the last one has no trailing comma. At least
    // one container must be open.
    if (!first_.back()) out_.push_back(',');
    first_.back() = false;
    NewLine();
  }
  void Key(std::string_view k) {
    // Key already handles the comma and line break, so the value after it must be written without
    // another Next.
    Next();
    String(k);
    out_.append(": ");
  }
  void Int(int v) { out_.append(std::to_string(v)); }
  void Bool(bool v) { out_.append(v ? "true" : "false"); }
  void String(std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    out_.push_back('"');
    for (size_t i = 0; i < s.size(); ++i) {
      auto c = static_cast<unsigned char>(s[i]);
      switch (c) {
        case '"': out_.append("\\\""); continue;
        case '\\': out_.append("\\\\"); continue;
        case '\b': out_.append("\\b"); continue;
        case '\f': out_.append("\\f"); continue;
        case '\n': out_.append("\\n"); continue;
        case '\r': out_.append("\\r"); continue;
        case '\t': out_.append("\\t"); continue;
        default: break;
      }
      if (c < 0x20) {
        out_.append("\\u00");
        out_.push_back(kHex[c >> 4]);
        out_.push_back(kHex[c & 15]);
      } else if (c < 0x80) {
        out_.push_back(static_cast<char>(c));
      } else {
        // A valid sequence is copied whole and i skips its remaining bytes. An invalid byte yields
        // one replacement character, and scanning resumes at the very next byte.
        size_t len = Utf8Length(s.substr(i));
        // Bytes that are not UTF-8 would make the whole document unreadable.
        if (len == 0) out_.append("\\ufffd");
        else out_.append(s.substr(i, len)), i += len - 1;
      }
    }
    out_.push_back('"');
  }
  std::string Take() { return std::move(out_); }

 private:
  void NewLine() {
    out_.push_back('\n');
    out_.append(2 * first_.size(), ' ');
  }
  // Length of the well-formed UTF-8 sequence at the start of `s`, or 0.
  static size_t Utf8Length(std::string_view s) {
    auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    // The lead byte fixes the length: 0xE2, for instance, announces three bytes. Continuation
    // bytes and the leads 0xC0, 0xC1 and above 0xF4 cannot begin a sequence and give 0. The caller
    // must pass a non-empty view.
    size_t len = b(0) >= 0xC2 && b(0) <= 0xDF ? 2 : b(0) >= 0xE0 && b(0) <= 0xEF ? 3 : b(0) >= 0xF0 && b(0) <= 0xF4 ? 4 : 0;
    if (len == 0 || s.size() < len) return 0;
    for (size_t i = 1; i < len; ++i)
      if ((b(i) & 0xC0) != 0x80) return 0;
    if ((b(0) == 0xE0 && b(1) < 0xA0) || (b(0) == 0xED && b(1) >= 0xA0) || (b(0) == 0xF0 && b(1) < 0x90) ||
        (b(0) == 0xF4 && b(1) >= 0x90))
      return 0;  // overlong, surrogate or past U+10FFFF
    return len;
  }

  std::string out_;
  // One entry per open container, true until its first item has been written.
  std::vector<bool> first_;
};

// The record tree as the registry describes it: keys in field order.
void Emit(Json& j, const engine::Value& v) {
  switch (v.kind()) {
    case engine::Value::Kind::Map:
      j.Open('{');
      for (const auto& [key, item] : v.asMap()) {
        // Map entries use Key alone, while array items below need an explicit Next because they
        // have no key to separate them.
        j.Key(key);
        Emit(j, item);
      }
      j.Close('}');
      break;
    case engine::Value::Kind::Array:
      j.Open('[');
      for (const engine::Value& item : v.asArray()) {
        j.Next();
        Emit(j, item);
      }
      j.Close(']');
      break;
    case engine::Value::Kind::Bool: j.Bool(v.asBool()); break;
    case engine::Value::Kind::String: j.String(v.asString()); break;
    default: j.Int(static_cast<int>(v.asInt())); break;  // the records hold only 32-bit integers besides
  }
}

// What the save code keeps for one run of the game (one engine): whether the
// file is held, and the file itself when there is no data folder.
struct RunState {
  explicit RunState(uint64_t r = 0) : run(r) {}
  // The engine run this state belongs to; State compares it with the current run.
  uint64_t run;
  bool held = false;
  bool heldLogged = false;
  std::string heldWhy;
  // The encoded save when there is no data folder; empty until the first save, and again after
  // undecodable bytes are dropped.
  std::optional<std::string> memory;
};

std::string& DataDirectory() {
  static std::string dir;
  return dir;
}

RunState& State() {
  static RunState s(engine::Engine::RunId());
  // A new engine run in the same process begins without the previous run's hold or in-memory save.
  if (s.run != engine::Engine::RunId()) s = RunState(engine::Engine::RunId());
  return s;
}

// The data folder, or empty when the save lives in memory.
std::string Folder() {
  // A running engine's device path takes precedence; the directory given to SetDataDirectory
  // counts only while there is no engine.
  if (engine::Engine* e = engine::Engine::CurrentOrNull()) return e->device().persistentDataPath();
  return DataDirectory();
}

// Kept for a person to look at; the next save must not destroy it. Returns
// the log line's tail.
std::string SetAside(const std::string& path) {
  // An empty result means failure, and errno must be read before another call can change it.
  std::string aside = engine::KeepAside(path);
  if (!aside.empty()) return "; kept as " + aside;
  return "; could not keep it aside: " + engine::fsops::ErrnoText(errno);
}

}  // namespace

void SaveLoadData::SetDataDirectory(std::string dir) {
  DataDirectory() = std::move(dir);
  // Changing the directory also drops the hold and the in-memory save, which belonged to the
  // former location.
  State() = RunState(engine::Engine::RunId());
}

std::string SaveLoadData::FilePath() {
  // Without a folder the result is just a label for messages, so code that touches the disk has to
  // test Folder() first.
  std::string dir = Folder();
  // The running game's data folder ("the application's persistent data path").
  return (dir.empty() ? std::string("(in memory)") : dir) + "/" + fileName;
}

bool SaveLoadData::FileCheck() {
  if (Folder().empty()) return State().memory.has_value();
  struct stat st;
  // A directory or device under the save's name counts as no file; a link to a regular file is
  // accepted.
  return ::stat(FilePath().c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// False means that the stored copy is still the old one. DataManager::SaveAndLoad depends on this
// to avoid reloading stale data over its change.
bool SaveLoadData::SaveData(const GameData& data) {
  RunState& state = State();
  if (state.held) {
    engine::Log::Warning("Not saved: " + FilePath() + " could not be read at start (" + state.heldWhy +
                         "), so it is left as it was for this run");
    return false;
  }
  std::string dir = Folder();
  if (dir.empty()) {
    state.memory = Encode(data);
    return true;
  }
  std::error_code ec;
  // The error code is not examined; if the folder is still missing, the write below fails and its
  // result reaches the caller.
  std::filesystem::create_directories(dir, ec);
  return engine::WriteFileAtomic(FilePath(), Encode(data));
}

// The returns that set no status rely on a fresh Outcome standing for Missing, as LoadData does
// too.
SaveLoadData::Outcome SaveLoadData::Read() {
  Outcome r;
  std::string path = FilePath();
  std::optional<std::string> bytes;
  if (Folder().empty()) {
    bytes = State().memory;
    if (!bytes) {
      r.why = "No File Found";
      return r;
    }
  } else {
    // A failed read says nothing about the file's content: a network file
    // system's hiccup or a busy device may pass. Three tries, 0.1 s at most.
    for (int attempt = 0;; ++attempt) {
      bytes = engine::ReadWholeFile(path, kMaxFileBytes);
      if (bytes) break;
      // errno is copied at once because building strings and logging may overwrite it.
      int err = errno;
      if (err == ENOENT) {
        r.why = "No File Found";
        return r;
      }
      if (err == EFBIG) {
        r.status = Status::Damaged;
        r.why = "larger than the " + std::to_string(kMaxFileBytes >> 20) + " MiB a save file may have";
        engine::Log::Error(path + " is not a save file (" + r.why + ")" + SetAside(path));
        return r;
      }
      // EINVAL is not retried. Other errors wait 30 ms after the first try and 60 ms after the
      // second; the third failure gives up, leaving the file in place as Unreadable.
      if (err == EINVAL || attempt == 2) {
        r.status = Status::Unreadable;
        r.why = "cannot read " + path + ": " + engine::ReadErrorText(err);
        return r;
      }
      ::usleep(static_cast<useconds_t>(attempt + 1) * 30000);
    }
  }
  r.data = Decode(*bytes, &r.why);
  if (r.data) {
    r.status = Status::Loaded;
    return r;
  }
  r.status = Status::Damaged;
  if (Folder().empty()) {
    // Dropping the bytes makes the next read report Missing instead of failing on the same data
    // again.
    State().memory.reset();
    engine::Log::Error(path + " is not a save file (" + r.why + ")");
  } else {
    engine::Log::Error(path + " is not a save file (" + r.why + ")" + SetAside(path));
  }
  return r;
}

std::optional<GameData> SaveLoadData::LoadData() { return LoadData(nullptr); }

std::optional<GameData> SaveLoadData::LoadData(std::string* whyNot) {
  // The check comes first, so a path that is not a regular file is reported as missing without
  // being opened.
  Outcome r = FileCheck() ? Read() : Outcome{};
  // A Damaged result is not logged here because Read has already done so.
  if (r.status == Status::Missing) {
    engine::Log::Error("No File Found");
    r.why = "No File Found";
  } else if (r.status == Status::Unreadable) {
    engine::Log::Error(r.why);
  }
  if (whyNot && !r.data) *whyNot = std::move(r.why);
  return std::move(r.data);
}

void SaveLoadData::HoldFile(std::string why) {
  // From here on SaveData refuses to write until the run changes or SetDataDirectory resets the
  // state.
  State().held = true;
  State().heldWhy = std::move(why);
}

bool SaveLoadData::held() { return State().held; }

void SaveLoadData::RemoveLeftovers() {
  // In-memory saves create no temporary files, so there is nothing to look for.
  if (Folder().empty()) return;
  if (int n = engine::RemoveStaleTemps(FilePath()))
    engine::Log::Warning("Removed " + std::to_string(n) + " unfinished temporary file" + (n == 1 ? "" : "s") +
                         " of " + FilePath() + " (a write that never completed; the file itself is whole)");
}

std::string SaveLoadData::Encode(const GameData& data) { return engine::nrbf::Write(Builder().Take(data)); }

std::optional<GameData> SaveLoadData::Decode(std::string_view bytes, std::string* whyNot) {
  Graph g;
  if (!engine::nrbf::Read(bytes, SaveClasses(), &g, whyNot)) return std::nullopt;
  Mapper m(g);
  // The tree is filled locally and returned only on full success, so a half-mapped one does not
  // reach the caller.
  GameData d;
  if (!m.Run(&d)) {
    if (whyNot) *whyNot = m.error();
    return std::nullopt;
  }
  return d;
}

std::string SaveTreeToJson(const GameData& d) {
  Json j;
  // The codec's description supplies the keys and their order here, independently of the
  // SaveClasses table.
  Emit(j, engine::Codec<GameData>::Write(d));
  return j.Take();
}

int SaveNewCommand(const std::string& file, std::ostream& out, std::ostream& err) {
  // Replacing a regular file is the point; a device node, FIFO, folder or
  // link at the path is someone else's and stays.
  struct stat st;
  // lstat examines a link itself, not its target, so a link is refused even when it points to a
  // regular file. A path that does not exist yet passes through the ENOENT test below.
  if (::lstat(file.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      err << "save new: " << file << " is not a regular file; it is left as it is\n";
      return 1;
    }
  } else if (errno != ENOENT) {
    err << "save new: cannot write " << file << ": " << engine::fsops::ErrnoText(errno) << "\n";
    return 1;
  }
  engine::LogCapture log;  // the failure's cause goes to the user, not only to the log
  if (!engine::WriteFileAtomic(file, SaveLoadData::Encode(MakeDefaultGameData()))) {
    // The last captured log line serves as the cause; the general message stands in when nothing
    // was logged.
    auto texts = log.texts();
    err << "save new: " << (texts.empty() ? "could not write " + file : texts.back()) << "\n";
    return 1;
  }
  out << "save new: wrote the default save to " << file << "\n";
  return 0;
}

int SaveShowCommand(const std::string& file, std::ostream& out, std::ostream& err) {
  // Unlike SaveLoadData::Read, this makes a single attempt and does not set a bad file aside, so
  // showing a save leaves it where it is.
  auto bytes = engine::ReadWholeFile(file, SaveLoadData::kMaxFileBytes);
  if (!bytes) {
    if (errno == EFBIG)
      err << "save show: " << file << " is not a save file: larger than the "
          << (SaveLoadData::kMaxFileBytes >> 20) << " MiB a save file may have\n";
    else
      err << "save show: cannot read " << file << ": " << engine::ReadErrorText(errno) << "\n";
    return 1;
  }
  std::string why;
  auto data = SaveLoadData::Decode(*bytes, &why);
  if (!data) {
    err << "save show: " << file << " is not a save file: " << why << "\n";
    return 1;
  }
  out << SaveTreeToJson(*data) << "\n";
  return 0;
}
