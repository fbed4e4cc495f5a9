#pragma once
// The game's texts in another language, looked up by the English text they
// stand for. The game itself keeps every text in English (what it logs, what
// scenes, hooks and tests hold); the frontend shows the player's language
// by looking each text up here when it draws it. A text the table lacks is
// shown in English.
//
// A table is a JSON file, assets/strings/CODE.json:
//   { "language": "hi", "strings": { "Mission Complete": "मिशन पूरा", ... } }
// Keys are the English texts exactly as the game shows them.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class StringTable {
 public:
  // Null with `why` set for a file that is not a table.
  static std::optional<StringTable> Parse(std::string_view json, std::string* why);
  // The table for `languageCode` under `assetsDir`; empty (English) with a
  // warning in the log when it is missing or unusable. "en" needs no file.
  static StringTable Load(const std::string& assetsDir, const std::string& languageCode);

  // What to show for `english`: its line, or `english` itself. A text that
  // is being typed out a letter at a time (a dialogue line) is the start of
  // its line and shows as the same share of the line's translation, cut
  // where a letter ends; while the start could still be more than one line,
  // nothing shows yet.
  std::string Translate(const std::string& english) const;
  bool Has(const std::string& english) const { return strings_.count(english) != 0; }
  size_t size() const { return strings_.size(); }
  const std::string& language() const { return language_; }
  const std::unordered_map<std::string, std::string>& strings() const { return strings_; }

 private:
  std::string language_ = "en";
  std::unordered_map<std::string, std::string> strings_;
  std::vector<std::string> lines_;  // the keys long enough to be typed out, sorted
};

}  // namespace engine
