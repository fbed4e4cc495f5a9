#pragma once
// Numbers as the command line and scenario files write them. The whole text
// must be the number (no spaces, hex, inf or nan), and a number that does
// not fit what it is for is refused rather than converted out of range.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace headless {

// A finite decimal number: "0.5", "-2", "+1e3", ".25".
inline std::optional<double> ParseReal(std::string_view s) {
  if (s.size() > 1 && s[0] == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
  double d = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(d)) return std::nullopt;
  return d;
}

// Written as a whole number: digits with an optional sign, no point or exponent.
inline bool IsWholeText(std::string_view s) {
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// A whole number that fits an int64_t.
inline std::optional<int64_t> ParseWhole(std::string_view s) {
  if (!IsWholeText(s)) return std::nullopt;
  if (s[0] == '+') s.remove_prefix(1);
  int64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

inline bool FitsInt32(int64_t v) {
  return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

inline bool FitsFloat(double d) { return std::fabs(d) <= std::numeric_limits<float>::max(); }

// Frames that `seconds` make at `dt`, counted as the runners count them
// (ceil(seconds / dt - 1e-6)); empty when the count would not fit.
inline std::optional<int64_t> FramesFor(double seconds, double dt) {
  double frames = std::ceil(seconds / dt - 1e-6);
  if (!std::isfinite(frames) || frames >= 9.2e18) return std::nullopt;  // 9.2e18: just under INT64_MAX
  return frames <= 0 ? 0 : static_cast<int64_t>(frames);
}

}  // namespace headless
