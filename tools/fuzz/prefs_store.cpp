// Opening the preferences store over whatever a crash or a damaged disk may
// leave: the store file and leftover temporary files, all from the input.
// Whatever they hold, the store opens, takes a new value, and after closing
// leaves a store file that reopens with that value and no leftovers of ours.
//
// Input: parts separated by "\n#file " lines; the first part is prefs.json
// (absent when empty), each later part starts with its file name line.

#include <filesystem>

#include "fuzz_support.h"
#include "platform/persist/prefs_store.h"

namespace {

bool SafeName(std::string_view n) {
  if (n.empty() || n.size() > 64 || n == "." || n == "..") return false;
  for (char c : n)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_')) return false;
  return true;
}

// A temporary file name the store writes and so must not leave behind.
bool OurTemp(const std::string& n) {
  const std::string mark = "prefs.json.tmp-";
  if (n.size() <= mark.size() || n.size() > mark.size() + 18 || n.compare(0, mark.size(), mark) != 0) return false;
  bool nonzero = false;
  for (size_t i = mark.size(); i < n.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(n[i]))) return false;
    nonzero |= n[i] != '0';
  }
  return nonzero;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::Scratch scratch;
  const std::string& dir = scratch.Fresh();
  std::string_view in = fuzz::Bytes(data, size);
  constexpr std::string_view kSep = "\n#file ";
  size_t pos = in.find(kSep);
  std::string_view store = in.substr(0, pos);
  if (!store.empty()) scratch.Write("prefs.json", store);
  while (pos != std::string_view::npos) {
    std::string_view rest = in.substr(pos + kSep.size());
    size_t next = rest.find(kSep);
    std::string_view part = rest.substr(0, next);
    size_t eol = part.find('\n');
    std::string_view name = part.substr(0, eol);
    std::string_view body = eol == std::string_view::npos ? std::string_view() : part.substr(eol + 1);
    if (SafeName(name) && name != "prefs.json") scratch.Write(name, body);
    in = rest;
    pos = next;
  }
  {
    engine::PrefsStore s(dir);
    s.SetString("fuzz", "written");
    s.EndFrame();
  }
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (OurTemp(e.path().filename().string())) fuzz::Finding("a temporary file of the store was left behind");
  engine::PrefsStore again(dir);
  if (again.GetString("fuzz") != "written") fuzz::Finding("the value written before closing is gone");
  return 0;
}
