#pragma once
// Numbers as the game shows them in texts and log lines, following the .NET
// conventions it was written with: integers in decimal; a float's default
// text is the shortest form that reads back the same ("62.5", "70", "0.1",
// "1E-05"); "F0"/"F2" round half away from zero; "{0:00}" pads to two digits.

#include <string>

namespace engine::text {

std::string Int(long long v);
// Default text of a 32-bit float (float.ToString()).
std::string Float(float v);
// Fixed decimals ("F0", "F2", ...).
std::string Fixed(double v, int decimals);
// At least two integer digits, no decimals ("{0:00}").
std::string Pad2(double v);

}  // namespace engine::text
