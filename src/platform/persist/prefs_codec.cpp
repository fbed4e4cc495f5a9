/*
 * Turns a set of keyed int, float and string values plus a generation number into JSON text ending
 * in a CRC-32, and back again. Encode appends the text piece by piece, checksums everything
 * written so far, then adds a fixed-size trailer holding the result. Decode goes the other way
 * round: it finds the trailer by its size, compares the checksum over the raw bytes, and only then
 * lets Collector flatten the JSON into ordered fields, which DecodeEntry turns into typed values.
 * Both directions depend on field order, so a change to the layout must be made on both sides.
 */
#include "platform/persist/prefs_codec.h"

#include <zlib.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

namespace engine::prefs_codec {

namespace {

using json = nlohmann::json;

// Stops right after the generation's colon so that Encode can append the number. Decode doesn't
// compare these bytes; it checks the parsed fields by position, so the names, their order and the
// version here must agree with its checks.
constexpr std::string_view kHead = "{\n  \"format\": \"rickshaw-prefs\",\n  \"version\": 1,\n  \"generation\": ";
constexpr std::string_view kTrailerStart = "\"crc32\": \"";
// 10 + 8 + 4 = 22 bytes. Decode cuts this many off the end to get the checksummed part, so the
// trailer must keep a fixed length.
constexpr size_t kTrailerSize = kTrailerStart.size() + 8 + 4;  // hex digits, then "\n}\n
constexpr char kHex[] = "0123456789abcdef";

// ---------------------------------------------------------------- writing

void AppendHex(std::string* out, std::string_view s) {
  out->push_back('"');
  for (unsigned char c : s) {
    out->push_back(kHex[c >> 4]);
    out->push_back(kHex[c & 15]);
  }
  out->push_back('"');
}

// Most keys and values are printable ASCII: one pass, one copy.
bool NeedsNoEscape(std::string_view s) {
  // Collects the result without branching per byte. An empty string passes and is written as plain
  // quotes.
  unsigned bad = 0;
  for (unsigned char c : s) bad |= (c < 0x20) | (c >= 0x80) | (c == '"') | (c == '\\');
  return bad == 0;
}

// The library's escaping, except that the format has always spelled
// backspace and form feed as \u0008 and \u000c; false for text that is not
// UTF-8 (which JSON cannot carry).
bool AppendEscaped(std::string* out, std::string_view s) {
  std::string quoted;
  try {
    // The strict handler throws on invalid UTF-8 instead of substituting characters. This happens
    // before anything is appended, so a false return leaves out as it was.
    quoted = json(std::string(s)).dump(-1, ' ', false, json::error_handler_t::strict);
  } catch (const json::type_error&) {
    return false;
  }
  for (size_t i = 0; i < quoted.size(); ++i) {
    if (quoted[i] != '\\') {
      out->push_back(quoted[i]);
      continue;
    }
    char e = quoted[++i];  // every backslash the library writes starts an escape
    if (e == 'b') out->append("\\u0008");
    else if (e == 'f') out->append("\\u000c");
    else out->push_back('\\'), out->push_back(e);
  }
  return true;
}

// Text that JSON cannot carry byte for byte goes out as hex under a "_hex" name.
void AppendField(std::string* out, std::string_view name, std::string_view s) {
  out->push_back('"');
  out->append(name);
  if (NeedsNoEscape(s)) {
    out->append("\": \"");
    out->append(s);
    out->push_back('"');
    return;
  }
  // Marks the spot just after the name, before its closing quote, so a failed attempt can be cut
  // back and the suffix joined on: a key holding the single byte ff becomes "key_hex": "ff".
  size_t mark = out->size();
  out->append("\": ");
  if (AppendEscaped(out, s)) return;
  out->resize(mark);
  out->append("_hex\": ");
  AppendHex(out, s);
}

// Floats in their shortest exact form as float, not as the double the
// library would print.
template <typename T>
void AppendNumber(std::string* out, T v) {
  char buf[32];
  // to_chars ignores the locale, so the decimal separator stays a point. A whole float such as
  // 1.0f comes out as "1", which is why AsFloat has to accept integers too.
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out->append(buf, r.ptr);
}

// ---------------------------------------------------------------- reading

// A JSON scalar as the format needs it: numbers keep enough to be read as
// a float exactly (the library would round a float's text through double).
struct Scalar {
  // None stands for null and booleans, which the format doesn't use; they are stored and then
  // refused by the kind checks. Container only marks where the entries array stood among the top
  // fields.
  enum Kind { None, String, Signed, Unsigned, Float, Container } kind = None;
  std::string text;  // String; Float: the number as written
  int64_t i = 0;
  uint64_t u = 0;
};
struct Field {
  std::string name;
  Scalar value;
};

// Collects the document's two levels (the top object's fields and the
// fields of each entry) and refuses anything nested deeper or elsewhere.
class Collector : public nlohmann::json_sax<json> {
 public:
  std::vector<Field> top;
  std::vector<std::vector<Field>> entries;
  std::string error;

  bool null() override { return Put({}); }
  bool boolean(bool) override { return Put({}); }
  bool number_integer(number_integer_t v) override { return Put({Scalar::Signed, {}, v, 0}); }
  bool number_unsigned(number_unsigned_t v) override { return Put({Scalar::Unsigned, {}, 0, v}); }
  bool number_float(number_float_t, const string_t& s) override { return Put({Scalar::Float, s, 0, 0}); }
  bool string(string_t& s) override { return Put({Scalar::String, std::move(s), 0, 0}); }
  bool binary(binary_t&) override { return Bad(); }
  bool key(string_t& k) override {
    key_ = std::move(k);
    return true;
  }
  bool start_object(std::size_t) override {
    if (depth_ == 0 || (depth_ == 2 && inEntries_)) {
      if (depth_ == 2) entries.emplace_back();
      ++depth_;
      return true;
    }
    return Bad();
  }
  bool end_object() override {
    --depth_;
    return true;
  }
  bool start_array(std::size_t) override {
    // Only one array is allowed, directly under "entries" in the top object. Refusing a second one
    // keeps the items of two arrays from being merged into one list.
    if (depth_ != 1 || key_ != "entries" || sawEntries_) return Bad();
    top.push_back({key_, {Scalar::Container, {}, 0, 0}});
    sawEntries_ = inEntries_ = true;
    ++depth_;
    return true;
  }
  bool end_array() override {
    inEntries_ = false;
    --depth_;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    error = e.what();
    return false;
  }

 private:
  bool Bad() {
    error = "bad layout (nested where the format has no nesting)";
    return false;
  }
  bool Put(Scalar v) {
    // Moves the pending key out, since each key belongs to one value. A scalar at depth 0 or
    // directly in the array has no key and is refused.
    if (depth_ == 1) top.push_back({std::move(key_), std::move(v)});
    else if (depth_ == 3) entries.back().push_back({std::move(key_), std::move(v)});
    else return Bad();
    return true;
  }
  int depth_ = 0;
  bool inEntries_ = false;
  bool sawEntries_ = false;
  std::string key_;
};

// Succeeds only if the entire text is one number: empty text, leading spaces, a plus sign, an "0x"
// prefix, trailing characters and out-of-range values all fail. Unsigned types refuse a minus sign
// as well.
template <typename T>
bool ParseWhole(std::string_view text, T* out, int base = 10) {
  std::from_chars_result r;
  if constexpr (std::is_floating_point_v<T>) r = std::from_chars(text.data(), text.data() + text.size(), *out);
  else r = std::from_chars(text.data(), text.data() + text.size(), *out, base);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// Accepts either letter case, and empty input gives an empty string. On failure out may already
// hold the bytes decoded before the bad pair.
bool FromHex(std::string_view hex, std::string* out) {
  if (hex.size() % 2) return false;
  out->clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    unsigned v;
    if (!ParseWhole(hex.substr(i, 2), &v, 16)) return false;
    out->push_back(static_cast<char>(v));
  }
  return true;
}

// Always returns false, so callers can report and leave in one statement; whyNot may be null.
bool Fail(std::string* whyNot, std::string text) {
  if (whyNot) *whyNot = std::move(text);
  return false;
}

// Parses the original text directly as float, avoiding a second rounding through double. A number
// that fits a double but not a float, such as 1e39, is refused.
bool AsFloat(const Scalar& v, float* out) {
  switch (v.kind) {
    case Scalar::Float: return ParseWhole(v.text, out);
    // Whole numbers convert with one rounding, as their text would; the
    // library reads "-0" as the integer 0, and only "-0" reaches here as 0.
    case Scalar::Unsigned: *out = static_cast<float>(v.u); return true;
    case Scalar::Signed: *out = v.i == 0 ? -0.0f : static_cast<float>(v.i); return true;
    default: return false;
  }
}

// Expects exactly two fields, the key first and then the value, whose name selects the type.
// Strings are moved out of fields, so an entry can be decoded only once.
bool DecodeEntry(std::vector<Field>& fields, Values* values, std::string* whyNot) {
  if (fields.empty()) return Fail(whyNot, "entry without a key");
  std::string key, text;
  const Field& k = fields[0];
  if (k.name == "key") {
    if (k.value.kind != Scalar::String) return Fail(whyNot, "bad key text");
    key = k.value.text;
  } else if (k.name == "key_hex") {
    if (k.value.kind != Scalar::String || !FromHex(k.value.text, &key)) return Fail(whyNot, "bad key_hex");
  } else {
    return Fail(whyNot, "entry starts with \"" + k.name + "\" instead of its key");
  }
  if (fields.size() < 2) return Fail(whyNot, "entry without a value");
  if (fields.size() > 2) return Fail(whyNot, "entry not closed");
  Field& f = fields[1];
  Entry entry;
  if (f.name == "int") {
    int64_t v = f.value.kind == Scalar::Signed ? f.value.i : static_cast<int64_t>(f.value.u);
    // The parser delivers 5 as Unsigned and -5 as Signed. The unsigned value is tested before
    // conversion because a huge one would wrap: 18446744073709551615 becomes -1 as int64_t and
    // would pass the range test below.
    bool whole = f.value.kind == Scalar::Signed || (f.value.kind == Scalar::Unsigned && f.value.u <= INT32_MAX);
    if (!whole || v < INT32_MIN || v > INT32_MAX) return Fail(whyNot, "bad int value");
    entry = static_cast<int32_t>(v);
  } else if (f.name == "float") {
    float v;
    if (!AsFloat(f.value, &v)) return Fail(whyNot, "bad float value");
    entry = v;
  } else if (f.name == "float_bits") {
    uint32_t bits;
    // Requires all eight digits, as Encode writes them; positive infinity is 7f800000. The bits
    // are then copied unchanged, which preserves a NaN's payload.
    if (f.value.kind != Scalar::String || f.value.text.size() != 8 || !ParseWhole(f.value.text, &bits, 16))
      return Fail(whyNot, "bad float_bits");
    float v;
    std::memcpy(&v, &bits, sizeof v);
    entry = v;
  } else if (f.name == "string") {
    if (f.value.kind != Scalar::String) return Fail(whyNot, "bad string value");
    entry = std::move(f.value.text);
  } else if (f.name == "string_hex") {
    if (f.value.kind != Scalar::String || !FromHex(f.value.text, &text)) return Fail(whyNot, "bad string_hex");
    entry = std::move(text);
  } else {
    return Fail(whyNot, "unknown value type \"" + f.name + "\"");
  }
  // emplace keeps the existing entry and reports the clash. Keys are compared after decoding, so
  // "key": "A" and "key_hex": "41" count as the same key.
  if (!values->emplace(std::move(key), std::move(entry)).second) return Fail(whyNot, "key appears twice");
  return true;
}

}  // namespace

uint32_t Crc32(std::string_view bytes) {
  // Asks zlib for its initial value, which is also the result for empty input. The crc32_z variant
  // takes a size_t length, so large inputs aren't cut to 32 bits.
  auto crc = ::crc32_z(0L, Z_NULL, 0);
  return static_cast<uint32_t>(::crc32_z(crc, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

void Encode(const Values& values, uint64_t generation, std::string* out) {
  out->clear();
  out->append(kHead);
  AppendNumber(out, generation);
  out->append(",\n  \"entries\": [");
  bool first = true;
  for (const auto& [key, entry] : values) {
    out->append(first ? "\n    {" : ",\n    {");
    first = false;
    AppendField(out, "key", key);
    out->append(", ");
    if (const auto* i = std::get_if<int32_t>(&entry)) {
      out->append("\"int\": ");
      AppendNumber(out, *i);
    } else if (const auto* f = std::get_if<float>(&entry)) {
      // JSON has no spelling for infinity or NaN, so those go out as their bit pattern, highest
      // digit first.
      if (std::isfinite(*f)) {
        out->append("\"float\": ");
        AppendNumber(out, *f);
      } else {
        uint32_t bits;
        std::memcpy(&bits, f, sizeof bits);
        out->append("\"float_bits\": \"");
        for (int shift = 28; shift >= 0; shift -= 4) out->push_back(kHex[(bits >> shift) & 15]);
        out->push_back('"');
      }
    } else {
      AppendField(out, "string", std::get<std::string>(entry));
    }
    out->push_back('}');
  }
  out->append("\n  ],\n  ");
  // Must run after the last body byte and before the trailer: the sum includes the two spaces in
  // front of "crc32", exactly the part Decode has left after removing the trailer.
  uint32_t crc = Crc32(*out);
  out->append(kTrailerStart);
  for (int shift = 28; shift >= 0; shift -= 4) out->push_back(kHex[(crc >> shift) & 15]);
  out->append("\"\n}\n");
}

bool Decode(std::string_view bytes, Decoded* out, std::string* whyNot) {
  if (bytes.empty()) return Fail(whyNot, "the file is empty");
  // The size test comes first because the offsets below are subtracted from the size and would
  // wrap around on shorter input.
  if (bytes.size() < kTrailerSize ||
      bytes.substr(bytes.size() - kTrailerSize, kTrailerStart.size()) != kTrailerStart ||
      bytes.substr(bytes.size() - 4) != "\"\n}\n")
    return Fail(whyNot, "the checksum at the end is missing (truncated?)");
  std::string_view body = bytes.substr(0, bytes.size() - kTrailerSize);
  uint32_t stored;
  // The eight digits sit just before the four closing bytes, hence 12 from the end.
  if (!ParseWhole(bytes.substr(bytes.size() - 12, 8), &stored, 16)) return Fail(whyNot, "the checksum is not hex");
  if (Crc32(body) != stored) return Fail(whyNot, "checksum mismatch (damaged)");

  Collector doc;
  if (!json::sax_parse(bytes.data(), bytes.data() + bytes.size(), &doc))
    return Fail(whyNot, doc.error.empty() ? "not a preferences file" : "not JSON: " + doc.error);
  const std::vector<Field>& top = doc.top;
  // Returns null if the position is past the end or holds a different name or kind, so a single
  // test covers a missing, misplaced or mistyped field.
  auto at = [&](size_t i, std::string_view name, Scalar::Kind kind) -> const Scalar* {
    return i < top.size() && top[i].name == name && top[i].value.kind == kind ? &top[i].value : nullptr;
  };
  const Scalar* format = at(0, "format", Scalar::String);
  if (!format || format->text != "rickshaw-prefs") return Fail(whyNot, "not a preferences file");
  const Scalar* version = at(1, "version", Scalar::Unsigned);
  if (!version) return Fail(whyNot, "no version");
  if (version->u != 1) return Fail(whyNot, "unknown version " + std::to_string(version->u));
  // Filled locally and moved to out only once every entry has decoded, so a failure leaves the
  // caller's object untouched.
  Decoded d;
  const Scalar* generation = at(2, "generation", Scalar::Unsigned);
  if (!generation) return Fail(whyNot, "no generation");
  d.generation = generation->u;
  if (!at(3, "entries", Scalar::Container)) return Fail(whyNot, "no entries");
  // Exactly five top-level fields are allowed, which also rules out repeated names. The crc32 text
  // needs no second comparison here, as it was checked against the raw bytes above.
  if (top.size() != 5 || !at(4, "crc32", Scalar::String)) return Fail(whyNot, "bad layout after the entries");
  for (auto& fields : doc.entries)
    if (!DecodeEntry(fields, &d.values, whyNot)) return false;
  *out = std::move(d);
  return true;
}

}  // namespace engine::prefs_codec
