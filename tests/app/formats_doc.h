#pragma once
// docs/FORMATS.md as the tests compare it with the code: the lines of the
// first code block under a heading.

#include <fstream>
#include <string>
#include <vector>

namespace testing_support {

inline std::vector<std::string> FormatsBlock(const std::string& heading) {
  std::ifstream in(std::string(RICKSHAW_TESTS_DIR) + "/../docs/FORMATS.md");
  std::vector<std::string> out;
  bool seenHeading = false, inBlock = false;
  for (std::string line; std::getline(in, line);) {
    if (line == heading) seenHeading = true;
    if (!seenHeading) continue;
    if (line.rfind("```", 0) == 0) {
      if (inBlock) break;
      inBlock = true;
      continue;
    }
    if (inBlock) out.push_back(line);
  }
  return out;
}

}  // namespace testing_support
