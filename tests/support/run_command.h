#pragma once
// Runs a shell command as a person would type it, with standard output and
// error captured into `out`; returns its exit code (-1 if it did not exit).

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace testing_support {

inline int RunCaptured(const std::string& command, const std::string& outFile, std::string& out) {
  int rc = std::system((command + " > '" + outFile + "' 2>&1").c_str());
  std::ifstream in(outFile);
  std::stringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

}  // namespace testing_support
