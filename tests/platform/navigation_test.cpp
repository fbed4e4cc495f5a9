#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/navigation.h"
#include "platform/traffic/pedestrian.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// A 40 m square of ground with a 10 m block in the middle and a wall that
// closes off a pocket in one corner.
const char* kYard = R"({"scene": "Yard", "objects": [
  {"id": 1, "name": "Nav", "components": [{"type": "NavMeshSurface"}]},
  {"id": 2, "name": "Ground", "layer": "Ground", "position": [0, -0.5, 0],
   "components": [{"type": "BoxCollider", "fields": {"size": [40, 1, 40]}}]},
  {"id": 3, "name": "Block", "position": [0, 5, 0],
   "components": [{"type": "BoxCollider", "fields": {"size": [10, 10, 10]}}]},
  {"id": 4, "name": "PocketWallA", "position": [14, 2, 16],
   "components": [{"type": "BoxCollider", "fields": {"size": [1, 4, 9]}}]},
  {"id": 5, "name": "PocketWallB", "position": [16.5, 2, 11.5],
   "components": [{"type": "BoxCollider", "fields": {"size": [6, 4, 1]}}]},
  {"id": 6, "name": "Crate", "position": [-15, 0.5, -15],
   "components": [{"type": "BoxCollider", "fields": {"size": [1, 1, 1]}}, {"type": "Rigidbody"}]},
  {"id": 7, "name": "Pad", "position": [-15, 0.5, 15],
   "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "size": [2, 1, 2]}}]}
]})";

class Navigation : public EngineTest {
 protected:
  NavigationWorld& world() { return eng->Module<NavigationWorld>(); }
};

TEST_F(Navigation, PathAroundBlock_HasCornersAtBlockEdges) {
  LoadJson(kYard);
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -12}, {0, 0, 12}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  ASSERT_GE(path.corners.size(), 3u);
  EXPECT_NEAR(path.corners.front().z, -12, 0.3);
  EXPECT_NEAR(path.corners.back().z, 12, 0.3);
  // The inner corners pass beside the block, never through it.
  for (size_t i = 1; i + 1 < path.corners.size(); ++i) {
    Vec3 c = path.corners[i];
    EXPECT_TRUE(std::fabs(c.x) >= 5 || std::fabs(c.z) >= 5) << c.x << "," << c.z;
    EXPECT_NEAR(c.y, 0, 0.3);
  }
}

TEST_F(Navigation, Queries_CompletePartialAndNone) {
  LoadJson(kYard);
  struct Case {
    const char* name;
    Vec3 from, to;
    bool found;
    NavMeshPathStatus status;
  };
  const Case cases[] = {
      {"open ground", {-15, 0, -10}, {-15, 0, 10}, true, NavMeshPathStatus::PathComplete},
      {"into the walled pocket", {-15, 0, -10}, {17, 0, 16}, true, NavMeshPathStatus::PathPartial},
      {"target far off the mesh", {-15, 0, -10}, {100, 0, 100}, false, NavMeshPathStatus::PathInvalid},
      {"start far off the mesh", {0, 50, 100}, {0, 0, -15}, false, NavMeshPathStatus::PathInvalid},
  };
  for (const Case& c : cases) {
    NavMeshPath path;
    EXPECT_EQ(NavMesh::CalculatePath(c.from, c.to, NavMesh::AllAreas, path), c.found) << c.name;
    EXPECT_EQ(path.status, c.status) << c.name;
    EXPECT_EQ(path.corners.empty(), !c.found) << c.name;
  }
  // A partial path ends on the reachable side of the pocket's walls.
  NavMeshPath partial;
  NavMesh::CalculatePath({-15, 0, -10}, {17, 0, 16}, NavMesh::AllAreas, partial);
  Vec3 end = partial.corners.back();
  EXPECT_TRUE(end.x < 14 || end.z < 11.5) << end.x << "," << end.z;
}

// A walled yard in open ground: its floor is baked, but nothing outside
// reaches it.
const char* kClosedYard = R"({"scene": "ClosedYard", "objects": [
  {"id": 1, "name": "Nav", "components": [{"type": "NavMeshSurface"}]},
  {"id": 2, "name": "Ground", "layer": "Ground", "position": [0, -0.5, 0],
   "components": [{"type": "BoxCollider", "fields": {"size": [60, 1, 60]}}]},
  {"id": 3, "name": "WallW", "position": [5, 1.5, 10], "components": [{"type": "BoxCollider", "fields": {"size": [0.5, 3, 10.5]}}]},
  {"id": 4, "name": "WallE", "position": [15, 1.5, 10], "components": [{"type": "BoxCollider", "fields": {"size": [0.5, 3, 10.5]}}]},
  {"id": 5, "name": "WallS", "position": [10, 1.5, 5], "components": [{"type": "BoxCollider", "fields": {"size": [10.5, 3, 0.5]}}]},
  {"id": 6, "name": "WallN", "position": [10, 1.5, 15], "components": [{"type": "BoxCollider", "fields": {"size": [10.5, 3, 0.5]}}]}
]})";

TEST_F(Navigation, PartialPath_EndsAtTheReachablePointNearestTheTarget) {
  LoadJson(kClosedYard);
  // Outside a wall the walkable ground stops an agent radius (0.4) from
  // its face; `nearest` is that point level with the target.
  struct Case {
    const char* name;
    Vec3 from, to, nearest;
  };
  const Case cases[] = {
      {"by the west wall, from the south-west", {-15, 0, -10}, {7, 0, 10}, {4.35f, 0, 10}},
      {"by the west wall, from the south-east", {20, 0, -20}, {7, 0, 10}, {4.35f, 0, 10}},
      {"by the west wall, from the north", {0, 0, 25}, {7, 0, 10}, {4.35f, 0, 10}},
      {"in the south-east corner, from the north-west", {-20, 0, 20}, {13, 0, 7}, {15.65f, 0, 7}},
      {"by the north wall, from the south-west", {-15, 0, -10}, {10, 0, 13}, {10, 0, 15.65f}},
  };
  for (const Case& c : cases) {
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(c.from, c.to, NavMesh::AllAreas, path)) << c.name;
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial) << c.name;
    Vec3 end = path.corners.back();
    // Cells are 0.3 m: the baked edge lies within a cell of the true one.
    EXPECT_LT(Distance(end, c.nearest), 0.45f)
        << c.name << ": ends at " << end.x << ", " << end.z << ", " << Distance(end, c.to) << " m from the target";
  }
}

TEST_F(Navigation, BakeSkipsBodiesAndTriggersAndCarvesObstacles) {
  LoadJson(kYard);
  NavMeshHit hit;
  // Under the crate (a body) and the pad (a trigger) the ground stays walkable.
  EXPECT_TRUE(NavMesh::SamplePosition({-15, 0, -15}, hit, 0.5f, NavMesh::AllAreas));
  EXPECT_TRUE(NavMesh::SamplePosition({-15, 0, 15}, hit, 0.5f, NavMesh::AllAreas));
  // The block's footprint is carved (its roof is no floor of ours either).
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 2.0f, NavMesh::AllAreas)) << hit.position.x << "," << hit.position.y << "," << hit.position.z;
}

TEST_F(Navigation, AreaMask_SelectsMarkedFloor) {
  LoadJson(R"({"scene": "Strip", "objects": [
    {"id": 1, "name": "Nav", "components": [{"type": "NavMeshSurface"}]},
    {"id": 2, "name": "Road", "layer": "Ground", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "fields": {"size": [10, 1, 10]}}]},
    {"id": 3, "name": "Lawn", "position": [10, -0.5, 0],
     "components": [{"type": "BoxCollider", "fields": {"size": [10, 1, 10]}},
                    {"type": "NavMeshModifier", "fields": {"area": 3}}]}]})");
  NavMeshHit hit;
  ASSERT_TRUE(NavMesh::SamplePosition({12, 0, 0}, hit, 0.5f, NavMesh::AllAreas));
  EXPECT_EQ(hit.area, 3);
  NavMeshPath path;
  EXPECT_TRUE(NavMesh::CalculatePath({-3, 0, 0}, {12, 0, 0}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  EXPECT_FALSE(NavMesh::SamplePosition({12, 0, 0}, hit, 0.5f, 1 << 0));
  // Road only: the route stops at the road's edge.
  ASSERT_TRUE(NavMesh::CalculatePath({-3, 0, 0}, {6, 0, 0}, 1 << 0, path));
  EXPECT_LE(path.corners.back().x, 5.01f);
}

TEST_F(Navigation, Cache_LoadsWhenCurrentAndRebakesWhenStale) {
  LoadJson(kYard);
  ASSERT_TRUE(world().EnsureBuilt());
  EXPECT_FALSE(world().lastBuildFromCache());
  std::string cache = world().cachePath();
  ASSERT_FALSE(cache.empty());
  EXPECT_TRUE(std::filesystem::exists(cache));
  int polys = world().polygonCount();

  world().MarkDirty();
  ASSERT_TRUE(world().EnsureBuilt());
  EXPECT_TRUE(world().lastBuildFromCache());
  EXPECT_EQ(world().polygonCount(), polys);

  // Moving the block changes the inputs: the old cache is not used.
  Find("Block")->transform().setPosition({5, 5, 0});
  world().MarkDirty();
  ASSERT_TRUE(world().EnsureBuilt());
  EXPECT_FALSE(world().lastBuildFromCache());
  NavMeshHit hit;
  EXPECT_TRUE(NavMesh::SamplePosition({-3, 0, 0}, hit, 0.5f, NavMesh::AllAreas));

  // A damaged cache file is baked over.
  WriteFile(std::filesystem::path(cache).filename().string(), "garbage");
  world().MarkDirty();
  ASSERT_TRUE(world().EnsureBuilt());
  EXPECT_FALSE(world().lastBuildFromCache());
}

// A cache whose header still matches but whose tile is damaged: Detour
// would trust its counts and indices and read past the data. Damage with
// the checksum made to match again stands for a cache written wrong.
TEST_F(Navigation, Cache_DamagedInside_IsBakedOverWithAWarning) {
  LoadJson(kYard);
  ASSERT_TRUE(world().EnsureBuilt());
  std::string cache = world().cachePath();
  std::ifstream in(cache, std::ios::binary);
  const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Detour's tile starts with its magic "DNAV" (an int, little-endian); its
  // header is 100 bytes, polygon and vertex counts its 7th and 8th ints;
  // the vertices (12 bytes each) follow, then the polygons (32 bytes: first
  // link, six corner indices, six neighbours, ...).
  const int kMagic = 'D' << 24 | 'N' << 16 | 'A' << 8 | 'V';
  const size_t tile = good.find(std::string(reinterpret_cast<const char*>(&kMagic), 4));
  ASSERT_NE(tile, std::string::npos);
  int32_t vertCount = 0;
  std::memcpy(&vertCount, &good[tile + 28], 4);
  const size_t poly0 = tile + 100 + 12 * static_cast<size_t>(vertCount);
  auto set32 = [](std::string& b, size_t at, int32_t v) { std::memcpy(&b[at], &v, 4); };
  auto set16 = [](std::string& b, size_t at, uint16_t v) { std::memcpy(&b[at], &v, 2); };
  // Our header: magic, version, input hash, tile size, pad, then the
  // checksum: FNV-1a eight bytes at a time (the last few one by one), over
  // the 24 bytes before it, then on over the tile.
  auto fnv = [](uint64_t h, const char* p, size_t n) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      uint64_t w;
      std::memcpy(&w, p + i, 8);
      h = (h ^ w) * 1099511628211ull;
    }
    for (; i < n; ++i) h = (h ^ static_cast<unsigned char>(p[i])) * 1099511628211ull;
    return h;
  };
  auto resum = [&](std::string& b) {
    uint64_t h = fnv(fnv(1469598103934665603ull, b.data(), 24), b.data() + 32, b.size() - 32);
    std::memcpy(&b[24], &h, 8);
  };
  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;
    bool checksumMatches;
  };
  const Case cases[] = {
      {"polygon count", [&](std::string& b) { set32(b, tile + 24, 1 << 20); }, false},
      {"vertex count", [&](std::string& b) { set32(b, tile + 28, 3); }, false},
      {"bytes in the polygons", [&](std::string& b) {
         for (size_t i = poly0; i < poly0 + 64; ++i) b[i] = static_cast<char>(b[i] ^ 0x5a);
       }, false},
      {"cut short", [&](std::string& b) { b.resize(b.size() - 100); }, false},
      {"polygon count, checksum matching", [&](std::string& b) { set32(b, tile + 24, 1 << 20); }, true},
      {"a polygon's corner, checksum matching", [&](std::string& b) { set16(b, poly0 + 4, 0xfff0); }, true},
      {"a polygon's neighbour, checksum matching", [&](std::string& b) { set16(b, poly0 + 16, 0x7ff0); }, true},
  };
  for (const Case& c : cases) {
    std::string bad = good;
    c.damage(bad);
    if (c.checksumMatches) resum(bad);
    std::ofstream(cache, std::ios::binary | std::ios::trunc) << bad;
    log->Clear();
    world().MarkDirty();
    ASSERT_TRUE(world().EnsureBuilt()) << c.name;
    EXPECT_FALSE(world().lastBuildFromCache()) << c.name;
    EXPECT_TRUE(log->Contains("Navigation: the cache " + cache + " is damaged; baking it again")) << c.name;
    NavMeshPath path;
    EXPECT_TRUE(NavMesh::CalculatePath({0, 0, -12}, {0, 0, 12}, NavMesh::AllAreas, path)) << c.name;
    // The bake over it is good again.
    world().MarkDirty();
    ASSERT_TRUE(world().EnsureBuilt()) << c.name;
    EXPECT_TRUE(world().lastBuildFromCache()) << c.name;
  }
  // The good file itself passes, checksum recomputed or not.
  std::string same = good;
  resum(same);
  EXPECT_EQ(same, good) << "the checksum is not the one described above";
}

// Huge ground would turn into more cells than an int holds: no bake, a warning.
TEST_F(Navigation, GroundTooLargeToBake_WarnsAndHasNoMesh) {
  LoadJson(R"({"scene": "Vast", "objects": [
    {"id": 1, "name": "Nav", "components": [{"type": "NavMeshSurface"}]},
    {"id": 2, "name": "Ground", "layer": "Ground",
     "components": [{"type": "BoxCollider", "fields": {"size": [1e12, 1, 10]}}]}]})");
  NavMeshPath path;
  EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {2, 0, 2}, NavMesh::AllAreas, path));
  EXPECT_FALSE(world().hasMesh());
  EXPECT_TRUE(log->Contains("Navigation: Vast is too large to bake at a cell size of 0.3 m"));
}

TEST_F(Navigation, NoSurface_NoMeshAndQueriesFail) {
  LoadJson(R"({"scene": "Bare", "objects": [
    {"id": 1, "name": "Ground", "layer": "Ground",
     "components": [{"type": "BoxCollider", "fields": {"size": [10, 1, 10]}}]}]})");
  NavMeshPath path;
  EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {2, 0, 2}, NavMesh::AllAreas, path));
  EXPECT_FALSE(world().hasMesh());
}

std::string AgentScene(float stopping) {
  return std::string(R"({"scene": "Walk", "objects": [
    {"id": 1, "name": "Nav", "components": [{"type": "NavMeshSurface"}]},
    {"id": 2, "name": "Ground", "layer": "Ground", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "fields": {"size": [40, 1, 40]}}]},
    {"id": 3, "name": "Block", "position": [0, 5, 0],
     "components": [{"type": "BoxCollider", "fields": {"size": [10, 10, 10]}}]},
    {"id": 4, "name": "Walker", "position": [0, 0, -12],
     "components": [{"type": "NavMeshAgent", "fields": {"stoppingDistance": )") +
         std::to_string(stopping) + R"(}}]}]})";
}

TEST_F(Navigation, Agent_WalksAroundBlockAndStopsWithinStoppingDistance) {
  LoadJson(AgentScene(1.5f));
  auto* agent = Get<NavMeshAgent>("Walker");
  EXPECT_FALSE(agent->pathPending());
  agent->SetDestination({0, 0, 12});
  int frames = StepUntil(60 * 30, [&] { return !agent->pathPending() && agent->remainingDistance() <= 1.5f; });
  EXPECT_LT(frames, 60 * 30);
  EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
  RunSeconds(1);
  Vec3 p = agent->transform().position();
  float left = Distance(p, {0, p.y, 12});
  EXPECT_LE(left, 1.5f + 0.2f);
  EXPECT_GT(left, 0.8f);  // stopped short, not at the goal
  EXPECT_LT(agent->velocity().Magnitude(), 0.01f);
  // It never went through the block.
  EXPECT_TRUE(std::fabs(p.x) >= 5 || std::fabs(p.z) >= 5);
}

TEST_F(Navigation, Agent_WarpStopAndResume) {
  LoadJson(AgentScene(0));
  auto* agent = Get<NavMeshAgent>("Walker");
  agent->SetDestination({-15, 0, -12});
  agent->Stop();
  RunSeconds(1);
  EXPECT_NEAR(agent->transform().position().x, 0, 0.05);
  EXPECT_LT(agent->velocity().Magnitude(), 0.01f);
  agent->Resume();
  RunSeconds(1);
  EXPECT_LT(agent->transform().position().x, -1);

  ASSERT_TRUE(agent->Warp({10, 0, 10}));
  EXPECT_NEAR(agent->nextPosition().x, 10, 0.3);
  // Off the mesh nothing is there to warp to.
  EXPECT_FALSE(agent->Warp({100, 0, 100}));
  EXPECT_FALSE(agent->isOnNavMesh());
}

// An agent listed before the floor it stands on still finds the whole mesh:
// nothing is baked while the scene is half enabled.
TEST_F(Navigation, Agent_ListedBeforeItsFloor_BakesWithTheWholeScene) {
  LoadJson(R"({"scene": "Order", "objects": [
    {"id": 1, "name": "Walker", "position": [0, 0, 0], "components": [{"type": "NavMeshAgent"}]},
    {"id": 2, "name": "Nav", "components": [{"type": "NavMeshSurface"}]},
    {"id": 3, "name": "Ground", "layer": "Ground", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "fields": {"size": [20, 1, 20]}}]}]})");
  auto* agent = Get<NavMeshAgent>("Walker");
  agent->SetDestination({8, 0, 8});
  Step(2);
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
  EXPECT_EQ(world().buildCount(), 1);
}

// A lawn (area 3) between two stretches of road joined round its ends: the
// straight way across is 20 m of lawn, the way round about 32 m of road.
std::string LawnScene(const std::string& surfaceFields, const std::string& walker = "") {
  auto box = [](int id, const char* name, float x, float z, float w, float d, const char* extra) {
    return "{\"id\": " + std::to_string(id) + ", \"name\": \"" + name + "\", \"layer\": \"Ground\", \"position\": [" +
           std::to_string(x) + ", -0.5, " + std::to_string(z) +
           "], \"components\": [{\"type\": \"BoxCollider\", \"fields\": {\"size\": [" + std::to_string(w) + ", 1, " +
           std::to_string(d) + "]}}" + extra + "]}";
  };
  return R"({"scene": "Lawn", "objects": [{"id": 1, "name": "Nav", "components": [{"type": "NavMeshSurface", "fields": {)" +
         surfaceFields + "}}]}, " + box(2, "RoadW", -10, 0, 10, 30, "") + ", " + box(3, "RoadE", 10, 0, 10, 30, "") + ", " +
         box(4, "RoadS", 0, -12.5f, 10, 5, "") + ", " + box(5, "RoadN", 0, 12.5f, 10, 5, "") + ", " +
         box(6, "Lawn", 0, 0, 10, 20, R"(, {"type": "NavMeshModifier", "fields": {"area": 3}})") + walker + "]}";
}

float FarthestFromTheAxis(const NavMeshPath& path) {
  float most = 0;
  for (size_t i = 1; i < path.corners.size(); ++i) {
    Vec3 a = path.corners[i - 1], b = path.corners[i];
    for (int k = 0; k <= 10; ++k) most = std::max(most, std::fabs(a.z + (b.z - a.z) * k / 10.0f));
  }
  return most;
}

TEST_F(Navigation, AreaCosts_RoutesGoRoundDearGround) {
  struct Case {
    const char* name;
    const char* fields;
    bool roundTheLawn;
  };
  const Case cases[] = {
      {"no costs: straight across", R"("useCache": false)", false},
      {"lawn a little dearer: still across", R"("useCache": false, "areaCosts": [1, 1, 1, 1.2])", false},
      {"lawn six times dearer: round by the road", R"("useCache": false, "areaCosts": [1, 4, 3, 6])", true},
  };
  for (const Case& c : cases) {
    LoadJson(LawnScene(c.fields));
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-10, 0, 0}, {10, 0, 0}, NavMesh::AllAreas, path)) << c.name;
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete) << c.name;
    if (c.roundTheLawn)
      EXPECT_GT(FarthestFromTheAxis(path), 9.5f) << c.name;
    else
      EXPECT_LT(FarthestFromTheAxis(path), 1.0f) << c.name;
  }
}

// A walker kept to the road by its area mask walks round the lawn, as its
// route would: the crowd steers it with its own areas, not all of them.
TEST_F(Navigation, Agent_KeepsToItsAreasAllTheWay) {
  LoadJson(LawnScene(R"("useCache": false)", R"(, {"id": 7, "name": "Walker", "position": [-10, 0, 0],
    "components": [{"type": "NavMeshAgent", "fields": {"areaMask": 1, "speed": 4}}]})"));
  auto* agent = Get<NavMeshAgent>("Walker");
  agent->SetDestination({10, 0, 0});
  bool onLawn = false;
  int frames = StepUntil(60 * 20, [&] {
    Vec3 p = agent->transform().position();
    onLawn = onLawn || (std::fabs(p.x) < 4.5f && std::fabs(p.z) < 9.5f);
    return Distance(p, {10, p.y, 0}) < 0.5f;
  });
  EXPECT_LT(frames, 60 * 20) << "never arrived";
  EXPECT_FALSE(onLawn);
}

TEST_F(Navigation, Pedestrian_GoesRoundItsWaypointsForEver) {
  LoadJson(R"({"scene": "Square", "objects": [
    {"id": 1, "name": "Nav", "components": [{"type": "NavMeshSurface", "fields": {"useCache": false}}]},
    {"id": 2, "name": "Ground", "layer": "Ground", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "fields": {"size": [20, 1, 20]}}]},
    {"id": 3, "name": "Walker", "position": [-5, 0, -5], "components": [
      {"type": "NavMeshAgent", "fields": {"speed": 3}},
      {"type": "Pedestrian", "fields": {"waypoints": [[5, 0, -5], [5, 0, 5], [-5, 0, 5], [-5, 0, -5]]}}]}]})");
  auto* walker = Get<Pedestrian>("Walker");
  std::vector<int> seen;
  StepUntil(60 * 40, [&] {
    if (seen.empty() || seen.back() != walker->target()) seen.push_back(walker->target());
    return walker->laps() >= 2;
  });
  EXPECT_GE(walker->laps(), 2);
  const std::vector<int> order = {0, 1, 2, 3, 0, 1, 2, 3, 0};
  ASSERT_GE(seen.size(), order.size());
  EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + order.size()), order) << "in order, then again";
}

// The game's own caches are content: a run that finds one stale bakes in
// memory and leaves the file; only the bake command writes it.
class ShippedNavigation : public Navigation {
 protected:
  std::string AssetsDir() const override { return dir; }
};

TEST_F(ShippedNavigation, StaleCache_IsBakedInMemoryAndOnlyTheBakeCommandWritesIt) {
  LoadJson(kYard);
  ASSERT_TRUE(world().EnsureBuilt());
  std::string cache = world().cachePath();
  EXPECT_FALSE(std::filesystem::exists(cache)) << "a run wrote the shipped cache";
  EXPECT_TRUE(log->Contains("Navigation: the cache " + cache +
                            " is out of date; baked in memory (rickshaw bake-navmesh writes it again)"));

  world().setWriteShippedCaches(true);
  world().MarkDirty();
  ASSERT_TRUE(world().EnsureBuilt(false));
  ASSERT_TRUE(std::filesystem::exists(cache));
  world().setWriteShippedCaches(false);
  auto bytes = [&] {
    std::ifstream in(cache, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string baked = bytes();
  world().MarkDirty();
  ASSERT_TRUE(world().EnsureBuilt());
  EXPECT_TRUE(world().lastBuildFromCache());

  Find("Block")->transform().setPosition({5, 5, 0});
  world().MarkDirty();
  ASSERT_TRUE(world().EnsureBuilt());
  EXPECT_FALSE(world().lastBuildFromCache());
  EXPECT_EQ(bytes(), baked) << "the stale cache was rewritten";
  NavMeshHit hit;
  EXPECT_TRUE(NavMesh::SamplePosition({-3, 0, 0}, hit, 0.5f, NavMesh::AllAreas)) << "the fresh bake is used";
}

}  // namespace
