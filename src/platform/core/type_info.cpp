/*
 * Looks up fields and operations by name within one class description, and class descriptions by
 * name in a shared table. For a call, FindOp filters operations by name and argument count, then
 * adds up ArgFit scores to choose among overloads. The table holds bare pointers, so a registered
 * TypeInfo must outlive its use.
 */
#include "platform/core/type_info.h"

#include <algorithm>
#include <map>

namespace engine {

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
  for (const FieldInfo& f : fields)
    if (f.name == fieldName) return &f;
  return nullptr;
}

bool TypeInfo::HasOp(std::string_view opName) const {
  return std::any_of(ops.begin(), ops.end(), [&](const OpInfo& o) { return o.name == opName; });
}

// An exact kind scores 3; an integer scores 2 for a Float parameter and 1 for an Enum, so closer
// overloads win.
int ArgFit(ParamKind k, const Value& v, const std::vector<std::string>* enumNames) {
  switch (k) {
    case ParamKind::Bool: return v.isBool() ? 3 : 0;
    case ParamKind::Int: return v.isInt() ? 3 : 0;
    case ParamKind::Float: return v.isInt() ? 2 : (v.kind() == Value::Kind::Float ? 3 : 0);
    case ParamKind::String: return v.isString() ? 3 : 0;
    case ParamKind::Enum:
      if (v.isInt()) return 1;
      if (v.isString() && enumNames)
        return std::find(enumNames->begin(), enumNames->end(), v.asString()) != enumNames->end() ? 3 : 0;
      return 0;
    case ParamKind::Object: return (v.isObject() || v.isNull()) ? 3 : 0;
  }
  return 0;
}

const OpInfo* TypeInfo::FindOp(std::string_view opName, std::span<const Value> args) const {
  const OpInfo* best = nullptr;
  int bestScore = 0;
  for (const OpInfo& op : ops) {
    if (op.name != opName || op.params.size() != args.size()) continue;
    // Starting at 1 lets an operation without parameters beat the initial 0. For the integer 5, an
    // Int overload scores 1 + 3 = 4 and a Float one 1 + 2 = 3.
    int score = 1;
    for (size_t i = 0; i < args.size(); ++i) {
      int fit = ArgFit(op.params[i], args[i], i < op.enumNames.size() ? &op.enumNames[i] : nullptr);
      if (fit == 0) {
        score = 0;
        break;
      }
      score += fit;
    }
    // Strictly greater, so a tie keeps the operation listed first.
    if (score > bestScore) {
      best = &op;
      bestScore = score;
    }
  }
  return best;
}

// Built on first call, so registrars running during static initialisation find it ready.
static std::map<std::string, const TypeInfo*, std::less<>>& Table() {
  static std::map<std::string, const TypeInfo*, std::less<>> t;
  return t;
}

bool Registry::Add(const TypeInfo* t) {
  // A later type with the same name replaces the earlier one.
  Table()[t->name] = t;
  return true;
}

const TypeInfo* Registry::Find(std::string_view name) {
  auto& t = Table();
  auto it = t.find(name);
  return it == t.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> Registry::All() {
  std::vector<const TypeInfo*> out;
  for (auto& [n, t] : Table()) out.push_back(t);
  return out;
}

}  // namespace engine
