// Stands in for `rickshaw save new|show FILE` until the app has that
// subcommand; tools/save_file_mono.sh falls back to it.
#include <iostream>
#include <string_view>

#include "core/save_load_data.h"

int main(int argc, char** argv) {
  std::string_view cmd = argc == 3 ? argv[1] : "";
  if (cmd == "new") return SaveNewCommand(argv[2], std::cout, std::cerr);
  if (cmd == "show") return SaveShowCommand(argv[2], std::cout, std::cerr);
  std::cerr << "usage: rickshaw_save_tool new|show FILE\n";
  return 2;
}
