#pragma once
// `rickshaw bake-navmesh [SCENE...]`: bakes the navigation mesh of each
// scene (default: every scene of the build that has a NavMeshSurface) and
// writes its cache beside the scene file, the one step that rewrites the
// game's own caches. Run it after changing a scene's ground or buildings.

#include <iosfwd>
#include <string>
#include <vector>

int BakeNavmeshCommand(const std::vector<std::string>& scenes, std::ostream& out, std::ostream& err);
