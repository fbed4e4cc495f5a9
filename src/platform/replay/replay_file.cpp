/*
 * Turns a recorded run into JSON Lines and back. The writers build one compact JSON value per
 * line; ReadReplay takes the lines in order and fills a ReplayData, checking shape and position as
 * it goes. Input lines gather in a pending list until a frame line claims them, while network
 * answers and hashes attach to the frame read just before. File contents and network bodies travel
 * as Base64, and state hashes as hex text. A reader and its writer must change together, since the
 * reader rejects a line with a missing or extra element.
 */
#include "platform/replay/replay_file.h"

#include <cmath>
#include <istream>
#include <nlohmann/json.hpp>

namespace engine {

using nlohmann::json;

namespace {

// Indexed by the numeric value of InputEvent::Kind, so the order must follow that enum: KindName
// reads the table by position and KindOf turns a position back into a kind. A kind added to the
// enum needs its name at the same place here.
const char* kKinds[] = {"axis",  "button", "press",  "click",    "touch",
                        "slide", "call",   "focus",  "screen",   "settings", "settings-closed"};

const char* KindName(InputEvent::Kind k) { return kKinds[static_cast<int>(k)]; }

// Gives nullopt for words such as "frame" or "file", which is how ReadReplay tells input lines
// from the other kinds.
std::optional<InputEvent::Kind> KindOf(const std::string& s) {
  for (size_t i = 0; i < std::size(kKinds); ++i)
    if (s == kKinds[i]) return static_cast<InputEvent::Kind>(i);
  return std::nullopt;
}

// The dump has no indentation and JSON escapes newlines inside strings, so a value stays on one
// line and getline can split the file. Bytes that are not valid UTF-8 are replaced instead of
// making dump throw, which is why raw file and body bytes go through Base64 first.
std::string Line(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace) + "\n"; }

json DigestJson(const StateDigest& d) {
  json o = json::object();
  // The hash is stored as hex text, so its 64 bits don't depend on how a JSON reader treats large
  // numbers. A json object sorts its keys, so the sections come back in name order, not in the
  // order DigestState lists them; StateDigest::Differences matches by name for that reason.
  for (const auto& [name, v] : d.sections) o[name] = HexHash(v);
  return o;
}

// Appends to d, so the caller passes an empty digest. Section names are not checked against a
// known list; one that the live state lacks shows up later as a difference.
bool ReadDigest(const json& o, StateDigest& d) {
  if (!o.is_object()) return false;
  for (const auto& [name, v] : o.items()) {
    uint64_t h = 0;
    if (!v.is_string() || !ParseHexHash(v.get<std::string>(), h)) return false;
    d.sections.emplace_back(name, h);
  }
  return true;
}

// Integers pass as well as fractions, so an axis value of 1 reads the same as 1.0.
bool IsNumber(const json& j) { return j.is_number() && std::isfinite(j.get<double>()); }

// Checks one input line's shape and reads it.
bool ReadInput(const json& a, InputEvent::Kind kind, InputEvent& ev) {
  using K = InputEvent::Kind;
  // Starts from a fresh event, so fields that this kind does not use keep their defaults.
  ev = InputEvent(kind);
  auto str = [&](size_t i, std::string& out) {
    // The size test must come first: indexing a const json array past its end is undefined.
    if (a.size() <= i || !a[i].is_string()) return false;
    out = a[i].get<std::string>();
    return !out.empty();
  };
  // Element 0 is the kind, so the sizes below count it: a button line has 3 elements, the word,
  // the name and the state. The exact match refuses extra elements too.
  switch (kind) {
    case K::Axis:
    case K::Slide:
      if (a.size() != 3 || !str(1, ev.name) || !IsNumber(a[2])) return false;
      ev.value = a[2].get<float>();
      return true;
    case K::Button:
    case K::Touch:
      if (a.size() != 3 || !str(1, ev.name) || !a[2].is_boolean()) return false;
      ev.on = a[2].get<bool>();
      return true;
    case K::Press:
    case K::Click:
    case K::Settings: return a.size() == 2 && str(1, ev.name);
    case K::SettingsClosed: return a.size() == 1;
    // The operation must contain a dot, as in "AdNetworkSdk.CloseAd"; a plain "CloseAd" is
    // refused.
    case K::Call: return a.size() == 3 && str(1, ev.name) && str(2, ev.op) && ev.op.find('.') != std::string::npos;
    case K::Focus:
      if (a.size() != 2 || !a[1].is_boolean()) return false;
      ev.on = a[1].get<bool>();
      return true;
    case K::Screen:
      if (a.size() != 3 || !a[1].is_number_integer() || !a[2].is_number_integer()) return false;
      ev.width = a[1].get<int>();
      ev.height = a[2].get<int>();
      // Each side must lie in 1 to 65536. Replayer relies on a positive width, because it uses 0
      // for "no size recorded yet".
      return ev.width > 0 && ev.height > 0 && ev.width <= 65536 && ev.height <= 65536;
  }
  return false;
}

}  // namespace

// Writes every field, though ReadReplay insists only on the format, version and seed and fills in
// defaults for the rest.
std::string HeaderLine(const ReplayHeader& h) {
  json j = {{"rickshaw-replay", ReplayHeader::kFormat},
            {"version", h.version},
            {"seed", h.seed},
            {"scene", h.scene},
            {"offline", h.offline},
            {"clock", h.clock},
            {"frontend", h.frontend},
            {"autoplay", h.autoplay}};
  return Line(j);
}

std::string FileLine(const std::string& name, const std::string& bytes) {
  return Line(json::array({"file", name, Base64(bytes)}));
}

std::string InstallLine(const std::string& id) { return Line(json::array({"install", id})); }

// The mirror of ReadInput: the elements pushed here must match in number, order and type what that
// function checks for the same kind.
std::string InputLine(const InputEvent& ev) {
  using K = InputEvent::Kind;
  json a = json::array({KindName(ev.kind)});
  switch (ev.kind) {
    case K::Axis:
    // Widening a float to double is exact, so the cast back to float in ReadInput yields the same
    // value.
    case K::Slide: a.push_back(ev.name), a.push_back(static_cast<double>(ev.value)); break;
    case K::Button:
    case K::Touch: a.push_back(ev.name), a.push_back(ev.on); break;
    case K::Press:
    case K::Click:
    case K::Settings: a.push_back(ev.name); break;
    case K::SettingsClosed: break;
    case K::Call: a.push_back(ev.name), a.push_back(ev.op); break;
    case K::Focus: a.push_back(ev.on); break;
    case K::Screen: a.push_back(ev.width), a.push_back(ev.height); break;
  }
  return Line(a);
}

// With `same` set, dt is not written at all, and the reader reuses the delta of the previous frame
// line. The caller must therefore not set it for the first frame.
std::string FrameLine(double dt, bool same) { return Line(same ? json::array({"frame"}) : json::array({"frame", dt})); }

std::string AnswerLine(uint64_t id, const HttpResponse& r) {
  return Line(json::array({"http", id, r.ok, r.status, r.error, Base64(r.body)}));
}

// `kind` is "hash" or "end", and `frame` must be the number of frame lines written so far, because
// ReadReplay compares it with its own count.
std::string DigestLine(const char* kind, int64_t frame, const StateDigest& d) {
  return Line(json::array({kind, frame, DigestJson(d)}));
}

// Splits the name at '/' and checks the parts one at a time. For "a/../b" the first part is "a",
// start moves to 2, and the next part ".." ends it with false. "a//b" fails as well, because its
// middle part is empty. The length limit is 255 bytes for the whole name.
bool SafeRelativeName(const std::string& name) {
  if (name.empty() || name.size() > 255 || name.front() == '/' || name.back() == '/') return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    // The cast matters where char is signed: the bytes of a non-ASCII UTF-8 character would be
    // negative there and be taken for control characters.
    for (char c : part)
      if (c == '\\' || c == '\0' || static_cast<unsigned char>(c) < 0x20) return false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return true;
}

// Clears `out` first and fills it as it reads, so after a failure it holds whatever came before
// the bad line. A stream that stops without an "end" line is accepted and leaves out.end empty.
bool ReadReplay(std::istream& in, ReplayData& out, std::string& why) {
  out = ReplayData{};
  std::string text;
  int lineNo = 0;
  auto fail = [&](const std::string& what) {
    why = "line " + std::to_string(lineNo) + ": " + what;
    return false;
  };
  // Inputs read since the last frame line. While it holds something, the next frame has not begun,
  // so file, install, http, hash and end lines are refused.
  std::vector<InputEvent> pending;
  bool headerSeen = false, ended = false;
  // Negative means that no frame has been read; accepted deltas are 0 or more, so the two can't be
  // confused.
  double lastDt = -1;
  while (std::getline(in, text)) {
    ++lineNo;
    // Blank lines are skipped but still counted, so the line number in `why` matches what an
    // editor shows.
    if (text.empty()) continue;
    // With exceptions turned off, a parse error gives a discarded value, tested next.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) return fail("not JSON");
    if (!headerSeen) {
      if (!j.is_object() || !j.contains("rickshaw-replay")) return fail("not a recording of this game");
      if (j["rickshaw-replay"] != ReplayHeader::kFormat)
        return fail("a recording in format " + j["rickshaw-replay"].dump() + ", this game reads " +
                    std::to_string(ReplayHeader::kFormat));
      ReplayHeader& h = out.header;
      // at() throws when version or seed is missing. value() covers an absent key with its default
      // but still throws when the key has the wrong type, so both end up in the catch.
      try {
        h.version = j.at("version").get<std::string>();
        h.seed = j.at("seed").get<uint32_t>();
        h.scene = j.value("scene", std::string());
        h.offline = j.value("offline", false);
        h.clock = j.value("clock", int64_t{0});
        h.frontend = j.value("frontend", std::string());
        h.autoplay = j.value("autoplay", false);
      } catch (const json::exception& e) {
        return fail(std::string("a bad header (") + e.what() + ")");
      }
      headerSeen = true;
      continue;
    }
    if (ended) return fail("something after the end");
    if (!j.is_array() || j.empty() || !j[0].is_string()) return fail("not a recording line");
    std::string kind = j[0].get<std::string>();
    if (auto k = KindOf(kind)) {
      InputEvent ev;
      if (!ReadInput(j, *k, ev)) return fail("a bad " + kind + " input");
      pending.push_back(std::move(ev));
    } else if (kind == "file") {
      // Files and the install id describe the state before the run, so they must precede the first
      // input and the first frame.
      if (!out.frames.empty() || !pending.empty()) return fail("a file after the run began");
      if (j.size() != 3 || !j[1].is_string() || !j[2].is_string()) return fail("a bad file line");
      std::string name = j[1].get<std::string>(), bytes;
      if (!SafeRelativeName(name)) return fail("a file name that is not a plain relative name: " + j[1].dump());
      if (!FromBase64(j[2].get<std::string>(), bytes)) return fail("a file that is not base64: " + name);
      for (const auto& f : out.files)
        if (f.first == name) return fail("the file " + name + " twice");
      out.files.emplace_back(std::move(name), std::move(bytes));
    } else if (kind == "install") {
      if (!out.frames.empty() || !pending.empty()) return fail("an install id after the run began");
      if (j.size() != 2 || !j[1].is_string() || j[1].get<std::string>().size() > 64) return fail("a bad install id");
      out.installId = j[1].get<std::string>();
    } else if (kind == "frame") {
      ReplayFrame f;
      if (j.size() == 1) {
        if (lastDt < 0) return fail("a repeated frame delta with none before it");
        f.dt = lastDt;
      } else if (j.size() == 2 && IsNumber(j[1]) && j[1].get<double>() >= 0) {
        f.dt = j[1].get<double>();
      } else {
        return fail("a bad frame delta");
      }
      // Remembered after the short form too, so a long series of bare ["frame"] lines repeats one
      // delta.
      lastDt = f.dt;
      f.inputs = std::move(pending);
      // A moved-from vector has no guaranteed content; clearing it makes sure the next frame
      // starts with no inputs.
      pending.clear();
      out.frames.push_back(std::move(f));
    } else if (kind == "http") {
      // An answer belongs to the frame line above it, so there must be one, with no inputs for the
      // following frame in between.
      if (out.frames.empty() || !pending.empty()) return fail("a network answer outside a frame");
      if (j.size() != 6 || !j[1].is_number_unsigned() || !j[2].is_boolean() || !j[3].is_number_integer() ||
          !j[4].is_string() || !j[5].is_string())
        return fail("a bad network answer");
      HttpResponse r;
      r.ok = j[2].get<bool>();
      r.status = j[3].get<long>();
      r.error = j[4].get<std::string>();
      if (!FromBase64(j[5].get<std::string>(), r.body)) return fail("a network answer that is not base64");
      out.frames.back().answers.emplace_back(j[1].get<uint64_t>(), std::move(r));
    } else if (kind == "hash" || kind == "end") {
      if (j.size() != 3 || !j[1].is_number_integer()) return fail("a bad " + kind + " line");
      // The number counts the frames read so far: a hash for 60 is valid after the 60th frame line
      // and before any input for the 61st. This catches lost or repeated frame lines. An "end" for
      // 0 passes when the run had no frames, but a "hash" for 0 is refused below, as there is no
      // frame to hold it.
      if (j[1].get<int64_t>() != static_cast<int64_t>(out.frames.size()) || !pending.empty())
        return fail("a " + kind + " for frame " + j[1].dump() + " after frame " + std::to_string(out.frames.size()));
      StateDigest d;
      if (!ReadDigest(j[2], d)) return fail("a bad state digest");
      if (kind == "end") {
        out.end = std::move(d);
        ended = true;
      } else {
        if (out.frames.empty()) return fail("a hash before the first frame");
        out.frames.back().digest = std::move(d);
      }
    } else {
      return fail("an unknown line \"" + kind + "\"");
    }
  }
  // Reached when the stream had no lines or only blank ones.
  if (!headerSeen) {
    why = "an empty file";
    return false;
  }
  return true;
}

namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

// Packs three bytes into 24 bits and writes them as four 6-bit characters, with '=' for what a
// short last group lacks. "Hi" is 0x48 0x69, so n is 0x486900, the indices are 18, 6 and 36, and
// the result is "SGk=".
std::string Base64(const std::string& bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // Without the cast to unsigned char, a byte above 127 could be sign-extended and overwrite the
    // bits of its neighbours.
    uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
  }
  return out;
}

// Undoes Base64 group by group: "SGk=" gives 18, 6, 36 and a padded 0, so n is 0x486900 again and
// two bytes come out. Empty text is valid and gives no bytes. After a failure `out` may hold the
// groups decoded so far.
bool FromBase64(const std::string& text, std::string& out) {
  out.clear();
  if (text.size() % 4) return false;
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    bool last = i + 4 == text.size();
    // Padding counts in the last group alone; an '=' anywhere else reaches value(), gets -1 and is
    // refused.
    int pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
    // One '=' in the third place means a group like "ab=c", where a character follows the padding.
    if (pad == 1 && text[i + 2] == '=') return false;
    uint32_t n = 0;
    for (int k = 0; k < 4; ++k) {
      int v = k >= 4 - pad ? 0 : value(text[i + k]);
      if (v < 0) return false;
      n = n << 6 | static_cast<uint32_t>(v);
    }
    out += static_cast<char>(n >> 16);
    if (pad < 2) out += static_cast<char>((n >> 8) & 255);
    if (pad < 1) out += static_cast<char>(n & 255);
  }
  return true;
}

}  // namespace engine
