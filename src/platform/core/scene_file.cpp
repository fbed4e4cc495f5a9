#include "platform/core/scene_file.h"

#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/load_context.h"

namespace engine {

namespace {

// Far more than any of our files needs; a Value this deep is still safe to
// print and to destroy (both recurse), one 300,000 deep is not.
constexpr size_t kMaxDepth = 128;

struct ToValue : nlohmann::json_sax<nlohmann::json> {
  // A SAX reader keeps key order as in the file, which the scene format needs.
  std::vector<Value> stack;
  std::vector<std::string> keys;
  Value root;
  bool haveRoot = false;

  void Put(Value v) {
    if (stack.empty()) {
      root = std::move(v);
      haveRoot = true;
    } else if (stack.back().isArray()) {
      stack.back().asArray().push_back(std::move(v));
    } else {
      stack.back().asMap().emplace_back(std::move(keys.back()), std::move(v));
      keys.pop_back();
    }
  }
  bool null() override { Put(Value()); return true; }
  bool boolean(bool b) override { Put(Value(b)); return true; }
  bool number_integer(number_integer_t i) override { Put(Value(static_cast<int64_t>(i))); return true; }
  bool number_unsigned(number_unsigned_t u) override {
    // Beyond int64 it would wrap to a negative number: keep it a (too large) float instead.
    Put(u > static_cast<number_unsigned_t>(INT64_MAX) ? Value(static_cast<double>(u)) : Value(static_cast<int64_t>(u)));
    return true;
  }
  bool number_float(number_float_t f, const string_t&) override { Put(Value(static_cast<double>(f))); return true; }
  bool string(string_t& s) override { Put(Value(s)); return true; }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return Open(Value::Map{}); }
  bool key(string_t& k) override { keys.push_back(k); return true; }
  bool end_object() override { Value v = std::move(stack.back()); stack.pop_back(); Put(std::move(v)); return true; }
  bool start_array(std::size_t) override { return Open(Value::Array{}); }
  bool end_array() override { Value v = std::move(stack.back()); stack.pop_back(); Put(std::move(v)); return true; }
  bool Open(Value v) {
    if (stack.size() >= kMaxDepth) {
      error = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
      return false;
    }
    stack.push_back(std::move(v));
    return true;
  }
  bool parse_error(std::size_t pos, const std::string&, const nlohmann::detail::exception& ex) override {
    error = ex.what();
    return false;
  }
  std::string error;
};

}  // namespace

Value ParseJson(const std::string& text, const std::string& nameForErrors) {
  ToValue sax;
  bool ok = nlohmann::json::sax_parse(text, &sax);
  if (!ok || !sax.haveRoot) throw LoadError(nameForErrors + ": invalid JSON: " + (sax.error.empty() ? "unexpected content" : sax.error));
  return std::move(sax.root);
}

Value ReadJsonFile(const std::string& path, const std::string& nameForErrors) {
  std::ifstream in(path);
  if (!in) throw LoadError(nameForErrors + ": missing file " + path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ParseJson(ss.str(), nameForErrors);
}

}  // namespace engine
