#include "platform/persist/prefs_codec.h"

#include <array>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstring>

namespace engine::prefs_codec {

namespace {

constexpr std::string_view kHead = "{\n  \"format\": \"rickshaw-prefs\",\n  \"version\": 1,\n  \"generation\": ";
constexpr std::string_view kTrailerStart = "\"crc32\": \"";
constexpr size_t kTrailerSize = kTrailerStart.size() + 8 + 4;  // hex digits, then "\n}\n
constexpr char kHex[] = "0123456789abcdef";

// Eight tables, so the checksum takes eight bytes a step (it is the largest
// cost of a write after the formatting).
using CrcTables = std::array<std::array<uint32_t, 256>, 8>;
constexpr CrcTables MakeCrcTables() {
  CrcTables t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[0][i] = c;
  }
  for (uint32_t i = 0; i < 256; ++i)
    for (int k = 1; k < 8; ++k) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
  return t;
}
constexpr CrcTables kCrc = MakeCrcTables();

bool IsValidUtf8(std::string_view s) {
  size_t i = 0, n = s.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t len;
    uint32_t cp;
    if ((c & 0xE0) == 0xC0) len = 2, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0) len = 3, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0) len = 4, cp = c & 0x07;
    else return false;
    if (i + len > n) return false;
    for (size_t k = 1; k < len; ++k) {
      unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF would not survive
    // a JSON reader unchanged.
    static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

void AppendJsonString(std::string* out, std::string_view s) {
  out->push_back('"');
  size_t run = 0;  // copy unescaped stretches in one go
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out->append(s.data() + run, i - run);
    run = i + 1;
    switch (c) {
      case '"': out->append("\\\""); break;
      case '\\': out->append("\\\\"); break;
      case '\n': out->append("\\n"); break;
      case '\t': out->append("\\t"); break;
      case '\r': out->append("\\r"); break;
      default: {
        char esc[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
        out->append(esc, sizeof esc);
      }
    }
  }
  out->append(s.data() + run, s.size() - run);
  out->push_back('"');
}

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
  unsigned bad = 0;
  for (unsigned char c : s) bad |= (c < 0x20) | (c >= 0x80) | (c == '"') | (c == '\\');
  return bad == 0;
}

// Text that JSON cannot carry byte for byte goes out as hex under a "_hex" name.
void AppendField(std::string* out, std::string_view name, std::string_view s) {
  out->push_back('"');
  out->append(name);
  if (NeedsNoEscape(s)) {
    out->append("\": \"");
    out->append(s);
    out->push_back('"');
  } else if (IsValidUtf8(s)) {
    out->append("\": ");
    AppendJsonString(out, s);
  } else {
    out->append("_hex\": ");
    AppendHex(out, s);
  }
}

template <typename T>
void AppendNumber(std::string* out, T v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out->append(buf, r.ptr);
}

// A strict reader for exactly the layout Encode writes, whitespace aside.
class Parser {
 public:
  explicit Parser(std::string_view s) : s_(s) {}

  bool Expect(char c) {
    SkipSpace();
    if (p_ < s_.size() && s_[p_] == c) {
      ++p_;
      return true;
    }
    return false;
  }
  bool Peek(char c) {
    SkipSpace();
    return p_ < s_.size() && s_[p_] == c;
  }
  bool AtEnd() {
    SkipSpace();
    return p_ == s_.size();
  }

  bool String(std::string* out) {
    SkipSpace();
    if (p_ >= s_.size() || s_[p_] != '"') return false;
    ++p_;
    out->clear();
    while (p_ < s_.size()) {
      char c = s_[p_++];
      if (c == '"') return true;
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        out->push_back(c);
        continue;
      }
      if (p_ >= s_.size()) return false;
      char e = s_[p_++];
      switch (e) {
        case '"': out->push_back('"'); break;
        case '\\': out->push_back('\\'); break;
        case '/': out->push_back('/'); break;
        case 'b': out->push_back('\b'); break;
        case 'f': out->push_back('\f'); break;
        case 'n': out->push_back('\n'); break;
        case 'r': out->push_back('\r'); break;
        case 't': out->push_back('\t'); break;
        case 'u': {
          uint32_t cp;
          if (!Hex4(&cp)) return false;
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            uint32_t lo;
            if (p_ + 2 > s_.size() || s_[p_] != '\\' || s_[p_ + 1] != 'u') return false;
            p_ += 2;
            if (!Hex4(&lo) || lo < 0xDC00 || lo > 0xDFFF) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return false;
          }
          AppendUtf8(out, cp);
          break;
        }
        default: return false;
      }
    }
    return false;
  }

  bool Number(std::string_view* out) {
    SkipSpace();
    size_t start = p_;
    while (p_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[p_])) || s_[p_] == '-' || s_[p_] == '+' ||
                              s_[p_] == '.' || s_[p_] == 'e' || s_[p_] == 'E'))
      ++p_;
    *out = s_.substr(start, p_ - start);
    return p_ > start;
  }

  bool Key(std::string* name) { return String(name) && Expect(':'); }

 private:
  void SkipSpace() {
    while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\n' || s_[p_] == '\t' || s_[p_] == '\r')) ++p_;
  }
  bool Hex4(uint32_t* out) {
    if (p_ + 4 > s_.size()) return false;
    auto r = std::from_chars(s_.data() + p_, s_.data() + p_ + 4, *out, 16);
    if (r.ec != std::errc() || r.ptr != s_.data() + p_ + 4) return false;
    p_ += 4;
    return true;
  }
  static void AppendUtf8(std::string* out, uint32_t cp) {
    if (cp < 0x80) {
      out->push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }

  std::string_view s_;
  size_t p_ = 0;
};

template <typename T>
bool ParseWhole(std::string_view text, T* out, int base = 10) {
  std::from_chars_result r;
  if constexpr (std::is_floating_point_v<T>) r = std::from_chars(text.data(), text.data() + text.size(), *out);
  else r = std::from_chars(text.data(), text.data() + text.size(), *out, base);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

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

bool Fail(std::string* whyNot, std::string text) {
  if (whyNot) *whyNot = std::move(text);
  return false;
}

bool DecodeEntry(Parser& in, Values* values, std::string* whyNot) {
  std::string name, key, text;
  if (!in.Expect('{') || !in.Key(&name)) return Fail(whyNot, "entry without a key");
  if (name == "key") {
    if (!in.String(&key)) return Fail(whyNot, "bad key text");
  } else if (name == "key_hex") {
    if (!in.String(&text) || !FromHex(text, &key)) return Fail(whyNot, "bad key_hex");
  } else {
    return Fail(whyNot, "entry starts with \"" + name + "\" instead of its key");
  }
  if (!in.Expect(',') || !in.Key(&name)) return Fail(whyNot, "entry without a value");
  Entry entry;
  std::string_view number;
  if (name == "int") {
    int32_t v;
    if (!in.Number(&number) || !ParseWhole(number, &v)) return Fail(whyNot, "bad int value");
    entry = v;
  } else if (name == "float") {
    float v;
    if (!in.Number(&number) || !ParseWhole(number, &v)) return Fail(whyNot, "bad float value");
    entry = v;
  } else if (name == "float_bits") {
    uint32_t bits;
    if (!in.String(&text) || text.size() != 8 || !ParseWhole(text, &bits, 16)) return Fail(whyNot, "bad float_bits");
    float v;
    std::memcpy(&v, &bits, sizeof v);
    entry = v;
  } else if (name == "string") {
    if (!in.String(&text)) return Fail(whyNot, "bad string value");
    entry = std::move(text);
  } else if (name == "string_hex") {
    std::string hex;
    if (!in.String(&hex) || !FromHex(hex, &text)) return Fail(whyNot, "bad string_hex");
    entry = std::move(text);
  } else {
    return Fail(whyNot, "unknown value type \"" + name + "\"");
  }
  if (!in.Expect('}')) return Fail(whyNot, "entry not closed");
  if (!values->emplace(std::move(key), std::move(entry)).second) return Fail(whyNot, "key appears twice");
  return true;
}

}  // namespace

uint32_t Crc32(std::string_view bytes) {
  uint32_t c = 0xFFFFFFFFu;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t n = bytes.size();
  for (; n >= 8; n -= 8, p += 8) {
    uint32_t lo = c ^ (uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
    c = kCrc[7][lo & 0xFF] ^ kCrc[6][(lo >> 8) & 0xFF] ^ kCrc[5][(lo >> 16) & 0xFF] ^ kCrc[4][lo >> 24] ^
        kCrc[3][p[4]] ^ kCrc[2][p[5]] ^ kCrc[1][p[6]] ^ kCrc[0][p[7]];
  }
  for (; n > 0; --n, ++p) c = kCrc[0][(c ^ *p) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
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
  uint32_t crc = Crc32(*out);
  out->append(kTrailerStart);
  for (int shift = 28; shift >= 0; shift -= 4) out->push_back(kHex[(crc >> shift) & 15]);
  out->append("\"\n}\n");
}

bool Decode(std::string_view bytes, Decoded* out, std::string* whyNot) {
  if (bytes.empty()) return Fail(whyNot, "the file is empty");
  if (bytes.size() < kTrailerSize ||
      bytes.substr(bytes.size() - kTrailerSize, kTrailerStart.size()) != kTrailerStart ||
      bytes.substr(bytes.size() - 4) != "\"\n}\n")
    return Fail(whyNot, "the checksum at the end is missing (truncated?)");
  std::string_view body = bytes.substr(0, bytes.size() - kTrailerSize);
  uint32_t stored;
  if (!ParseWhole(bytes.substr(bytes.size() - 12, 8), &stored, 16)) return Fail(whyNot, "the checksum is not hex");
  if (Crc32(body) != stored) return Fail(whyNot, "checksum mismatch (damaged)");

  Parser in(bytes);
  std::string name, text;
  std::string_view number;
  if (!in.Expect('{') || !in.Key(&name) || name != "format" || !in.String(&text) || text != "rickshaw-prefs")
    return Fail(whyNot, "not a preferences file");
  uint32_t version;
  if (!in.Expect(',') || !in.Key(&name) || name != "version" || !in.Number(&number) || !ParseWhole(number, &version))
    return Fail(whyNot, "no version");
  if (version != 1) return Fail(whyNot, "unknown version " + std::to_string(version));
  Decoded d;
  if (!in.Expect(',') || !in.Key(&name) || name != "generation" || !in.Number(&number) ||
      !ParseWhole(number, &d.generation))
    return Fail(whyNot, "no generation");
  if (!in.Expect(',') || !in.Key(&name) || name != "entries" || !in.Expect('[')) return Fail(whyNot, "no entries");
  if (!in.Peek(']')) {
    do {
      if (!DecodeEntry(in, &d.values, whyNot)) return false;
    } while (in.Expect(','));
  }
  if (!in.Expect(']') || !in.Expect(',') || !in.Key(&name) || name != "crc32" || !in.String(&text) ||
      !in.Expect('}') || !in.AtEnd())
    return Fail(whyNot, "bad layout after the entries");
  *out = std::move(d);
  return true;
}

}  // namespace engine::prefs_codec
