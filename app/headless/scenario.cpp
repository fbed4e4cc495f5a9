#include "headless/scenario.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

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

namespace {

bool ParseNumber(const std::string& s, double* out) {
  if (s.empty()) return false;
  char* end = nullptr;
  double d = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size() || !std::isfinite(d)) return false;
  *out = d;
  return true;
}

bool IsWhole(const std::string& s) {
  return !s.empty() && s.find_first_of(".eE") == std::string::npos && s.find_first_not_of("+-0123456789") == std::string::npos;
}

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
    if (line[i] == '#') break;
    if (line[i] == '"') {
      std::string s;
      ++i;
      bool closed = false;
      while (i < n) {
        char c = line[i++];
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
      out.push_back({Token::String, s});
      continue;
    }
    if (line[i] == '[') {
      size_t close = line.find(']', i);
      if (close == std::string::npos) {
        err = "unterminated vector";
        return false;
      }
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

bool ParseVector(const std::string& text, std::vector<double>& out) {
  std::string inner = text.substr(1, text.size() - 2);
  std::stringstream ss(inner);
  std::string part;
  while (std::getline(ss, part, ',')) {
    size_t a = part.find_first_not_of(" \t"), b = part.find_last_not_of(" \t");
    if (a == std::string::npos) return false;
    double d;
    if (!ParseNumber(part.substr(a, b - a + 1), &d)) return false;
    out.push_back(d);
  }
  return !out.empty();
}

struct Spec {
  const char* name;
  int minArgs, maxArgs;  // after the command words; -1 = any
};

const Spec kSpecs[] = {
    {"prefs-int", 2, 2},         {"prefs-float", 2, 2},   {"prefs-string", 2, 2},       {"load", 1, 1},
    {"dt", 1, 1},                {"step", 1, 1},          {"run", 1, 1},                {"call", 2, -1},
    {"click", 1, 1},             {"axis", 2, 2},          {"press", 1, 1},              {"focus", 1, 1},
    {"expect log", 1, 1},        {"expect nolog", 1, 1},  {"expect active", 2, 2},      {"expect exists", 2, 2},
    {"expect text", 2, 2},       {"expect field", 3, 4},  {"expect value", 2, 3},       {"expect alpha", 2, 3},
    {"expect interactable", 2, 2}, {"expect prefs", 2, 3}, {"expect timescale", 1, 1}, {"expect scene", 1, 1},
};

// Checks argument kinds that can be checked without a running game.
bool CheckArgs(const Command& c, size_t first, std::string& err) {
  auto arg = [&](size_t i) -> const Token& { return c.args[first + i]; };
  size_t count = c.args.size() - first;
  double d;
  bool b;
  auto number = [&](size_t i, const char* what) {
    if (arg(i).kind != Token::Word || !ParseNumber(arg(i).text, &d)) {
      err = std::string("expected ") + what + ", found " + arg(i).text;
      return false;
    }
    return true;
  };
  auto boolean = [&](size_t i) {
    if (arg(i).kind != Token::Word || !ParseBool(arg(i).text, &b)) {
      err = "expected true or false, found " + arg(i).text;
      return false;
    }
    return true;
  };
  auto string = [&](size_t i) {
    if (arg(i).kind != Token::String) {
      err = "expected a quoted text, found " + arg(i).text;
      return false;
    }
    return true;
  };
  const std::string& n = c.name;
  if (n == "prefs-int") {
    if (!number(1, "an integer")) return false;
    if (!IsWhole(arg(1).text)) return err = "expected an integer, found " + arg(1).text, false;
  }
  if (n == "prefs-float" || n == "axis") return number(1, "a number");
  if (n == "prefs-string") return string(1);
  if (n == "dt") {
    if (!number(0, "a frame time")) return false;
    if (d <= 0) return err = "the frame time must be above 0", false;
  }
  if (n == "step") {
    if (!number(0, "a frame count")) return false;
    if (!IsWhole(arg(0).text) || d < 0) return err = "expected a frame count, found " + arg(0).text, false;
  }
  if (n == "run") return number(0, "seconds");
  if (n == "focus") return boolean(0);
  if (n == "expect log" || n == "expect nolog") return string(0);
  if (n == "expect active" || n == "expect exists" || n == "expect interactable") return boolean(1);
  if (n == "expect text") return string(1);
  if (n == "expect field") {
    if (arg(0).text.find('#') == std::string::npos) return err = "expect field needs PATH#Type", false;
    if (count == 4) return number(3, "a tolerance");
  }
  if (n == "expect value" || n == "expect alpha") {
    if (!number(1, "a number")) return false;
    if (count == 3) return number(2, "a tolerance");
  }
  if (n == "expect prefs" && count == 3) return number(2, "a tolerance");
  if (n == "expect timescale") return number(0, "a number");
  if (n == "call") {
    for (size_t i = 2; i < count; ++i) {
      const Token& t = arg(i);
      if (t.kind == Token::String) continue;
      if (t.kind == Token::Word && (ParseBool(t.text, &b) || ParseNumber(t.text, &d) || (t.text.size() > 1 && t.text[0] == '@')))
        continue;
      err = "invalid argument " + t.text;
      return false;
    }
  }
  return true;
}

std::string Describe(const Value& v) { return v.ToString(); }

}  // namespace

std::unique_ptr<Scenario> Scenario::Parse(const std::string& path, std::ostream& err) {
  std::ifstream in(path);
  if (!in) {
    err << path << ": cannot read the scenario file\n";
    return nullptr;
  }
  auto s = std::make_unique<Scenario>();
  s->folder_ = std::filesystem::path(path).parent_path().string();
  if (s->folder_.empty()) s->folder_ = ".";
  std::string line;
  int lineNo = 0;
  bool ok = true;
  while (std::getline(in, line)) {
    ++lineNo;
    Command c;
    c.line = lineNo;
    c.source = line;
    while (!c.source.empty() && std::isspace(static_cast<unsigned char>(c.source.back()))) c.source.pop_back();
    std::string why;
    if (!Tokenize(line, c.args, why)) {
      err << path << ":" << lineNo << ": " << why << "\n";
      ok = false;
      continue;
    }
    if (c.args.empty()) continue;
    if (c.args[0].kind != Token::Word) {
      err << path << ":" << lineNo << ": expected a command\n";
      ok = false;
      continue;
    }
    size_t first = 1;
    c.name = c.args[0].text;
    if (c.name == "expect") {
      if (c.args.size() < 2) {
        err << path << ":" << lineNo << ": expect what?\n";
        ok = false;
        continue;
      }
      c.name += " " + c.args[1].text;
      first = 2;
    }
    const Spec* spec = nullptr;
    for (const Spec& sp : kSpecs)
      if (c.name == sp.name) spec = &sp;
    if (!spec) {
      err << path << ":" << lineNo << ": unknown command \"" << c.name << "\"\n";
      ok = false;
      continue;
    }
    int count = static_cast<int>(c.args.size() - first);
    if (count < spec->minArgs || (spec->maxArgs >= 0 && count > spec->maxArgs)) {
      err << path << ":" << lineNo << ": " << c.name << " takes "
          << (spec->minArgs == spec->maxArgs ? std::to_string(spec->minArgs)
                                              : std::to_string(spec->minArgs) + (spec->maxArgs < 0 ? " or more" : " to " + std::to_string(spec->maxArgs)))
          << " argument(s), found " << count << "\n";
      ok = false;
      continue;
    }
    if (!CheckArgs(c, first, why)) {
      err << path << ":" << lineNo << ": " << why << "\n";
      ok = false;
      continue;
    }
    // Drop the command words: args are the arguments from here on.
    c.args.erase(c.args.begin(), c.args.begin() + static_cast<long>(first));
    s->commands_.push_back(std::move(c));
  }
  if (!ok) return nullptr;
  return s;
}

std::string Scenario::ScenePath(const std::string& arg) const {
  if (arg.size() > 5 && arg.compare(arg.size() - 5, 5, ".json") == 0 && arg[0] != '/') return folder_ + "/" + arg;
  return arg;
}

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
  for (const Command& c : commands_) {
    int rc = Execute(e, c, log, out);
    e.ProcessDeferred();
    if (rc != 0) return rc;
  }
  return 0;
}

namespace {

struct Target {
  engine::GameObject* go = nullptr;
  engine::Component* comp = nullptr;
  const engine::TypeInfo* type = nullptr;
};

}  // namespace

int Scenario::Execute(engine::Engine& e, const Command& c, const engine::LogCapture& log, std::ostream& out) {
  auto fail = [&](const std::string& found) {
    out << "line " << c.line << ": " << c.source << ": " << found << std::endl;
    return 1;
  };
  auto a = [&](size_t i) -> const std::string& { return c.args[i].text; };
  auto num = [&](size_t i) {
    double d = 0;
    ParseNumber(a(i), &d);
    return d;
  };
  auto boolean = [&](size_t i) { return a(i) == "true"; };

  // Resolves PATH or PATH#Type; false (after reporting) when missing.
  std::string why;
  auto resolve = [&](const std::string& spec, Target& t) {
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
  };
  auto objectValue = [&](const std::string& spec, Value& v) {
    Target t;
    if (!resolve(spec, t)) return false;
    v = t.comp ? Value(t.comp->handle()) : Value(t.go->handle());
    return true;
  };
  auto nearly = [](double x, double y, double tol) { return std::fabs(x - y) <= tol; };

  const std::string& n = c.name;
  if (n == "prefs-int") {
    e.prefs().SetInt(a(0), static_cast<int>(num(1)));
  } else if (n == "prefs-float") {
    e.prefs().SetFloat(a(0), static_cast<float>(num(1)));
  } else if (n == "prefs-string") {
    e.prefs().SetString(a(0), a(1));
  } else if (n == "load") {
    try {
      e.scenes().LoadNow(ScenePath(a(0)), engine::LoadMode::Single);
    } catch (const engine::LoadError& ex) {
      out << "line " << c.line << ": " << c.source << ": " << ex.what() << std::endl;
      return 2;
    }
  } else if (n == "dt") {
    dt_ = num(0);
  } else if (n == "step") {
    for (long i = 0, k = static_cast<long>(num(0)); i < k; ++i) {
      e.Step(dt_);
      if (afterStep) afterStep();
    }
  } else if (n == "run") {
    long frames = static_cast<long>(std::ceil(num(0) / dt_ - 1e-6));
    for (long i = 0; i < frames; ++i) {
      e.Step(dt_);
      if (afterStep) afterStep();
    }
  } else if (n == "call") {
    Target t;
    if (!resolve(a(0), t)) return fail(why);
    std::vector<Value> args;
    for (size_t i = 2; i < c.args.size(); ++i) {
      const Token& tok = c.args[i];
      bool b;
      double d;
      if (tok.kind == Token::String) {
        args.emplace_back(tok.text);
      } else if (ParseBool(tok.text, &b)) {
        args.emplace_back(b);
      } else if (tok.text[0] == '@') {
        Value v;
        if (!objectValue(tok.text.substr(1), v)) return fail(why);
        args.push_back(v);
      } else if (ParseNumber(tok.text, &d)) {
        if (IsWhole(tok.text))
          args.emplace_back(static_cast<int64_t>(d));
        else
          args.emplace_back(d);
      }
    }
    const engine::OpInfo* op = t.type->FindOp(a(1), args);
    if (!op) {
      std::string kinds;
      for (const Value& v : args) kinds += (kinds.empty() ? "" : ", ") + Describe(v);
      return fail("no operation " + t.type->name + "." + a(1) + "(" + kinds + ")");
    }
    engine::Object* self = t.comp ? static_cast<engine::Object*>(t.comp) : t.go;
    try {
      op->invoke(t.type->fromObject(self), args);
    } catch (const std::exception& ex) {
      engine::Log::Exception(ex);
    }
  } else if (n == "click") {
    Target t;
    if (!resolve(a(0), t)) return fail(why);
    auto* button = t.go->GetComponent<engine::Button>();
    if (!button) return fail(a(0) + " has no Button");
    try {
      button->Press();
    } catch (const std::exception& ex) {
      engine::Log::Exception(ex);
    }
  } else if (n == "axis") {
    e.input().SetAxis(a(0), static_cast<float>(num(1)));
  } else if (n == "press") {
    e.input().Press(a(0));
  } else if (n == "focus") {
    e.SetFocus(boolean(0));
  } else if (n == "expect log" || n == "expect nolog") {
    std::vector<engine::LogEntry> entries = log.entries();
    size_t found = entries.size();
    for (size_t i = logCursor_; i < entries.size(); ++i)
      if (entries[i].text == a(0)) {
        found = i;
        break;
      }
    if (n == "expect log") {
      if (found == entries.size()) {
        std::string recent;
        for (size_t i = entries.size() > 8 ? entries.size() - 8 : 0; i < entries.size(); ++i)
          recent += "\n    " + entries[i].text;
        return fail(std::string("no such message") + (logCursor_ > 0 ? " after the last matched one" : "") +
                    "; latest messages:" + (recent.empty() ? " none" : recent));
      }
      logCursor_ = found + 1;
    } else if (found != entries.size()) {
      return fail("it was written");
    }
  } else if (n == "expect active" || n == "expect exists") {
    engine::GameObject* go = e.scenes().FindPath(a(0));
    if (n == "expect exists") {
      if ((go != nullptr) != boolean(1)) return fail(go ? "it exists" : "it does not exist");
    } else {
      if (!go) return fail("no object at " + a(0));
      if (go->activeSelf() != boolean(1)) return fail(go->activeSelf() ? "active" : "inactive");
    }
  } else if (n == "expect text") {
    Target t;
    if (!resolve(a(0), t)) return fail(why);
    auto* text = t.go->GetComponent<engine::Text>();
    if (!text) return fail(a(0) + " has no Text");
    if (text->text != a(1)) return fail("\"" + text->text + "\"");
  } else if (n == "expect field") {
    Target t;
    if (!resolve(a(0), t)) return fail(why);
    // NAME may be a.b[i]
    std::string name = a(1);
    size_t cut = name.find_first_of(".[");
    const engine::FieldInfo* f = t.type->FindField(name.substr(0, cut));
    if (!f) return fail(t.type->name + " has no field " + name.substr(0, cut));
    Value v = f->write(t.type->fromObject(t.comp));
    std::string rest = cut == std::string::npos ? "" : name.substr(cut);
    while (!rest.empty()) {
      if (rest[0] == '.') {
        size_t next = rest.find_first_of(".[", 1);
        std::string key = rest.substr(1, next == std::string::npos ? std::string::npos : next - 1);
        const Value* sub = v.find(key);
        if (!sub) return fail("no field " + key + " in " + Describe(v));
        Value inner = *sub;  // a copy first: assigning a part of v to v frees it mid-copy
        v = std::move(inner);
        rest = next == std::string::npos ? "" : rest.substr(next);
      } else {
        size_t close = rest.find(']');
        double idx;
        if (close == std::string::npos || !ParseNumber(rest.substr(1, close - 1), &idx) || !v.isArray() ||
            idx < 0 || idx >= static_cast<double>(v.asArray().size()))
          return fail("no element " + rest.substr(0, close + 1) + " in " + Describe(v));
        Value element = v.asArray()[static_cast<size_t>(idx)];
        v = std::move(element);
        rest = rest.substr(close + 1);
      }
    }
    const Token& want = c.args[2];
    double tol = c.args.size() > 3 ? num(3) : 1e-4;
    bool ok = false;
    bool b;
    double d;
    if (want.kind == Token::String) {
      ok = v.isString() && v.asString() == want.text;
    } else if (want.kind == Token::Vector) {
      std::vector<double> comps;
      if (!ParseVector(want.text, comps)) return fail("bad vector " + want.text);
      ok = v.isArray() && v.asArray().size() == comps.size();
      for (size_t i = 0; ok && i < comps.size(); ++i) {
        const Value& x = v.asArray()[i];
        if (!x.isNumber()) {
          ok = false;
          break;
        }
        double diff = x.asDouble() - comps[i];
        if (f->angles) diff = std::remainder(diff, 360.0);
        ok = std::fabs(diff) <= tol;
      }
    } else if (want.text == "null") {
      ok = v.isNull() || (v.isObject() && !engine::ObjectDB::Resolve(v.asObject()));
    } else if (ParseBool(want.text, &b)) {
      ok = v.isBool() && v.asBool() == b;
    } else if (ParseNumber(want.text, &d)) {
      ok = v.isNumber() && nearly(v.asDouble(), d, tol);
    } else if (want.text[0] == '@') {
      Value w;
      if (!objectValue(want.text.substr(1), w)) return fail(why);
      engine::Object* got = v.isObject() ? engine::ObjectDB::Resolve(v.asObject()) : nullptr;
      engine::Object* exp = engine::ObjectDB::Resolve(w.asObject());
      auto goOf = [](engine::Object* o) -> engine::Object* {
        if (auto* comp = dynamic_cast<engine::Component*>(o)) return &comp->gameObject();
        return o;
      };
      // @PATH names the object; @PATH#Type names that component.
      ok = got && (want.text.find('#') != std::string::npos ? got == exp : goOf(got) == goOf(exp));
    } else {
      ok = v.isString() && v.asString() == want.text;  // an enumerator name
    }
    if (!ok) return fail(Describe(v));
  } else if (n == "expect value") {
    Target t;
    if (!resolve(a(0), t)) return fail(why);
    auto* s = t.go->GetComponent<engine::Slider>();
    if (!s) return fail(a(0) + " has no Slider");
    if (!nearly(s->value(), num(1), c.args.size() > 2 ? num(2) : 1e-4)) return fail(Describe(Value(s->value())));
  } else if (n == "expect alpha") {
    Target t;
    if (!resolve(a(0), t)) return fail(why);
    auto* g = t.go->GetComponent<engine::CanvasGroup>();
    if (!g) return fail(a(0) + " has no CanvasGroup");
    if (!nearly(g->alpha, num(1), c.args.size() > 2 ? num(2) : 1e-4)) return fail(Describe(Value(g->alpha)));
  } else if (n == "expect interactable") {
    Target t;
    if (!resolve(a(0), t)) return fail(why);
    bool got;
    if (auto* btn = t.go->GetComponent<engine::Button>())
      got = btn->interactable;
    else if (auto* sl = t.go->GetComponent<engine::Slider>())
      got = sl->interactable;
    else if (auto* g = t.go->GetComponent<engine::CanvasGroup>())
      got = g->interactable;
    else
      return fail(a(0) + " has no Button, Slider or CanvasGroup");
    if (got != boolean(1)) return fail(got ? "true" : "false");
  } else if (n == "expect prefs") {
    const Token& want = c.args[1];
    double tol = c.args.size() > 2 ? num(2) : 1e-4;
    engine::PrefsStore& p = e.prefs();
    if (want.kind == Token::String) {
      std::string got = p.GetString(a(0), "");
      if (got != want.text) return fail("\"" + got + "\"");
    } else {
      double d;
      if (!ParseNumber(want.text, &d)) return fail("expected a number or a quoted text");
      double got = 0;
      switch (p.TypeOf(a(0))) {
        case engine::PrefsStore::Type::Int: got = p.GetInt(a(0), 0); break;
        case engine::PrefsStore::Type::Float: got = p.GetFloat(a(0), 0); break;
        case engine::PrefsStore::Type::String: return fail("\"" + p.GetString(a(0), "") + "\"");
        case engine::PrefsStore::Type::None: got = 0; break;
      }
      if (!nearly(got, d, tol)) return fail(Describe(Value(got)));
    }
  } else if (n == "expect timescale") {
    if (!nearly(e.timeScale(), num(0), 1e-4)) return fail(Describe(Value(e.timeScale())));
  } else if (n == "expect scene") {
    engine::Scene* s = e.scenes().activeScene();
    std::string got = s ? s->name() : "(none)";
    if (got != a(0)) return fail(got);
  }
  return 0;
}

}  // namespace headless
