/*
 * Renders a Value as text and looks up map keys. ToString hands one string to Write, which appends
 * to it and calls itself for array elements and map values. The text is meant for reading, not for
 * loading back: object names go out unquoted and assets only as a marker.
 */
#include "platform/core/value.h"

#include <charconv>

namespace engine {

const Value* Value::find(const std::string& key) const {
  if (!isMap()) return nullptr;
  // Scans in stored order, so with duplicate keys the first one wins.
  for (const auto& [k, v] : asMap())
    if (k == key) return &v;
  return nullptr;
}

static void Quote(std::string& out, const std::string& s) {
  out += '"';
  for (char c : s) {
    // Only quotes and backslashes are escaped; a line break goes out raw.
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
}

static void Write(std::string& out, const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null: out += "null"; break;
    case Value::Kind::Bool: out += v.asBool() ? "true" : "false"; break;
    case Value::Kind::Int: out += std::to_string(v.asInt()); break;
    case Value::Kind::Float: {
      char buf[64];
      // Gives the shortest digits that read back as the same double, so 2.0 prints as 2, like an
      // integer.
      auto r = std::to_chars(buf, buf + sizeof buf, v.asDouble());
      out.append(buf, r.ptr);
      break;
    }
    case Value::Kind::String: Quote(out, v.asString()); break;
    case Value::Kind::Array: {
      out += '[';
      bool first = true;
      for (const Value& e : v.asArray()) {
        if (!first) out += ',';
        first = false;
        Write(out, e);
      }
      out += ']';
      break;
    }
    case Value::Kind::Map: {
      out += '{';
      bool first = true;
      for (const auto& [k, e] : v.asMap()) {
        if (!first) out += ',';
        first = false;
        Quote(out, k);
        out += ':';
        Write(out, e);
      }
      out += '}';
      break;
    }
    case Value::Kind::Object: {
      // A handle that no longer resolves prints as null.
      Object* o = ObjectDB::Resolve(v.asObject());
      if (o) {
        out += '@';
        out += o->DisplayName();
      } else {
        out += "null";
      }
      break;
    }
    case Value::Kind::Asset: out += v.asAsset() ? "<asset>" : "null"; break;
  }
}

std::string Value::ToString() const {
  std::string out;
  Write(out, *this);
  return out;
}

}  // namespace engine
