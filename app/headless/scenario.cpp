/*
 * Turns a scenario, a script with one command per line, into checked commands and runs them
 * against the engine. ParseText splits a line into tokens, finds its shape in kCommands and
 * applies that shape's check, which lets the handlers convert arguments without testing them
 * again. Run then calls the handlers in file order through a RunContext, and a nonzero code ends
 * the run. The frame time and the log cursor live in the Scenario and carry over from one command
 * to the next. Checks judge the text alone; objects, types and fields are looked up when a command
 * runs, as scenes may have changed by then.
 */
#include "headless/scenario.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <thread>

#include "headless/numbers.h"
#include "platform/assets/asset.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/load_context.h"
#include "platform/core/scene_manager.h"
#include "platform/core/type_builder.h"
#include "platform/input/virtual_input.h"
#include "platform/persist/prefs_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace headless {

using engine::Value;

// ---------------------------------------------------------------- reading the file

namespace {

// The result says whether s is a boolean at all; the value goes to out, which stays untouched for
// other text. The spelling is exact, so "True" is refused.
bool ParseBool(const std::string& s, bool* out) {
  if (s == "true") return *out = true, true;
  if (s == "false") return *out = false, true;
  return false;
}

// Splits a line into tokens; `#` at the start of a token starts a comment.
bool Tokenize(const std::string& line, std::vector<Token>& out, std::string& err) {
  size_t i = 0, n = line.size();
  while (i < n) {
    if (std::isspace(static_cast<unsigned char>(line[i]))) {
      ++i;
      continue;
    }
    // Tested at the start of a token, so the # in Menu/Play#Button stays part of the word.
    if (line[i] == '#') break;
    if (line[i] == '"') {
      std::string s;
      ++i;
      bool closed = false;
      while (i < n) {
        char c = line[i++];
        // A backslash escapes a quote or another backslash; before other characters it is kept, so
        // \n stays two characters.
        if (c == '\\' && i < n && (line[i] == '"' || line[i] == '\\')) {
          s += line[i++];
        } else if (c == '"') {
          closed = true;
          break;
        } else {
          s += c;
        }
      }
      if (!closed) {
        err = "unterminated string";
        return false;
      }
      // No space is needed after the closing quote: "a"b gives a String a and then a Word b.
      out.push_back({Token::String, s});
      continue;
    }
    if (line[i] == '[') {
      size_t close = line.find(']', i);
      if (close == std::string::npos) {
        err = "unterminated vector";
        return false;
      }
      // The token keeps its brackets, which ParseVector strips by position. It ends at the first
      // ], so spaces may stand inside but vectors do not nest.
      out.push_back({Token::Vector, line.substr(i, close - i + 1)});
      i = close + 1;
      continue;
    }
    size_t start = i;
    while (i < n && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    out.push_back({Token::Word, line.substr(start, i - start)});
  }
  return true;
}

// Needs the text with its brackets and appends to out, so callers pass an empty vector. "[1,
// -2.5]" gives 1 and -2.5; "[]" and "[1,,2]" are refused. After a false result out may hold the
// parts read before the bad one.
bool ParseVector(const std::string& text, std::vector<double>& out) {
  std::string inner = text.substr(1, text.size() - 2);
  std::stringstream ss(inner);
  std::string part;
  while (std::getline(ss, part, ',')) {
    size_t a = part.find_first_not_of(" \t"), b = part.find_last_not_of(" \t");
    if (a == std::string::npos) return false;
    std::optional<double> d = ParseReal(std::string_view(part).substr(a, b - a + 1));
    if (!d) return false;
    out.push_back(*d);
  }
  return !out.empty();
}

}  // namespace

// Handed from check to check through one file, so that a run line is judged by the dt line above
// it.
struct CheckState {
  double dt = 1.0 / 60.0;  // the frame delta as of this line
};

namespace {

// ---------------------------------------------------------------- checks before the first frame

bool Refuse(std::string& why, std::string msg) {
  // Returns false so that a check can end in "condition || Refuse(...)", which builds the message
  // when the condition fails.
  why = std::move(msg);
  return false;
}

// A quoted "5" is a String token and yields nothing here, so quoting a number makes it text.
std::optional<double> Real(const Token& t) { return t.kind == Token::Word ? ParseReal(t.text) : std::nullopt; }

// Reads args[i] without a bounds test: ParseText compares the argument count with the shape before
// it calls a check.
bool NumberAt(const Command& c, size_t i, const char* what, std::string& why) {
  return Real(c.args[i]) || Refuse(why, std::string("expected ") + what + ", found " + c.args[i].text);
}

// A number that a float holds (axis values, float preferences).
bool FloatAt(const Command& c, size_t i, std::string& why) {
  if (!NumberAt(c, i, "a number", why)) return false;
  return FitsFloat(*Real(c.args[i])) || Refuse(why, c.args[i].text + " is out of range for a float");
}

// The parsed value is dropped, as the handlers compare the text with "true" themselves.
bool BoolAt(const Command& c, size_t i, std::string& why) {
  bool b;
  return (c.args[i].kind == Token::Word && ParseBool(c.args[i].text, &b)) ||
         Refuse(why, "expected true or false, found " + c.args[i].text);
}

bool StringAt(const Command& c, size_t i, std::string& why) {
  return c.args[i].kind == Token::String || Refuse(why, "expected a quoted text, found " + c.args[i].text);
}

// Left out, the tolerance passes, and Tolerance later supplies its default. A negative one is
// refused because no distance could be within it.
bool OptionalToleranceAt(const Command& c, size_t i, std::string& why) {
  if (c.args.size() <= i) return true;
  std::optional<double> t = Real(c.args[i]);
  return (t && *t >= 0) || Refuse(why, "expected a tolerance of 0 or more, found " + c.args[i].text);
}

// Asks for the # alone; whether the object and the type exist is left to Resolve.
bool ComponentPathAt(const Command& c, size_t i, std::string& why) {
  return c.args[i].text.find('#') != std::string::npos || Refuse(why, c.name + " needs PATH#Type");
}

// A value as `expect field` and `set` take it; only vectors have a form to get wrong.
bool FieldValueAt(const Command& c, size_t i, std::string& why) {
  std::vector<double> parts;
  if (c.args[i].kind == Token::Vector && !ParseVector(c.args[i].text, parts))
    return Refuse(why, "bad vector " + c.args[i].text);
  return true;
}

// The range test is what lets RunPrefsInt cast to int: 2147483647 passes and 2147483648 is
// refused.
bool CheckPrefsInt(const Command& c, CheckState&, std::string& why) {
  std::optional<int64_t> v = ParseWhole(c.args[1].text);
  return (c.args[1].kind == Token::Word && v && FitsInt32(*v)) ||
         Refuse(why, "expected a 32-bit integer, found " + c.args[1].text);
}

// Argument 0 is a key or an axis name, so the number is argument 1. The unused CheckState is there
// to match the signature that kCommands expects.
bool CheckFloatArg(const Command& c, CheckState&, std::string& why) { return FloatAt(c, 1, why); }
bool CheckStringArg(const Command& c, CheckState&, std::string& why) { return StringAt(c, 1, why); }
bool CheckFirstString(const Command& c, CheckState&, std::string& why) { return StringAt(c, 0, why); }
bool CheckFirstBool(const Command& c, CheckState&, std::string& why) { return BoolAt(c, 0, why); }
bool CheckSecondBool(const Command& c, CheckState&, std::string& why) { return BoolAt(c, 1, why); }

// Stores the accepted value in st for the lines that follow. Zero is refused because FramesFor
// divides by the frame time.
bool CheckDt(const Command& c, CheckState& st, std::string& why) {
  std::optional<double> d = Real(c.args[0]);
  if (!d || *d <= 0) return Refuse(why, "expected a frame time above 0 seconds, found " + c.args[0].text);
  st.dt = *d;
  return true;
}

// ParseWhole takes digits with an optional sign, so "1.5" and "1e3" are refused, while 0 passes
// and steps nothing.
bool CheckStep(const Command& c, CheckState&, std::string& why) {
  std::optional<int64_t> n = c.args[0].kind == Token::Word ? ParseWhole(c.args[0].text) : std::nullopt;
  return (n && *n >= 0) || Refuse(why, "expected a frame count, found " + c.args[0].text);
}

bool CheckRun(const Command& c, CheckState& st, std::string& why) {
  std::optional<double> s = Real(c.args[0]);
  if (!s || *s < 0) return Refuse(why, "expected seconds, 0 or more, found " + c.args[0].text);
  // The || tests whether the optional holds a count, not the count itself, so "run 0" passes with
  // its 0 frames.
  return FramesFor(*s, st.dt) ||
         Refuse(why, c.args[0].text + " s at a frame time of " + Value(st.dt).ToString() + " s is too many frames");
}

// Arguments 0 and 1 are the target and the operation, which RunCall looks up. From index 2 on,
// quoted texts, booleans, numbers and @PATH pass; vectors, null and bare names are refused here,
// although ToValue can convert them for set.
bool CheckCall(const Command& c, CheckState&, std::string& why) {
  for (size_t i = 2; i < c.args.size(); ++i) {
    const Token& t = c.args[i];
    bool b;
    if (t.kind == Token::String) continue;
    if (t.kind == Token::Word && (ParseBool(t.text, &b) || Real(t) || (t.text.size() > 1 && t.text[0] == '@'))) continue;
    return Refuse(why, "invalid argument " + t.text);
  }
  return true;
}

// The arguments are component path, field name, wanted value and optional tolerance. The name is
// not checked, since the type that would have it is found later, by Resolve. The && chain stops at
// the first refusal, so why holds that message.
bool CheckExpectField(const Command& c, CheckState&, std::string& why) {
  return ComponentPathAt(c, 0, why) && FieldValueAt(c, 2, why) && OptionalToleranceAt(c, 3, why);
}

bool CheckExpectNumber(const Command& c, CheckState&, std::string& why) {
  return NumberAt(c, 1, "a number", why) && OptionalToleranceAt(c, 2, why);
}

bool CheckExpectPrefs(const Command& c, CheckState&, std::string& why) {
  if (c.args[1].kind != Token::String && !Real(c.args[1]))
    return Refuse(why, "expected a number or a quoted text, found " + c.args[1].text);
  return OptionalToleranceAt(c, 2, why);
}

bool CheckExpectTimescale(const Command& c, CheckState&, std::string& why) { return NumberAt(c, 0, "a number", why); }

bool CheckSet(const Command& c, CheckState&, std::string& why) {
  return ComponentPathAt(c, 0, why) && FieldValueAt(c, 2, why);
}

bool CheckNetworkIdle(const Command& c, CheckState&, std::string& why) {
  std::optional<double> s = Real(c.args[0]);
  return (s && *s >= 0) || Refuse(why, "expected seconds, 0 or more, found " + c.args[0].text);
}

}  // namespace

// ---------------------------------------------------------------- running

namespace {

// What Resolve found. For a plain PATH comp stays null and type is that of GameObject. self()
// reads type, so it may be called only after Resolve has succeeded.
struct Target {
  engine::GameObject* go = nullptr;
  engine::Component* comp = nullptr;
  const engine::TypeInfo* type = nullptr;
  // The cast gives both branches the common type engine::Object*, from which fromObject makes the
  // pointer that fields and operations are applied to.
  void* self() const { return type->fromObject(comp ? static_cast<engine::Object*>(comp) : go); }
};

}  // namespace

// Lives for one Scenario::Run and refers to objects it does not own, which must outlive it.
// Lookups leave their message in why rather than print it; the handler passes it to Fail together
// with its command.
struct RunContext {
  engine::Engine& e;
  const engine::LogCapture& log;
  std::ostream& out;
  Scenario& s;
  std::string why;  // what the last failed lookup found

  // Returns 1 so that a handler can end with "return ctx.Fail(...)". The flush by endl gets the
  // message out before the run stops.
  int Fail(const Command& c, const std::string& found) {
    out << "line " << c.line << ": " << c.source << ": " << found << std::endl;
    return 1;
  }

  // step, run and network-idle make their frames here, so afterStep, when set, is called after
  // each of them.
  void StepFrames(int64_t frames) {
    for (int64_t i = 0; i < frames; ++i) {
      e.Step(s.dt_);
      if (s.afterStep) s.afterStep();
    }
  }

  // A reference, because RunDt writes the new frame time through it and it must last beyond the
  // command.
  double& dt() { return s.dt_; }
  size_t& logCursor() { return s.logCursor_; }

  // PATH or PATH#Type; false (with `why`) when missing.
  bool Resolve(const std::string& spec, Target& t) {
    // "Menu/Play#Button" splits into Menu/Play and Button. Without a # find gives npos, and substr
    // then takes the whole text as the path. t is filled as the lookups succeed, so after a false
    // result it may be half set.
    size_t hash = spec.find('#');
    std::string path = spec.substr(0, hash);
    t.go = e.scenes().FindPath(path);
    if (!t.go) {
      why = "no object at " + path;
      return false;
    }
    if (hash == std::string::npos) {
      t.type = engine::TypeOf<engine::GameObject>();
      return true;
    }
    std::string typeName = spec.substr(hash + 1);
    t.type = engine::Registry::Find(typeName);
    if (!t.type) {
      why = "unknown type " + typeName;
      return false;
    }
    t.comp = t.go->GetComponent(t.type);
    if (!t.comp) {
      why = path + " has no " + typeName;
      return false;
    }
    return true;
  }

  // @PATH as a value: the object, or with #Type that component.
  bool ObjectValue(const std::string& spec, Value& v) {
    Target t;
    if (!Resolve(spec, t)) return false;
    // The value carries a handle, not a pointer; RunExpectField and SetContext turn it back into
    // an object through ObjectDB::Resolve.
    v = t.comp ? Value(t.comp->handle()) : Value(t.go->handle());
    return true;
  }
};

namespace {

const std::string& Arg(const Command& c, size_t i) { return c.args[i].text; }
// The command's check has already accepted this text as a number, so the 0 is not expected to be
// used.
double Num(const Command& c, size_t i) { return ParseReal(Arg(c, i)).value_or(0); }
// The default of 1e-4 absorbs float rounding: 0.1 stored as a float differs from the double 0.1 by
// about 1.5e-9.
double Tolerance(const Command& c, size_t i) { return c.args.size() > i ? Num(c, i) : 1e-4; }
// A NaN on either side compares false, so the expectation fails. A tolerance of 0 asks for equal
// numbers.
bool Nearly(double x, double y, double tol) { return std::fabs(x - y) <= tol; }

// The registered field NAME names (NAME may go on as a.b[i]) and the rest of NAME after it.
const engine::FieldInfo* FieldOf(const Target& t, const std::string& name, std::string& rest) {
  // For "items[2].count" the field looked up is items, and "[2].count" is left in rest for Walk. A
  // plain name leaves rest empty.
  size_t cut = name.find_first_of(".[");
  rest = cut == std::string::npos ? "" : name.substr(cut);
  return t.type->FindField(name.substr(0, cut));
}

// Follows the ".key" and "[i]" steps of `rest` inside `v`; null (with `why`) where one is missing.
Value* Walk(Value& v, std::string rest, std::string& why) {
  // The result points into v, so v must outlive it, and assigning through it changes v in place,
  // which RunSet relies on. With an empty rest it is v itself.
  Value* at = &v;
  while (!rest.empty()) {
    if (rest[0] == '.') {
      // The search starts at 1 to skip the leading dot: ".pos[0]" gives the key pos and leaves
      // "[0]".
      size_t next = rest.find_first_of(".[", 1);
      std::string key = rest.substr(1, next == std::string::npos ? std::string::npos : next - 1);
      Value* sub = nullptr;
      if (at->isMap())
        for (auto& [k, x] : at->asMap())
          if (k == key) sub = &x;
      if (!sub) {
        why = "no field " + key + " in " + at->ToString();
        return nullptr;
      }
      at = sub;
      rest = next == std::string::npos ? "" : rest.substr(next);
    } else {
      size_t close = rest.find(']');
      // For "[2].x" the ] is at 2, so the text between the brackets is "2" and ".x" remains for
      // the next turn. A missing ] leaves idx empty and ends in the message below.
      std::optional<int64_t> idx = close == std::string::npos ? std::nullopt : ParseWhole(rest.substr(1, close - 1));
      // The size is converted to int64_t and negatives are ruled out before the cast to size_t
      // further down, which would turn -1 into a huge index.
      if (!idx || !at->isArray() || *idx < 0 || *idx >= static_cast<int64_t>(at->asArray().size())) {
        why = "no element " + rest.substr(0, close == std::string::npos ? rest.size() : close + 1) + " in " +
              at->ToString();
        return nullptr;
      }
      at = &at->asArray()[static_cast<size_t>(*idx)];
      rest = rest.substr(close + 1);
    }
  }
  return at;
}

// A whole number becomes an int where one fits, else a float, as `call` and `set` take it.
Value NumberValue(const std::string& text) {
  // "3" becomes an int. "3.0" is not written as a whole number and "3000000000" exceeds 32 bits,
  // so both become floats.
  if (std::optional<int64_t> w = ParseWhole(text); w && FitsInt32(*w)) return Value(*w);
  return Value(ParseReal(text).value_or(0));
}

// A scenario value as scene data would give it; false (with ctx.why) for an @PATH not found.
bool ToValue(RunContext& ctx, const Token& t, Value& out) {
  bool b;
  // The order of the tests matters. The token kind comes first, so a quoted "true" or "null" stays
  // text, and bare names come last because they are whatever the other forms did not claim.
  if (t.kind == Token::String) {
    out = t.text;
  } else if (t.kind == Token::Vector) {
    std::vector<double> parts;
    // The result can be ignored: vectors arrive here from set, whose check has parsed the same
    // text.
    ParseVector(t.text, parts);
    Value::Array a(parts.begin(), parts.end());
    out = std::move(a);
  } else if (t.text == "null") {
    out = Value();
  } else if (ParseBool(t.text, &b)) {
    out = b;
  } else if (t.text.size() > 1 && t.text[0] == '@') {
    return ctx.ObjectValue(t.text.substr(1), out);
  } else if (ParseReal(t.text)) {
    out = NumberValue(t.text);
  } else {
    out = t.text;  // an enumerator name
  }
  return true;
}

// Where `set` writes a field through: references by handle, layers by name, assets only as they are.
class SetContext final : public engine::LoadContext {
 public:
  SetContext(engine::Engine& e, const std::string& where) : e_(e) { prefix_ = where; }
  // Queued work waits for RunDeferred, which RunSet calls after the field has taken its value.
  void Defer(std::function<void()> fn) override { deferred_.push_back(std::move(fn)); }
  engine::Object* ResolveObject(const Value& v) override {
    if (!v.isObject()) Fail("invalid reference " + v.ToString());
    return engine::ObjectDB::Resolve(v.asObject());
  }
  std::shared_ptr<engine::Asset> LoadAsset(const Value& v, const engine::TypeInfo*) override {
    if (v.isAsset()) return v.asAsset();
    // Nothing is returned after this, so Fail has to leave by throwing; RunSet turns a LoadError
    // into a failed command.
    Fail("a scenario cannot name an asset (" + v.ToString() + ")");
  }
  int LayerIndex(const std::string& name) override {
    int l = e_.scenes().LayerIndex(name);
    if (l < 0) Fail("unknown layer \"" + name + "\"");
    return l;
  }
  void RunDeferred() {
    // The size is read again on each turn, so work queued while this loop runs is done in the same
    // round, before the clear.
    for (size_t i = 0; i < deferred_.size(); ++i) deferred_[i]();
    deferred_.clear();
  }

 private:
  engine::Engine& e_;
  std::vector<std::function<void()>> deferred_;
};

// ---------------------------------------------------------------- handlers

int RunPrefsInt(RunContext& ctx, const Command& c) {
  // Dereferenced without a test because CheckPrefsInt has parsed the same text and made sure it
  // fits.
  ctx.e.prefs().SetInt(Arg(c, 0), static_cast<int>(*ParseWhole(Arg(c, 1))));
  return 0;
}

int RunPrefsFloat(RunContext& ctx, const Command& c) {
  // CheckFloatArg has refused numbers beyond the float range, for which this cast would be
  // undefined. RunAxis depends on the same check.
  ctx.e.prefs().SetFloat(Arg(c, 0), static_cast<float>(Num(c, 1)));
  return 0;
}

int RunPrefsString(RunContext& ctx, const Command& c) {
  ctx.e.prefs().SetString(Arg(c, 0), Arg(c, 1));
  return 0;
}

// A scene that does not load gives 2 instead of the 1 from Fail, matching what the headless runner
// returns when Prepare fails.
int RunLoad(RunContext& ctx, const Command& c) {
  try {
    ctx.e.scenes().LoadNow(ctx.s.ScenePath(Arg(c, 0)), engine::LoadMode::Single);
  } catch (const engine::LoadError& ex) {
    ctx.out << "line " << c.line << ": " << c.source << ": " << ex.what() << std::endl;
    return 2;
  }
  return 0;
}

int RunDt(RunContext& ctx, const Command& c) {
  ctx.dt() = Num(c, 0);
  return 0;
}

int RunStep(RunContext& ctx, const Command& c) {
  ctx.StepFrames(*ParseWhole(Arg(c, 0)));
  return 0;
}

int RunRun(RunContext& ctx, const Command& c) {
  // "run 0.1" at a frame time of 0.02 makes 5 frames: the quotient 5 less 1e-6, rounded up.
  // Without that small deduction a quotient a hair above 5 would make a sixth.
  ctx.StepFrames(FramesFor(Num(c, 0), ctx.dt()).value_or(0));
  return 0;
}

int RunCall(RunContext& ctx, const Command& c) {
  Target t;
  if (!ctx.Resolve(Arg(c, 0), t)) return ctx.Fail(c, ctx.why);
  std::vector<Value> args;
  for (size_t i = 2; i < c.args.size(); ++i) {
    Value v;
    if (!ToValue(ctx, c.args[i], v)) return ctx.Fail(c, ctx.why);
    args.push_back(std::move(v));
  }
  // The arguments are converted before this lookup because FindOp takes the values along with the
  // name. A failed lookup lists those values in its message.
  const engine::OpInfo* op = t.type->FindOp(Arg(c, 1), args);
  if (!op) {
    std::string kinds;
    for (const Value& v : args) kinds += (kinds.empty() ? "" : ", ") + v.ToString();
    return ctx.Fail(c, "no operation " + t.type->name + "." + Arg(c, 1) + "(" + kinds + ")");
  }
  try {
    op->invoke(t.self(), args);
  } catch (const std::exception& ex) {
    // An exception from the operation goes to the log and the command still returns 0, so the
    // scenario carries on with the next line.
    engine::Log::Exception(ex);
  }
  return 0;
}

// The Button is sought on the object, even if the path names another component with #Type. The
// text, value, alpha and interactable expectations look up their components the same way.
int RunClick(RunContext& ctx, const Command& c) {
  Target t;
  if (!ctx.Resolve(Arg(c, 0), t)) return ctx.Fail(c, ctx.why);
  auto* button = t.go->GetComponent<engine::Button>();
  if (!button) return ctx.Fail(c, Arg(c, 0) + " has no Button");
  try {
    button->Press();
  } catch (const std::exception& ex) {
    engine::Log::Exception(ex);
  }
  return 0;
}

int RunAxis(RunContext& ctx, const Command& c) {
  ctx.e.input().SetAxis(Arg(c, 0), static_cast<float>(Num(c, 1)));
  return 0;
}

int RunPress(RunContext& ctx, const Command& c) {
  ctx.e.input().Press(Arg(c, 0));
  return 0;
}

int RunFocus(RunContext& ctx, const Command& c) {
  // CheckFirstBool has let through just "true" and "false", so one comparison settles it. The
  // handlers behind CheckSecondBool do the same with argument 1.
  ctx.e.SetFocus(Arg(c, 0) == "true");
  return 0;
}

// The first message equal to `text` after the last one `expect log` matched, or entries.size().
size_t FindLog(RunContext& ctx, const std::vector<engine::LogEntry>& entries, const std::string& text) {
  // The cursor is an index into the captured messages, so it holds only as long as earlier entries
  // keep their place.
  for (size_t i = ctx.logCursor(); i < entries.size(); ++i)
    if (entries[i].text == text) return i;
  return entries.size();
}

int RunExpectLog(RunContext& ctx, const Command& c) {
  std::vector<engine::LogEntry> entries = ctx.log.entries();
  size_t found = FindLog(ctx, entries, Arg(c, 0));
  if (found == entries.size()) {
    std::string recent;
    // The test keeps the unsigned subtraction from wrapping when there are 8 entries or fewer.
    // With 11 entries the list starts at index 3. Messages before the cursor can show up in it
    // too.
    for (size_t i = entries.size() > 8 ? entries.size() - 8 : 0; i < entries.size(); ++i)
      recent += "\n    " + entries[i].text;
    return ctx.Fail(c, std::string("no such message") + (ctx.logCursor() > 0 ? " after the last matched one" : "") +
                           "; latest messages:" + (recent.empty() ? " none" : recent));
  }
  // Moves past the match, so two equal "expect log" lines need two such messages, and a scenario
  // has to name messages in the order they were written. A failed search leaves the cursor where
  // it was.
  ctx.logCursor() = found + 1;
  return 0;
}

// Looks at the messages since the last one "expect log" matched and does not move the cursor, so
// the same text before that point does no harm.
int RunExpectNolog(RunContext& ctx, const Command& c) {
  std::vector<engine::LogEntry> entries = ctx.log.entries();
  return FindLog(ctx, entries, Arg(c, 0)) == entries.size() ? 0 : ctx.Fail(c, "it was written");
}

int RunExpectActive(RunContext& ctx, const Command& c) {
  engine::GameObject* go = ctx.e.scenes().FindPath(Arg(c, 0));
  // A missing object fails even when false is expected; "expect exists" is the command that
  // accepts absence.
  if (!go) return ctx.Fail(c, "no object at " + Arg(c, 0));
  if (go->activeSelf() != (Arg(c, 1) == "true")) return ctx.Fail(c, go->activeSelf() ? "active" : "inactive");
  return 0;
}

int RunExpectExists(RunContext& ctx, const Command& c) {
  engine::GameObject* go = ctx.e.scenes().FindPath(Arg(c, 0));
  // Comparing with nullptr gives a bool, so one test covers both the wanted and the unwanted
  // object.
  if ((go != nullptr) != (Arg(c, 1) == "true")) return ctx.Fail(c, go ? "it exists" : "it does not exist");
  return 0;
}

int RunExpectText(RunContext& ctx, const Command& c) {
  Target t;
  if (!ctx.Resolve(Arg(c, 0), t)) return ctx.Fail(c, ctx.why);
  auto* text = t.go->GetComponent<engine::Text>();
  if (!text) return ctx.Fail(c, Arg(c, 0) + " has no Text");
  if (text->text != Arg(c, 1)) return ctx.Fail(c, "\"" + text->text + "\"");
  return 0;
}

// Takes the field's current value, narrows it to the named part with Walk, and lets the form of
// the wanted token choose the comparison. A value of another kind fails the expectation rather
// than being converted.
int RunExpectField(RunContext& ctx, const Command& c) {
  Target t;
  if (!ctx.Resolve(Arg(c, 0), t)) return ctx.Fail(c, ctx.why);
  std::string rest;
  const engine::FieldInfo* f = FieldOf(t, Arg(c, 1), rest);
  if (!f) return ctx.Fail(c, t.type->name + " has no field " + Arg(c, 1).substr(0, Arg(c, 1).find_first_of(".[")));
  // write and read are named from the data's side: write gives the field as a Value, read stores
  // one into it. The copy has to stay alive because the pointer from Walk leads into it.
  Value whole = f->write(t.self());
  const Value* at = Walk(whole, rest, ctx.why);
  if (!at) return ctx.Fail(c, ctx.why);
  const Value& v = *at;

  const Token& want = c.args[2];
  double tol = Tolerance(c, 3);
  bool ok = false;
  bool b;
  if (want.kind == Token::String) {
    ok = v.isString() && v.asString() == want.text;
  } else if (want.kind == Token::Vector) {
    std::vector<double> comps;
    ParseVector(want.text, comps);
    ok = v.isArray() && v.asArray().size() == comps.size();
    // With ok in the condition the loop ends at the first component that is off, and does not run
    // at all if the sizes differ.
    for (size_t i = 0; ok && i < comps.size(); ++i) {
      const Value& x = v.asArray()[i];
      if (!x.isNumber()) {
        ok = false;
        break;
      }
      double diff = x.asDouble() - comps[i];
      // Brings the difference into -180 to 180, so 359.99995 against 0 differs by -0.00005 and
      // passes at the default tolerance.
      if (f->angles) diff = std::remainder(diff, 360.0);
      ok = std::fabs(diff) <= tol;
    }
  } else if (want.text == "null") {
    // A reference whose object no longer resolves counts as null, just like an empty value.
    ok = v.isNull() || (v.isObject() && !engine::ObjectDB::Resolve(v.asObject()));
  } else if (ParseBool(want.text, &b)) {
    ok = v.isBool() && v.asBool() == b;
  } else if (std::optional<double> d = ParseReal(want.text)) {
    ok = v.isNumber() && Nearly(v.asDouble(), *d, tol);
  } else if (want.text[0] == '@') {
    Value w;
    if (!ctx.ObjectValue(want.text.substr(1), w)) return ctx.Fail(c, ctx.why);
    // Stays null if the value is no reference or its object is gone, and the expectation then
    // fails.
    engine::Object* got = v.isObject() ? engine::ObjectDB::Resolve(v.asObject()) : nullptr;
    engine::Object* exp = engine::ObjectDB::Resolve(w.asObject());
    // Maps a component to its object and leaves other pointers, null included, as they are. A
    // field that holds a Button therefore matches the @PATH of the object it sits on.
    auto goOf = [](engine::Object* o) -> engine::Object* {
      if (auto* comp = dynamic_cast<engine::Component*>(o)) return &comp->gameObject();
      return o;
    };
    // @PATH names the object; @PATH#Type names that component.
    ok = got && (want.text.find('#') != std::string::npos ? got == exp : goOf(got) == goOf(exp));
  } else {
    ok = v.isString() && v.asString() == want.text;  // an enumerator name
  }
  return ok ? 0 : ctx.Fail(c, v.ToString());
}

int RunExpectValue(RunContext& ctx, const Command& c) {
  Target t;
  if (!ctx.Resolve(Arg(c, 0), t)) return ctx.Fail(c, ctx.why);
  auto* s = t.go->GetComponent<engine::Slider>();
  if (!s) return ctx.Fail(c, Arg(c, 0) + " has no Slider");
  // With the optional tolerance, "expect value Volume 0.5 0.01" accepts 0.495, which is 0.005
  // away; the default would refuse it.
  return Nearly(s->value(), Num(c, 1), Tolerance(c, 2)) ? 0 : ctx.Fail(c, Value(s->value()).ToString());
}

int RunExpectAlpha(RunContext& ctx, const Command& c) {
  Target t;
  if (!ctx.Resolve(Arg(c, 0), t)) return ctx.Fail(c, ctx.why);
  auto* g = t.go->GetComponent<engine::CanvasGroup>();
  if (!g) return ctx.Fail(c, Arg(c, 0) + " has no CanvasGroup");
  return Nearly(g->alpha, Num(c, 1), Tolerance(c, 2)) ? 0 : ctx.Fail(c, Value(g->alpha).ToString());
}

int RunExpectInteractable(RunContext& ctx, const Command& c) {
  Target t;
  if (!ctx.Resolve(Arg(c, 0), t)) return ctx.Fail(c, ctx.why);
  bool got;
  // The first component found decides, in the order Button, Slider, CanvasGroup. An object with
  // both a Button and a CanvasGroup is judged by its Button's own flag.
  if (auto* btn = t.go->GetComponent<engine::Button>())
    got = btn->interactable;
  else if (auto* sl = t.go->GetComponent<engine::Slider>())
    got = sl->interactable;
  else if (auto* g = t.go->GetComponent<engine::CanvasGroup>())
    got = g->interactable;
  else
    return ctx.Fail(c, Arg(c, 0) + " has no Button, Slider or CanvasGroup");
  return got == (Arg(c, 1) == "true") ? 0 : ctx.Fail(c, got ? "true" : "false");
}

int RunExpectPrefs(RunContext& ctx, const Command& c) {
  const Token& want = c.args[1];
  engine::PrefsStore& p = ctx.e.prefs();
  const std::string& key = Arg(c, 0);
  if (want.kind == Token::String) {
    std::string got = p.GetString(key, "");
    return got == want.text ? 0 : ctx.Fail(c, "\"" + got + "\"");
  }
  double got = 0;
  // The stored type picks the getter. A key without a value counts as 0 and so matches an expected
  // 0, while a stored text fails against a number and is shown in quotes.
  switch (p.TypeOf(key)) {
    case engine::PrefsStore::Type::Int: got = p.GetInt(key, 0); break;
    case engine::PrefsStore::Type::Float: got = p.GetFloat(key, 0); break;
    case engine::PrefsStore::Type::String: return ctx.Fail(c, "\"" + p.GetString(key, "") + "\"");
    case engine::PrefsStore::Type::None: got = 0; break;
  }
  return Nearly(got, Num(c, 1), Tolerance(c, 2)) ? 0 : ctx.Fail(c, Value(got).ToString());
}

int RunExpectTimescale(RunContext& ctx, const Command& c) {
  // The tolerance is fixed here, as this command's shape has no room for a second argument.
  return Nearly(ctx.e.timeScale(), Num(c, 0), 1e-4) ? 0 : ctx.Fail(c, Value(ctx.e.timeScale()).ToString());
}

int RunExpectScene(RunContext& ctx, const Command& c) {
  engine::Scene* s = ctx.e.scenes().activeScene();
  // Without an active scene the comparison uses "(none)", which also spares the null pointer a
  // call to name().
  std::string got = s ? s->name() : "(none)";
  return got == Arg(c, 0) ? 0 : ctx.Fail(c, got);
}

// Stores a value through the field's own read, with a SetContext to resolve references and layers.
// Target, field, read-only flag and value are settled first, so a command that fails on one of
// them changes nothing.
int RunSet(RunContext& ctx, const Command& c) {
  Target t;
  if (!ctx.Resolve(Arg(c, 0), t)) return ctx.Fail(c, ctx.why);
  std::string rest;
  const engine::FieldInfo* f = FieldOf(t, Arg(c, 1), rest);
  if (!f) return ctx.Fail(c, t.type->name + " has no field " + Arg(c, 1).substr(0, Arg(c, 1).find_first_of(".[")));
  if (f->readOnly) return ctx.Fail(c, t.type->name + "." + f->name + " is only read back");
  Value v;
  if (!ToValue(ctx, c.args[2], v)) return ctx.Fail(c, ctx.why);
  if (!rest.empty()) {
    // A part of a field: change it in the field's whole value and write that.
    Value whole = f->write(t.self());
    Value* at = Walk(whole, rest, ctx.why);
    if (!at) return ctx.Fail(c, ctx.why);
    *at = std::move(v);
    // From here v is the field's whole value with one part replaced: setting offset[1] to 5 in [1,
    // 2, 3] gives [1, 5, 3]. Both cases can then share the read below.
    v = std::move(whole);
  }
  SetContext load(ctx.e, "line " + std::to_string(c.line) + ": " + t.type->name + "." + Arg(c, 1));
  try {
    f->read(t.self(), v, load);
    // Runs after read, which may have queued work, and inside the try, so an exception from that
    // work is handled the same way.
    load.RunDeferred();
  } catch (const engine::LoadError& ex) {
    // A LoadError means the value could not be taken and fails the command; other exceptions are
    // logged and the command still returns 0.
    return ctx.Fail(c, ex.what());
  } catch (const std::exception& ex) {
    engine::Log::Exception(ex);  // a setter that throws, as a hook call would
  }
  return 0;
}

int RunNetworkIdle(RunContext& ctx, const Command& c) {
  using clock = std::chrono::steady_clock;
  const double limit = Num(c, 0);
  const auto start = clock::now();
  auto since = [&] { return std::chrono::duration<double>(clock::now() - start).count(); };
  // A frame is stepped before the first look, so even a limit of 0 gives the game one frame. The
  // count starts at 1 because frame n is due n frame times after the start.
  for (int64_t frame = 1;; ++frame) {
    ctx.StepFrames(1);
    int pending = ctx.e.pendingNetworkRequests();
    if (pending == 0) return 0;
    if (since() >= limit)
      return ctx.Fail(c, std::to_string(pending) + " request(s) still in flight or queued after " + Arg(c, 0) + " s");
    // Frames keep pace with the wall clock, as the game's own would while it waits.
    double due = std::min(static_cast<double>(frame) * ctx.dt(), limit);
    // Sleeps in slices of at most 0.05 s and reads the clock again after each. Since due is capped
    // at the limit, the wait ends there, and one last frame is stepped before the command fails.
    for (double now = since(); now < due; now = since())
      std::this_thread::sleep_for(std::chrono::duration<double>(std::min(due - now, 0.05)));
  }
}

// The language. A command's words are its name; "expect" takes the next word with it.
constexpr CommandShape kCommands[] = {
    {"prefs-int", 2, 2, CheckPrefsInt, RunPrefsInt},
    {"prefs-float", 2, 2, CheckFloatArg, RunPrefsFloat},
    {"prefs-string", 2, 2, CheckStringArg, RunPrefsString},
    {"load", 1, 1, nullptr, RunLoad},
    {"dt", 1, 1, CheckDt, RunDt},
    {"step", 1, 1, CheckStep, RunStep},
    {"run", 1, 1, CheckRun, RunRun},
    {"call", 2, -1, CheckCall, RunCall},
    {"click", 1, 1, nullptr, RunClick},
    {"axis", 2, 2, CheckFloatArg, RunAxis},
    {"press", 1, 1, nullptr, RunPress},
    {"focus", 1, 1, CheckFirstBool, RunFocus},
    {"expect log", 1, 1, CheckFirstString, RunExpectLog},
    {"expect nolog", 1, 1, CheckFirstString, RunExpectNolog},
    {"expect active", 2, 2, CheckSecondBool, RunExpectActive},
    {"expect exists", 2, 2, CheckSecondBool, RunExpectExists},
    {"expect text", 2, 2, CheckStringArg, RunExpectText},
    {"expect field", 3, 4, CheckExpectField, RunExpectField},
    {"expect value", 2, 3, CheckExpectNumber, RunExpectValue},
    {"expect alpha", 2, 3, CheckExpectNumber, RunExpectAlpha},
    {"expect interactable", 2, 2, CheckSecondBool, RunExpectInteractable},
    {"expect prefs", 2, 3, CheckExpectPrefs, RunExpectPrefs},
    {"expect timescale", 1, 1, CheckExpectTimescale, RunExpectTimescale},
    {"expect scene", 1, 1, nullptr, RunExpectScene},
    {"set", 3, 3, CheckSet, RunSet},
    {"network-idle", 1, 1, CheckNetworkIdle, RunNetworkIdle},
};

// The static_assert below evaluates this, so a row without a handler, or with a maximum below its
// minimum, stops the build. A negative maximum means no upper bound, as for call.
constexpr bool EveryCommandHasAHandler() {
  for (const CommandShape& s : kCommands)
    if (!s.run || s.minArgs < 0 || (s.maxArgs >= 0 && s.maxArgs < s.minArgs)) return false;
  return true;
}
static_assert(EveryCommandHasAHandler());

// The pointer leads into the static table, so a Command can keep it as its shape for as long as it
// likes.
const CommandShape* FindShape(const std::string& name) {
  for (const CommandShape& s : kCommands)
    if (name == s.name) return &s;
  return nullptr;
}

// Gives "1" for load, "2 or more" for call and "2 to 3" for "expect value".
std::string ArgumentCount(const CommandShape& s) {
  if (s.minArgs == s.maxArgs) return std::to_string(s.minArgs);
  if (s.maxArgs < 0) return std::to_string(s.minArgs) + " or more";
  return std::to_string(s.minArgs) + " to " + std::to_string(s.maxArgs);
}

}  // namespace

// The span refers to the static table and copies nothing, so it stays usable after the call.
std::span<const CommandShape> CommandShapes() { return kCommands; }

// ---------------------------------------------------------------- Scenario

std::unique_ptr<Scenario> Scenario::Parse(const std::string& path, std::ostream& err) {
  std::error_code ec;
  // The error_code overloads report trouble through ec instead of throwing, so a path that does
  // not exist ends in the message below.
  if (!std::filesystem::is_regular_file(path, ec)) {
    err << path << (std::filesystem::is_directory(path, ec) ? ": a folder, not a scenario file\n"
                                                             : ": cannot read the scenario file\n");
    return nullptr;
  }
  std::ifstream in(path);
  std::stringstream text;
  // For an empty file this sets the fail bit on text, not on in, so the test below still passes
  // and the scenario simply has no commands.
  text << in.rdbuf();
  if (!in || in.bad()) {
    err << path << ": cannot read the scenario file\n";
    return nullptr;
  }
  std::string folder = std::filesystem::path(path).parent_path().string();
  // A bare file name has an empty parent path. The "." keeps ScenePath from building
  // "/level.json", which would point at the root.
  return ParseText(text.str(), path, folder.empty() ? "." : folder, err);
}

std::unique_ptr<Scenario> Scenario::ParseText(const std::string& text, const std::string& name,
                                              const std::string& folder, std::ostream& err) {
  // Reading goes on after a bad line, so one pass reports the bad lines together, with one message
  // for each. If there was one, the result is null even though good commands were collected.
  auto s = std::make_unique<Scenario>();
  s->folder_ = folder;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  bool ok = true;
  CheckState state;
  auto bad = [&](const std::string& why) {
    err << name << ":" << lineNo << ": " << why << "\n";
    ok = false;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    Command c;
    c.line = lineNo;
    c.source = line;
    while (!c.source.empty() && std::isspace(static_cast<unsigned char>(c.source.back()))) c.source.pop_back();
    std::string why;
    if (!Tokenize(line, c.args, why)) {
      bad(why);
      continue;
    }
    // Blank and comment lines leave no tokens. They are skipped after lineNo has gone up, so
    // reported numbers match the file.
    if (c.args.empty()) continue;
    if (c.args[0].kind != Token::Word) {
      bad("expected a command");
      continue;
    }
    // Counts the tokens that make up the name, 2 for the expect commands. They are erased below,
    // so checks and handlers find the first real argument at index 0.
    size_t words = 1;
    c.name = c.args[0].text;
    if (c.name == "expect") {
      if (c.args.size() < 2) {
        bad("expect what?");
        continue;
      }
      c.name += " " + c.args[1].text;
      words = 2;
    }
    c.shape = FindShape(c.name);
    if (!c.shape) {
      bad("unknown command \"" + c.name + "\"");
      continue;
    }
    c.args.erase(c.args.begin(), c.args.begin() + static_cast<long>(words));
    int count = static_cast<int>(c.args.size());
    // Has to come before the check, since the checks and the handlers index the required arguments
    // without looking at the size.
    if (count < c.shape->minArgs || (c.shape->maxArgs >= 0 && count > c.shape->maxArgs)) {
      bad(c.name + " takes " + ArgumentCount(*c.shape) + " argument(s), found " + std::to_string(count));
      continue;
    }
    if (c.shape->check && !c.shape->check(c, state, why)) {
      bad(why);
      continue;
    }
    s->commands_.push_back(std::move(c));
  }
  if (!ok) return nullptr;
  return s;
}

// A name ending in .json is taken relative to the scenario's folder: "level.json" in tests becomes
// "tests/level.json". Absolute paths, names without that ending and a bare ".json" are passed on
// unchanged.
std::string Scenario::ScenePath(const std::string& arg) const {
  if (arg.size() > 5 && arg.compare(arg.size() - 5, 5, ".json") == 0 && arg[0] != '/') return folder_ + "/" + arg;
  return arg;
}

// Resolves names through ScenePath just as RunLoad does, so what is validated is what will be
// loaded. It stops at the first scene that fails. args[0] exists because the shape of load demands
// one argument.
bool Scenario::ValidateLoads(engine::Engine& e, std::ostream& err) const {
  for (const Command& c : commands_) {
    if (c.name != "load") continue;
    try {
      e.scenes().Validate(ScenePath(c.args[0].text));
    } catch (const engine::LoadError& ex) {
      err << "line " << c.line << ": " << c.source << ": " << ex.what() << "\n";
      return false;
    }
  }
  return true;
}

int Scenario::Run(engine::Engine& e, const engine::LogCapture& log, std::ostream& out) {
  RunContext ctx{e, log, out, *this, {}};
  for (const Command& c : commands_) {
    int rc = c.shape->run(ctx, c);
    // Comes before rc is looked at, so it also follows a failing command, and what one command
    // deferred is processed before the next one runs.
    e.ProcessDeferred();
    if (rc != 0) return rc;
  }
  return 0;
}

}  // namespace headless
