/*
 * Turns a JSON table of translations into a lookup by English text that also answers for a line
 * only partly typed. Load reads the file and hands its bytes to Parse, which fills a hash map and
 * a sorted list of the longer keys. Translate tries the map first, then a binary search in that
 * list, so the list must stay sorted and hold only keys the map has too.
 */
#include "platform/text/string_table.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/persist/atomic_file.h"

namespace engine {

namespace {

// Lines shorter than this are labels, shown whole, never typed out.
constexpr size_t kTypedLine = 16;

// Where each code point of `s` starts.
std::vector<size_t> CodePoints(const std::string& s) {
  std::vector<size_t> at;
  // In UTF-8 a byte of the form 10xxxxxx continues a code point, so each other byte starts one.
  for (size_t i = 0; i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) at.push_back(i);
  return at;
}

// Picks the sequence length from the lead byte; E0 A5 8D gives 0x094D. Bytes past the end read as
// 0, so a cut-off sequence stays within the string.
uint32_t CodePointAt(const std::string& s, size_t i) {
  auto b = [&](size_t k) { return k < s.size() ? static_cast<uint32_t>(static_cast<unsigned char>(s[k])) : 0u; };
  uint32_t c = b(i);
  if (c < 0x80) return c;
  if (c >= 0xF0) return ((c & 7) << 18) | ((b(i + 1) & 63) << 12) | ((b(i + 2) & 63) << 6) | (b(i + 3) & 63);
  if (c >= 0xE0) return ((c & 15) << 12) | ((b(i + 1) & 63) << 6) | (b(i + 2) & 63);
  return ((c & 31) << 6) | (b(i + 1) & 63);
}

// A vowel sign, a nasal mark, a nukta or a joiner belongs to the letter before it.
bool JoinsPrevious(uint32_t cp) {
  return (cp >= 0x0900 && cp <= 0x0903) || (cp >= 0x093A && cp <= 0x094F && cp != 0x093D) ||
         (cp >= 0x0951 && cp <= 0x0957) || cp == 0x0962 || cp == 0x0963 || cp == 0x200C || cp == 0x200D;
}
constexpr uint32_t kVirama = 0x094D;  // joins the consonant after it into a conjunct

}  // namespace

std::string StringTable::Translate(const std::string& english) const {
  if (auto it = strings_.find(english); it != strings_.end()) return it->second;
  bool letter = std::any_of(english.begin(), english.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
  if (english.size() < 2 || !letter) return english;
  // Keys that start with `english` form one run in sorted order, beginning here, so the first two
  // entries tell none, one and several apart.
  auto first = std::lower_bound(lines_.begin(), lines_.end(), english);
  auto starts = [&](const std::string& key) { return key.compare(0, english.size(), english) == 0; };
  if (first == lines_.end() || !starts(*first)) return english;
  if (first + 1 != lines_.end() && starts(first[1])) return "";
  const std::string& line = strings_.at(*first);
  std::vector<size_t> at = CodePoints(line);
  // The share is English bytes typed times translated code points: 10 of 40 bytes against 30 code
  // points gives 7.5, rounded to 8.
  size_t n = static_cast<size_t>(std::lround(double(english.size()) / first->size() * at.size()));
  while (n > 0 && n < at.size() &&
         (JoinsPrevious(CodePointAt(line, at[n])) || CodePointAt(line, at[n - 1]) == kVirama))
    ++n;
  return n >= at.size() ? line : line.substr(0, at[n]);
}

std::optional<StringTable> StringTable::Parse(std::string_view text, std::string* why) {
  auto fail = [&](const std::string& w) -> std::optional<StringTable> {
    if (why) *why = w;
    return std::nullopt;
  };
  // With exceptions turned off, malformed text comes back as a discarded value.
  nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object");
  auto lang = doc.find("language");
  if (lang == doc.end() || !lang->is_string() || lang->get<std::string>().empty())
    return fail("no \"language\" code");
  auto strings = doc.find("strings");
  if (strings == doc.end() || !strings->is_object()) return fail("no \"strings\" object");
  StringTable t;
  t.language_ = lang->get<std::string>();
  for (auto it = strings->begin(); it != strings->end(); ++it) {
    if (!it.value().is_string()) return fail("the text for \"" + it.key() + "\" is not a string");
    // An empty text would look the same as the "" Translate returns for a start that fits several
    // lines.
    if (it.value().get<std::string>().empty()) return fail("the text for \"" + it.key() + "\" is empty");
    t.strings_.emplace(it.key(), it.value().get<std::string>());
    if (it.key().size() >= kTypedLine) t.lines_.push_back(it.key());
  }
  std::sort(t.lines_.begin(), t.lines_.end());
  return t;
}

StringTable StringTable::Load(const std::string& assetsDir, const std::string& code) {
  // The failures below return a default table as well, so language() then says "en", not `code`.
  if (code == "en") return {};
  std::string path = assetsDir + "/strings/" + code + ".json";
  std::optional<std::string> bytes = ReadWholeFile(path, size_t(8) << 20);
  if (!bytes) {
    Log::Warning("strings: cannot read " + path + ": " + ReadErrorText(errno) + "; showing English");
    return {};
  }
  std::string why;
  std::optional<StringTable> t = Parse(*bytes, &why);
  if (!t) {
    Log::Warning("strings: " + path + ": " + why + "; showing English");
    return {};
  }
  return *t;
}

}  // namespace engine
