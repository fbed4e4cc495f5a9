/*
 * Checks the guidance ribbon, its markers and the minimap on small scenes written as JSON. An
 * enabled PathTarget becomes the PathManager's target, and each frame the manager routes from the
 * player over the navigation mesh, raises the corners by pathOffset and hands them to one
 * LineRenderer object. When no route is found, the last corners and line stay. FindPath is the
 * separate search by player tag and active markers. The minimap tests copy an agent's path or
 * route to the same target, and the last test covers a line fixed at start.
 */
#include <gtest/gtest.h>

#include "driving/linerenderer.h"
#include "driving/minimap.h"
#include "driving/path_manager.h"
#include "driving/path_target.h"
#include "platform/core/engine.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/particles/particle_system.h"
#include "platform/render/line_renderer.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// A building on a 0.2 m pavement in open ground; the player west of it, marker
// A south-east (the route turns at the building's south-west corner, up on the
// pavement), marker B north (inactive at first).
const char* kBlock = R"({"scene": "Block", "objects": [
  {"id": 1, "name": "Nav", "components": [{"type": "NavMeshSurface", "fields": {"cellHeight": 0.05}}]},
  {"id": 2, "name": "Ground", "layer": "Ground", "position": [0, -0.5, 0],
   "components": [{"type": "BoxCollider", "fields": {"size": [60, 1, 60]}}]},
  {"id": 3, "name": "Pavement", "layer": "Ground", "position": [0, 0.1, 0],
   "components": [{"type": "BoxCollider", "fields": {"size": [16, 0.2, 16]}}]},
  {"id": 4, "name": "Building", "position": [0, 5.2, 0],
   "components": [{"type": "BoxCollider", "fields": {"size": [10, 10, 10]}}]},
  {"id": 5, "name": "Player", "tag": "Player", "position": [-12, 0, 3]},
  {"id": 6, "name": "Trail"},
  {"id": 7, "name": "Sparks", "parent": 6,
   "components": [{"type": "ParticleSystem", "fields": {"playOnAwake": false}}]},
  {"id": 8, "name": "Guide", "components": [{"type": "PathManager", "fields": {
     "m_PlayerNode": {"ref": 5}, "pathOffset": 0.5, "pathWidth": 2.5, "textreMode": "Tile",
     "pathMaterial": {"new": "Material", "fields": {"color": [0, 0.5, 1, 1]}}, "followObject": {"ref": 6}}}]},
  {"id": 9, "name": "MarkerA", "position": [3, 0, -12], "components": [{"type": "PathTarget"}]},
  {"id": 10, "name": "MarkerB", "active": false, "position": [0, 0, 14], "components": [{"type": "PathTarget"}]}
]})";

class RouteGuidance : public EngineTest {
 protected:
  PathManager* Guide() { return Get<PathManager>("Guide"); }
  // Counts ribbon objects by name in the active scene, so a destroyed one may be counted until
  // deferred destruction has run.
  int PathLines() {
    int n = 0;
    for (const auto& go : eng->scenes().activeScene()->objects())
      if (go->name() == "PathLine") ++n;
    return n;
  }
};

TEST_F(RouteGuidance, Ribbon_FollowsRouteRaisedByOffset_AndKeepsItWhenNoneIsFound) {
  LoadJson(kBlock);
  Step(1);
  PathManager* pm = Guide();
  ASSERT_TRUE(pm->m_TargetNode);
  EXPECT_EQ(pm->m_TargetNode.Get(), &Find("MarkerA")->transform());

  NavMeshPath raw;
  // The same route is asked for directly, from the player's position to MarkerA's, which gives the
  // corners before the offset is added.
  ASSERT_TRUE(NavMesh::CalculatePath({-12, 0, 3}, {3, 0, -12}, NavMesh::AllAreas, raw));
  // Three corners are the start, one turn and the end. The asserts on size also protect the
  // indexing below.
  ASSERT_EQ(raw.corners.size(), 3u);
  ASSERT_EQ(pm->corners.size(), 3u);
  // Ground, pavement corner, ground: 0, 0.2, 0 raised by 0.5.
  const float heights[] = {0.5f, 0.7f, 0.5f};
  for (size_t i = 0; i < 3; ++i) {
    // The offset is checked exactly against the raw route, while the absolute heights get a
    // tolerance because the mesh is built from cells.
    EXPECT_FLOAT_EQ(pm->corners[i].y, raw.corners[i].y + 0.5f);
    EXPECT_NEAR(pm->corners[i].y, heights[i], 0.1f) << i;  // the mesh holds heights to a cell or two
    EXPECT_FLOAT_EQ(pm->corners[i].x, raw.corners[i].x);
  }
  // The building's south-west corner is at (-5, -5). The route keeps an agent's radius away from
  // the walls, so it turns a little further out.
  EXPECT_NEAR(pm->corners[1].x, -5.4f, 0.5f);
  EXPECT_NEAR(pm->corners[1].z, -5.4f, 0.5f);
  ASSERT_TRUE(pm->pathLine);
  EXPECT_EQ(pm->pathLine->positions, pm->corners);
  EXPECT_FLOAT_EQ(pm->pathLine->startWidth, 2.5f);
  EXPECT_FLOAT_EQ(pm->pathLine->endWidth, 2.5f);

  // The target walks off the mesh: no route, the last one stays as it was.
  std::vector<Vec3> before = pm->corners;
  // The ground reaches 30 m from the origin, so this point is far from any mesh.
  Find("MarkerA")->transform().setPosition({300, 0, 300});
  Step(1);
  EXPECT_EQ(pm->corners, before);
  EXPECT_EQ(pm->pathLine->positions, before);
  // A second frame without a route shows that the offset is not added again to corners that
  // already have it, which would turn 0.5 into 1.0.
  Step(1);
  EXPECT_EQ(pm->corners, before) << "not raised again";
}

TEST_F(RouteGuidance, Ribbon_LiesFlatOnThePathLayer_OneObjectUpdatedInPlace) {
  LoadJson(kBlock);
  Step(1);
  PathManager* pm = Guide();
  // The raw pointer is kept to compare identity later, so it must not be used after DeletePath.
  LineRenderer* first = pm->pathLine.Get();
  ASSERT_NE(first, nullptr);
  GameObject& go = first->gameObject();
  EXPECT_EQ(go.name(), "PathLine");
  EXPECT_EQ(go.layer(), eng->scenes().LayerIndex("Path"));
  // A 90 degree pitch points the object's Z axis straight up or down. With TransformZ alignment
  // the line faces along that axis and so lies flat on the ground.
  EXPECT_NEAR(go.transform().eulerAngles().x, 90, 1e-3);
  EXPECT_EQ(first->alignment, LineAlignment::TransformZ);
  EXPECT_EQ(first->shadowCastingMode, ShadowCastingMode::Off);
  EXPECT_FALSE(first->receiveShadows);
  EXPECT_EQ(first->material, pm->pathMaterial);
  EXPECT_EQ(first->textureMode, LineTextureMode::Tile);
  Find("MarkerA")->transform().setPosition({-12, 0, -12});
  Step(1);
  EXPECT_EQ(pm->pathLine.Get(), first) << "a new ribbon object every frame churns the scene's object lists";
  EXPECT_EQ(PathLines(), 1);
  EXPECT_EQ(first->positions, pm->corners) << "the kept ribbon follows the new route";
  EXPECT_TRUE(Get<ParticleSystem>("Trail/Sparks")->isPlaying());

  pm->DeletePath();
  // Destruction is deferred, so it has to be carried out here before the ribbons are counted.
  eng->ProcessDeferred();
  EXPECT_EQ(PathLines(), 0);
  Step(1);
  EXPECT_EQ(PathLines(), 1) << "the next frame draws the route on a new ribbon";
  EXPECT_EQ(pm->pathLine->positions, pm->corners);
}

TEST_F(RouteGuidance, Markers_LastEnabledIsTheTarget_DisablingKeepsIt) {
  LoadJson(kBlock);
  Step(1);
  PathManager* pm = Guide();
  // MarkerA is still active, so this shows that the marker enabled last wins.
  Find("MarkerB")->SetActive(true);
  Step(1);
  EXPECT_EQ(pm->m_TargetNode.Get(), &Find("MarkerB")->transform());
  EXPECT_NEAR(pm->corners.back().z, 14, 0.3f);
  Find("MarkerB")->SetActive(false);
  Step(1);
  EXPECT_EQ(pm->m_TargetNode.Get(), &Find("MarkerB")->transform());
  EXPECT_NEAR(pm->corners.back().z, 14, 0.3f) << "still leads to B's position";
  // MarkerA was active all along, and enabling an active object changes nothing. It has to be
  // switched off first to become the target again.
  Find("MarkerA")->SetActive(false);
  Find("MarkerA")->SetActive(true);
  Step(1);
  EXPECT_NEAR(pm->corners.back().z, -12, 0.3f);
}

TEST_F(RouteGuidance, Markers_BeforeTheManagerInTheFileStillBecomeTheTarget) {
  LoadJson(R"({"scene": "T", "objects": [
    {"id": 1, "name": "Marker", "position": [3, 0, -12], "components": [{"type": "PathTarget"}]},
    {"id": 2, "name": "Guide", "components": [{"type": "PathManager"}]}]})");
  // No frame has been stepped yet, so the target must have been set during the load itself.
  EXPECT_EQ(Guide()->m_TargetNode.Get(), &Find("Marker")->transform());
  EXPECT_FALSE(log->Contains("Exception")) << "the marker found no PathManager while the file loaded";
}

TEST_F(RouteGuidance, Paused_RibbonStillFollowsAMovingTarget) {
  LoadJson(kBlock);
  Step(1);
  // With a time scale of 0 frames still run but scaled time stands still, so the route update must
  // not wait on scaled time.
  Time::setTimeScale(0);
  Find("MarkerA")->transform().setPosition({-12, 0, -12});
  Step(1);
  EXPECT_NEAR(Guide()->corners.back().x, -12, 0.3f);
  EXPECT_NEAR(Guide()->corners.back().z, -12, 0.3f);
  // The player at (-12, 3) and the marker at (-12, -12) share the same x, well west of the
  // building and pavement, so start and end are the only corners.
  EXPECT_EQ(Guide()->corners.size(), 2u) << "a straight run down the west side";
}

TEST_F(RouteGuidance, DestroyedTarget_LeavesTheLastRibbon) {
  LoadJson(kBlock);
  Step(1);
  std::vector<Vec3> before = Guide()->corners;
  Destroy(Find("MarkerA"));
  Step(1);
  // A reference to a destroyed object tests as false, so the manager has no target and keeps its
  // last corners.
  EXPECT_FALSE(Guide()->m_TargetNode);
  EXPECT_EQ(Guide()->corners, before);
}

TEST_F(RouteGuidance, FindPath_NeedsAPlayerTagAndMarkers) {
  struct Case {
    const char* name;
    bool playerTagged;
    bool markers;
    const char* error;
  };
  const Case cases[] = {
      {"no player even with markers", false, true, "No Player TAG Found"},
      {"player but no markers", true, false, "No Path Found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Runs the fixture's own hooks to give each case a fresh engine and log, so an error logged by
    // one case cannot satisfy the next. TearDown comes first because SetUp has already run for the
    // test.
    TearDown();
    SetUp();
    LoadJson(kBlock);
    if (!c.playerTagged) Find("Player")->setTag("Untagged");
    if (!c.markers) {
      Destroy(Find("MarkerA"));
      Destroy(Find("MarkerB"));
      // The markers must really be gone before FindPath searches for them.
      eng->ProcessDeferred();
    }
    // The scene file sets m_PlayerNode, so it is cleared to make FindPath look for the tag.
    Get<PathManager>("Guide")->m_PlayerNode = nullptr;
    Get<PathManager>("Guide")->FindPath();
    EXPECT_TRUE(log->Contains(c.error));
    // This holds in the second case too: a tagged player is not stored when there are no markers
    // to lead to.
    EXPECT_FALSE(Get<PathManager>("Guide")->m_PlayerNode);
    EXPECT_TRUE(Get<PathManager>("Guide")->pathtargets.empty());
  }
}

TEST_F(RouteGuidance, FindPath_DrawsToTheFirstMarkerWithoutChangingTheTarget) {
  LoadJson(kBlock);
  Step(1);
  PathManager* pm = Guide();
  // Both ends are cleared, so the player found by tag and the route to the first marker can come
  // only from FindPath.
  pm->m_PlayerNode = nullptr;
  pm->m_TargetNode = nullptr;
  pm->FindPath();
  ASSERT_EQ(pm->pathtargets.size(), 1u) << "only active markers count";
  EXPECT_EQ(pm->m_PlayerNode.Get(), &Find("Player")->transform());
  EXPECT_FALSE(pm->m_TargetNode);
  EXPECT_NEAR(pm->corners.back().z, -12, 0.3f);
  EXPECT_TRUE(Get<ParticleSystem>("Trail/Sparks")->isPlaying());
}

// The minimap mirrors a walker's agent path, or routes from its object to the
// guidance target when it has no agent.
TEST_F(RouteGuidance, Minimap_MirrorsTheNavigationPathOfItsObject) {
  LoadJson(R"({"scene": "Map", "objects": [
    {"id": 1, "name": "Nav", "components": [{"type": "NavMeshSurface"}]},
    {"id": 2, "name": "Ground", "layer": "Ground", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "fields": {"size": [60, 1, 60]}}]},
    {"id": 3, "name": "Building", "position": [0, 5, 0],
     "components": [{"type": "BoxCollider", "fields": {"size": [10, 10, 10]}}]},
    {"id": 4, "name": "Walker", "position": [0, 0, -12], "components": [{"type": "NavMeshAgent"}]},
    {"id": 5, "name": "Car", "position": [-12, 0, 3]},
    {"id": 6, "name": "Guide", "components": [{"type": "PathManager", "fields": {"m_PlayerNode": {"ref": 5}}}]},
    {"id": 7, "name": "Goal", "position": [3, 0, -12], "components": [{"type": "PathTarget"}]},
    {"id": 8, "name": "WalkerMap", "components": [{"type": "LineRenderer"},
       {"type": "Minimap", "fields": {"NavObj": {"ref": 4}}}]},
    {"id": 9, "name": "CarMap", "components": [{"type": "LineRenderer"},
       {"type": "Minimap", "fields": {"NavObj": {"ref": 5}}}]}]})");
  // The goal is straight behind the building, so the path needs at least one turn and three
  // corners.
  Get<NavMeshAgent>("Walker")->SetDestination({0, 0, 12});
  Step(2);
  auto* walkerMap = Get<Minimap>("WalkerMap");
  ASSERT_GE(walkerMap->corners.size(), 3u);
  EXPECT_NEAR(walkerMap->corners.back().z, 12, 0.3f);
  EXPECT_EQ(Get<LineRenderer>("WalkerMap")->positions, walkerMap->corners);
  // The first corner is where the walker is now, so it changes as the walker moves.
  Vec3 startBefore = walkerMap->corners.front();
  RunSeconds(1);
  EXPECT_NE(walkerMap->corners.front(), startBefore) << "refreshed as the walker moves";

  auto* carMap = Get<Minimap>("CarMap");
  // The car and the goal stand where the player and MarkerA stand in the block scene, so this
  // route also has a single turn.
  ASSERT_EQ(carMap->corners.size(), 3u);
  EXPECT_EQ(Get<LineRenderer>("CarMap")->positions, carMap->corners);
  EXPECT_NEAR(carMap->corners[0].y, 0, 0.25f) << "no height offset";

  // Fewer than two points: the line keeps what it had.
  std::vector<Vec3> kept = Get<LineRenderer>("CarMap")->positions;
  Find("Car")->transform().setPosition({300, 0, 300});
  Step(1);
  EXPECT_EQ(Get<LineRenderer>("CarMap")->positions, kept);
}

TEST_F(RouteGuidance, FixedLine_TakesBothEndsOnceAtStart) {
  LoadJson(R"({"scene": "Line", "objects": [
    {"id": 1, "name": "A", "position": [1, 2, 3]},
    {"id": 2, "name": "B", "position": [4, 5, 6]},
    {"id": 3, "name": "Wire", "components": [{"type": "LineRenderer"},
       {"type": "linerenderer", "fields": {"Line": {"ref": 3}, "startpos": {"ref": 1}, "Endpos": {"ref": 2}}}]}]})");
  Step(1);
  auto* line = Get<LineRenderer>("Wire");
  ASSERT_EQ(line->positionCount(), 2);
  EXPECT_EQ(line->GetPosition(0), (Vec3{1, 2, 3}));
  EXPECT_EQ(line->GetPosition(1), (Vec3{4, 5, 6}));
  // B is moved after the start, and the line must keep the end it took then.
  Find("B")->transform().setPosition({9, 9, 9});
  Step(2);
  EXPECT_EQ(line->GetPosition(1), (Vec3{4, 5, 6}));
}

}  // namespace
