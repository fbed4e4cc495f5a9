// rickshaw: the desktop game, or with --headless the same game without a
// window; `rickshaw save new|show FILE` reads and writes save files;
// `rickshaw bake-navmesh [SCENE...]` writes the navigation caches.

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "bake_navmesh.h"
#include "core/save_load_data.h"
#include "headless/headless_runner.h"
#include "options.h"

#ifdef RICKSHAW_HAS_DESKTOP
#include "desktop/desktop_runner.h"
#endif

static int SaveCommand(int argc, char** argv);

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "save") == 0) return SaveCommand(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "bake-navmesh") == 0)
    return BakeNavmeshCommand(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
  Options o;
  if (!ParseOptions(argc, argv, o)) return 2;
  if (o.help) {
    PrintUsage(std::cout);
    return 0;
  }
  if (o.version) {
    std::cout << "rickshaw " << Version() << "\n";
    return 0;
  }
  if (o.headless) return headless::Run(o);
#ifdef RICKSHAW_HAS_DESKTOP
  return desktop::Run(o);
#else
  std::cerr << "This build has no desktop frontend; running headless.\n";
  return headless::Run(o);
#endif
}

static int SaveCommand(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[2], "new") == 0) return SaveNewCommand(argv[3], std::cout, std::cerr);
  if (argc == 4 && std::strcmp(argv[2], "show") == 0) return SaveShowCommand(argv[3], std::cout, std::cerr);
  std::cerr << "usage: rickshaw save new|show FILE\n";
  return 2;
}
