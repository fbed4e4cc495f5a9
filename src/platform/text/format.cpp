/*
 * Turns numbers into text by the .NET rules the game's strings expect. Float and Fixed both get
 * digits from to_chars, which does not depend on the locale, and then lay them out or round them
 * as text. Pad2 builds on Fixed. NaN and the infinities become words before any digit work.
 */
#include "platform/text/format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace engine::text {

std::string Int(long long v) { return std::to_string(v); }

std::string Float(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  if (v == 0) return std::signbit(v) ? "-0" : "0";
  // Shortest digits that read back the same, then laid out as .NET does:
  // plain notation for exponents -4..14, scientific ("1.5E+20") otherwise.
  char buf[64];
  // Scientific form separates digits from exponent: 62.5 gives "6.25e+01", so the digits are 625
  // and the exponent is 1.
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string sci(buf, r.ptr);
  size_t e = sci.find('e');
  std::string mant = sci.substr(0, e);
  int exp = std::atoi(sci.c_str() + e + 1);
  bool neg = mant[0] == '-';
  if (neg) mant.erase(0, 1);
  std::string digits;
  for (char c : mant)
    if (c != '.') digits += c;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out;
  if (exp >= 15 || exp < -4) {
    out = digits.substr(0, 1);
    if (digits.size() > 1) {
      out += '.';
      out.append(digits, 1);  // appended: gcc 12 sees "." + substr as an overflow
    }
    char eb[16];
    std::snprintf(eb, sizeof eb, "E%c%02d", exp < 0 ? '-' : '+', std::abs(exp));
    out += eb;
  } else if (exp < 0) {
    // 0.00012 has digits 12 and exponent -4, so three zeros go between the point and the digits.
    out = "0." + std::string(static_cast<size_t>(-exp - 1), '0') + digits;
  } else {
    // The integer part takes exponent + 1 digits: 625 with exponent 1 splits into 62.5, while 7
    // with exponent 1 is padded to 70.
    size_t intLen = static_cast<size_t>(exp) + 1;
    if (digits.size() <= intLen) {
      out = digits + std::string(intLen - digits.size(), '0');
    } else {
      out = digits.substr(0, intLen) + "." + digits.substr(intLen);
    }
  }
  return neg ? "-" + out : out;
}

// `decimals` must be zero or more, since it is cast to size_t to slice the digits.
std::string Fixed(double v, int decimals) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  bool neg = std::signbit(v);
  double a = std::fabs(v);
  // Exact decimal expansion (far enough to decide the tie), then round half away from zero.
  char buf[512];
  auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed, decimals + 40);
  std::string s(buf, r.ptr);
  size_t dot = s.find('.');
  std::string intPart = s.substr(0, dot);
  std::string frac = dot == std::string::npos ? std::string() : s.substr(dot + 1);
  std::string keep = frac.substr(0, static_cast<size_t>(decimals));
  // One digit decides, because the sign is handled apart: 0.125 at two decimals keeps 12, sees the
  // 5 and becomes 0.13.
  bool roundUp = frac.size() > static_cast<size_t>(decimals) && frac[static_cast<size_t>(decimals)] >= '5';
  std::string num = intPart + keep;
  if (roundUp) {
    int i = static_cast<int>(num.size()) - 1;
    while (i >= 0) {
      if (num[static_cast<size_t>(i)] == '9') {
        num[static_cast<size_t>(i)] = '0';
        --i;
      } else {
        ++num[static_cast<size_t>(i)];
        break;
      }
    }
    // The carry ran past the first digit: 99.5 at no decimals turns 99 into 00, then gains the 1
    // for 100.
    if (i < 0) num.insert(num.begin(), '1');
  }
  std::string ip = num.substr(0, num.size() - static_cast<size_t>(decimals));
  std::string fp = num.substr(num.size() - static_cast<size_t>(decimals));
  std::string out = decimals > 0 ? ip + "." + fp : ip;
  // A result that rounds to zero loses its minus, so -0.4 at no decimals is "0".
  bool allZero = out.find_first_not_of("0.") == std::string::npos;
  return neg && !allZero ? "-" + out : out;
}

// The sign is set aside so that it does not count as a digit: -5 gives "-05", and 7.5 rounds to 8
// and gives "08".
std::string Pad2(double v) {
  std::string s = Fixed(v, 0);
  bool neg = !s.empty() && s[0] == '-';
  if (neg) s.erase(0, 1);
  if (s.size() < 2) s.insert(0, 2 - s.size(), '0');
  return neg ? "-" + s : s;
}

}  // namespace engine::text
