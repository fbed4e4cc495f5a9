/*
 * Runs small JSON scenes through the physics step and checks what scripts and callers see: trigger
 * and collision callbacks, ray hits, and the motion of bodies. Tests load a scene, move objects or
 * apply forces, step, and then compare. ContactProbe components append to the shared g_contacts
 * log, which the fixture empties before each test and Take drains between phases, so the order and
 * number of callbacks can be checked. CollisionCatcher keeps a whole Collision where its contents
 * matter. The fixture fixes the frame time at one physics step, which the worked distances and
 * speeds rely on.
 */
#include <gtest/gtest.h>

#include "platform/core/type_builder.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// One log for all probes, so the order of callbacks across different objects is visible too.
std::vector<std::string> g_contacts;

// Writes "who:Enter:other:tag" for each contact callback it gets.
class ContactProbe : public Behaviour {
 public:
  RK_COMPONENT(ContactProbe, Behaviour)
  void OnTriggerEnter(Collider& other) override { Note("Enter", other.gameObject()); }
  void OnTriggerExit(Collider& other) override { Note("Exit", other.gameObject()); }
  // The log line says "Collide" rather than "Enter", which keeps solid contacts apart from trigger
  // ones.
  void OnCollisionEnter(const Collision& c) override {
    Note("Collide", c.gameObject());
    lastContacts = c.contactCount();
  }
  void Note(const char* what, GameObject& other) {
    g_contacts.push_back(gameObject().name() + ":" + what + ":" + other.name() + ":" + other.tag());
  }
  int lastContacts = 0;
};
RK_REGISTER(ContactProbe)
void ContactProbe::Describe(TypeBuilder<ContactProbe>&) {}

// Keeps the last collision it was told about.
class CollisionCatcher : public Behaviour {
 public:
  RK_COMPONENT(CollisionCatcher, Behaviour)
  void OnCollisionEnter(const Collision& c) override {
    // A copy, because the test reads it long after the callback has returned. A later collision
    // overwrites it, so tests check count as well.
    got = c;
    ++count;
  }
  Collision got;
  int count = 0;
};
RK_REGISTER(CollisionCatcher)
void CollisionCatcher::Describe(TypeBuilder<CollisionCatcher>&) {}

class PhysicsTest : public EngineTest {
 protected:
  void SetUp() override {
    // The base class sets up first, so the frame time chosen below is the one that stays. The log
    // is a global and would otherwise carry over lines from the previous test.
    EngineTest::SetUp();
    g_contacts.clear();
    dt = 0.02;  // one physics step per frame
  }
  // Returns the log and empties it, so the next call sees only what happened in between.
  std::vector<std::string> Take() {
    auto out = g_contacts;
    g_contacts.clear();
    return out;
  }
  // Leaves the log in place, unlike Take, so repeated calls give running totals.
  int Count(const std::string& s) const { return static_cast<int>(std::count(g_contacts.begin(), g_contacts.end(), s)); }
};

using Events = std::vector<std::string>;

// ---------------------------------------------------------------- triggers

struct TriggerCase {
  const char* name;
  // Begins with a comma because it is spliced in after the last entry of a component array; an
  // empty string adds nothing.
  const char* moverBody;  // components JSON added to the mover
  const char* padBody;    // ... and to the pad
  bool reports;
};

class TriggerVolumes : public PhysicsTest, public ::testing::WithParamInterface<TriggerCase> {};

// The pad spans z 4 to 6 and the mover has a radius of 0.5, so they overlap while the mover's
// centre is between about 3.5 and 6.5. The walk goes from 0 to 9.9 in steps of 0.1, which takes in
// both the enter and the exit.
TEST_P(TriggerVolumes, MoverCrossingPad_ReportsEnterAndExitWithTags) {
  const TriggerCase& tc = GetParam();
  LoadJson(std::string(R"({"scene": "T", "objects": [
    {"id": 1, "name": "Pad", "tag": "Finish", "position": [0, 0, 5], "components": [
      {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [2, 2, 2]}}, {"type": "ContactProbe"})") +
           tc.padBody + R"(]},
    {"id": 2, "name": "Mover", "tag": "Player", "position": [0, 0, 0], "components": [
      {"type": "SphereCollider", "fields": {"radius": 0.5}}, {"type": "ContactProbe"})" +
           tc.moverBody + "]}]}");
  Transform& mover = Find("Mover")->transform();
  for (int i = 0; i < 100; ++i) {
    mover.setPosition({0, 0, i * 0.1f});
    Step();
  }
  if (tc.reports) {
    // The order is part of the check: the pad hears of each event before the mover, whichever of
    // them has the body.
    EXPECT_EQ(Take(), (Events{"Pad:Enter:Mover:Player", "Mover:Enter:Pad:Finish", "Pad:Exit:Mover:Player",
                              "Mover:Exit:Pad:Finish"}));
  } else {
    EXPECT_TRUE(Take().empty()) << "a trigger needs a Rigidbody on one side";
  }
}

// The first three cases put a body on one side, kinematic or dynamic, and one is enough for
// reports. Gravity is off for the dynamic mover, so it does not fall away from the pad's height.
INSTANTIATE_TEST_SUITE_P(
    Bodies, TriggerVolumes,
    ::testing::Values(
        TriggerCase{"KinematicMover", R"(, {"type": "Rigidbody", "fields": {"isKinematic": true}})", "", true},
        TriggerCase{"DynamicMoverWithoutGravity", R"(, {"type": "Rigidbody", "fields": {"useGravity": false}})", "", true},
        TriggerCase{"BodyOnThePad", "", R"(, {"type": "Rigidbody", "fields": {"isKinematic": true}})", true},
        TriggerCase{"NoBodyAnywhere", "", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, Trigger_BodyStartingInside_EntersOnFirstStep) {
  LoadJson(R"({"scene": "T", "objects": [
    {"id": 1, "name": "Pad", "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "size": [4, 4, 4]}},
                                            {"type": "ContactProbe"}]},
    {"id": 2, "name": "Box", "components": [{"type": "BoxCollider"},
      {"type": "Rigidbody", "fields": {"isKinematic": true}}]}]})");
  Step();
  // Only one line, because Box has no probe. An object without a tag in the scene reads as
  // "Untagged".
  EXPECT_EQ(Take(), (Events{"Pad:Enter:Box:Untagged"}));
  Step(20);
  EXPECT_TRUE(Take().empty()) << "staying inside reports nothing more";
}

TEST_F(PhysicsTest, Trigger_ReachesDisabledBehavioursButNotInactiveObjects) {
  LoadJson(R"({"scene": "T", "objects": [
    {"id": 1, "name": "Pad", "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "size": [4, 4, 4]}},
                                            {"type": "ContactProbe", "enabled": false}]},
    {"id": 2, "name": "Box", "components": [{"type": "BoxCollider"}, {"type": "ContactProbe"},
      {"type": "Rigidbody", "fields": {"isKinematic": true}}]}]})");
  Step();
  // The pad's probe is disabled and still writes its line; only being inactive, tested next, keeps
  // an object out.
  EXPECT_EQ(Take(), (Events{"Pad:Enter:Box:Untagged", "Box:Enter:Pad:Untagged"}));

  // Deactivated: its volume leaves the world; back again, it enters anew.
  Find("Box")->SetActive(false);
  // Three steps give a late exit the time to show up before the log is checked.
  Step(3);
  EXPECT_TRUE(Take().empty()) << "an object that goes away does not report an exit";
  Find("Box")->SetActive(true);
  Step();
  EXPECT_EQ(Take(), (Events{"Pad:Enter:Box:Untagged", "Box:Enter:Pad:Untagged"}));
}

// ---------------------------------------------------------------- collisions

constexpr const char* kCrashScene = R"({"scene": "T", "objects": [
  {"id": 1, "name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [100, 1, 100]}}]},
  {"id": 2, "name": "Traffic", "tag": "Car", "position": [0, 0.75, 6], "components": [{"type": "BoxCollider", "fields": {"size": [2, 1.5, 2]}}]},
  {"id": 3, "name": "Rickshaw", "position": [0, 0.5, 0], "components": [
    {"type": "BoxCollider"}, {"type": "ContactProbe"},
    {"type": "Rigidbody", "fields": {"mass": 300, "constraints": "FreezeRotation"}}]}]})";

// The ground's top is at y = 0. Lifted to y = 2, the unit box has its underside at 1.5 and lands
// after about 0.55 s, so most of the three seconds tests the resting contact.
TEST_F(PhysicsTest, Collision_RestingOnGround_CountsOnce) {
  LoadJson(kCrashScene);
  Find("Rickshaw")->transform().setPosition({0, 2, 0});
  RunSeconds(3);
  EXPECT_EQ(Take(), (Events{"Rickshaw:Collide:Ground:Untagged"})) << "resting contact flickers but begins once";
}

TEST_F(PhysicsTest, Collision_WithCar_OncePerContactAndAgainAfterSeparating) {
  LoadJson(kCrashScene);
  auto* rb = Get<Rigidbody>("Rickshaw");
  // Lets the body settle on the ground, then throws that contact away, so the log starts empty for
  // the car.
  RunSeconds(0.5);
  Take();

  // Keep pushing into the car: the contact stays and counts once.
  for (int i = 0; i < 150; ++i) {
    // The force is added again before every step to keep the two boxes pressed together. The car's
    // near face is at z = 5 and the body's front is half a unit ahead of its centre, so they meet
    // with the centre near 4.5.
    rb->AddForce({0, 0, 6000});
    Step();
  }
  EXPECT_EQ(Count("Rickshaw:Collide:Traffic:Car"), 1);
  EXPECT_GT(Get<ContactProbe>("Rickshaw")->lastContacts, 0);

  // Back off well clear, then drive in again.
  rb->setVelocity({0, 0, -5});
  // A second at up to 5 units per second opens a wide gap, so the old contact has really ended.
  RunSeconds(1);
  // Stops the body, so the second approach starts from rest and not from the backward motion.
  rb->setVelocity({0, 0, 0});
  RunSeconds(0.2);
  for (int i = 0; i < 100; ++i) {
    rb->AddForce({0, 0, 6000});
    Step();
  }
  // The log was not drained after the first check, so 2 is the first contact plus one new one.
  EXPECT_EQ(Count("Rickshaw:Collide:Traffic:Car"), 2);
}

TEST_F(PhysicsTest, Collision_CarriesOtherBodyContactsAndClosingSpeed) {
  LoadJson(R"({"scene": "T", "objects": [
    {"id": 1, "name": "Wall", "tag": "Car", "position": [0, 0, 5], "components": [{"type": "BoxCollider", "fields": {"size": [4, 4, 1]}}]},
    {"id": 2, "name": "Ball", "components": [{"type": "SphereCollider", "fields": {"radius": 0.5}},
      {"type": "Rigidbody", "fields": {"useGravity": false, "velocity": [0, 0, 6]}}]}]})");
  // Added in code rather than in the scene, so the test holds the pointers it reads from
  // afterwards.
  auto* ball = Find("Ball")->AddComponent<CollisionCatcher>();
  auto* wall = Find("Wall")->AddComponent<CollisionCatcher>();
  // The wall's near face is at z = 4.5 and the ball's radius is 0.5, so the centre covers 4 units.
  // At 6 units per second that takes about 0.67 s, well inside the run.
  RunSeconds(1.5);
  ASSERT_EQ(ball->count, 1);
  ASSERT_EQ(wall->count, 1);
  EXPECT_EQ(ball->got.gameObject().tag(), "Car");
  EXPECT_EQ(ball->got.rigidbody, nullptr) << "the wall is static scenery";
  // The wall sees the ball's body, while the ball sees none, since the wall has only a collider.
  EXPECT_EQ(wall->got.rigidbody, Get<Rigidbody>("Ball"));
  ASSERT_GT(ball->got.contactCount(), 0);
  EXPECT_NEAR(ball->got.contacts[0].normal.z, -1, 0.05f) << "pointing from the wall toward the ball";
  EXPECT_NEAR(ball->got.contacts[0].point.z, 4.5f, 0.07f) << "up to a step of penetration";
  // The velocity is the other side's minus one's own: the ball gets 0 - 6 = -6 and the wall gets 6
  // - 0 = 6.
  EXPECT_NEAR(ball->got.relativeVelocity.z, -6, 0.5f);
  EXPECT_NEAR(wall->got.relativeVelocity.z, 6, 0.5f);
}

// Foot has the collider but no body of its own; the body is on its parent Rig. Both get the
// callback, the collider's object first.
TEST_F(PhysicsTest, ChildCollider_ReportsToItsObjectAndItsBody) {
  LoadJson(R"({"scene": "T", "objects": [
    {"id": 1, "name": "Pad", "position": [0, 0, 3], "components": [{"type": "BoxCollider", "fields": {"isTrigger": true}}]},
    {"id": 2, "name": "Rig", "components": [{"type": "ContactProbe"},
      {"type": "Rigidbody", "fields": {"useGravity": false, "velocity": [0, 0, 3]}}]},
    {"id": 3, "name": "Foot", "parent": 2, "position": [0, -0.5, 0], "components": [
      {"type": "SphereCollider", "fields": {"radius": 0.2}}, {"type": "ContactProbe"}]}]})");
  // At 3 units per second Rig ends at z = 3, the middle of the pad, so there is an enter but no
  // exit yet.
  RunSeconds(1);
  EXPECT_EQ(Take(), (Events{"Foot:Enter:Pad:Untagged", "Rig:Enter:Pad:Untagged"}));
}

// ---------------------------------------------------------------- ray casts

constexpr const char* kRayScene = R"({"scene": "T", "objects": [
  {"id": 1, "name": "Ground", "layer": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [50, 1, 50]}}]},
  {"id": 2, "name": "Sensor", "position": [0, 1, 2], "components": [{"type": "BoxCollider", "fields": {"isTrigger": true}}]},
  {"id": 3, "name": "Hidden", "layer": "Ignore Raycast", "position": [0, 1, 4], "components": [{"type": "BoxCollider"}]},
  {"id": 4, "name": "Wall", "layer": "Water", "position": [0, 1, 6], "components": [{"type": "SphereCollider", "fields": {"radius": 1}}]}]})";

// One ray along +z at height 1, under different filters. From the origin side it meets Sensor at 2
// - 0.5 = 1.5, Hidden at 4 - 0.5 = 3.5 and Wall at 6 - 1 = 5, so the distance shows which object
// was reached.
struct RayCase {
  const char* name;
  std::vector<std::string> layers;  // empty: the default mask
  QueryTriggerInteraction triggers;
  const char* expectHit;  // "" for none
  float expectDistance;
};

class RayCasts : public PhysicsTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RayCasts, ForwardRay_HonoursMaskAndTriggers) {
  const RayCase& rc = GetParam();
  LoadJson(kRayScene);
  LayerMask mask = Physics::kDefaultRaycastLayers;
  if (!rc.layers.empty()) {
    // Cleared first, so the named layers replace the default mask rather than add to it. Each name
    // then sets one bit, the one at its layer's index.
    mask = {};
    for (const auto& l : rc.layers) mask.value |= 1u << Layers::NameToLayer(l);
  }
  RaycastHit hit;
  bool any = Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 20, mask, rc.triggers);
  // Tests the first character, so "" means that no hit is expected, and the checks on hit below
  // are skipped.
  if (*rc.expectHit == 0) {
    EXPECT_FALSE(any) << "hit " << (hit.collider ? hit.collider->name() : "?");
    return;
  }
  ASSERT_TRUE(any);
  EXPECT_EQ(hit.collider->name(), rc.expectHit);
  EXPECT_NEAR(hit.distance, rc.expectDistance, 0.02f);
  EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
}

// Each case takes away the nearest candidate of another: ignoring triggers drops Sensor, and the
// default mask drops Hidden. The ground's top is at y = 0, below and parallel to the ray, so a
// mask with only that layer finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Masks, RayCasts,
    ::testing::Values(RayCase{"DefaultHitsTrigger", {}, QueryTriggerInteraction::UseGlobal, "Sensor", 1.5f},
                      RayCase{"IgnoringTriggersSkipsIgnoreRaycastLayer", {}, QueryTriggerInteraction::Ignore, "Wall", 5},
                      RayCase{"ExplicitLayerIncludesIgnoreRaycast", {"Default", "Ignore Raycast"},
                              QueryTriggerInteraction::Ignore, "Hidden", 3.5f},
                      RayCase{"OnlyGroundMissesEverythingAhead", {"Ground"}, QueryTriggerInteraction::Collide, "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, Raycast_DownOntoGroundLayer_ReportsPointAndNormal) {
  LoadJson(kRayScene);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({3, 5, 3}, {0, -1, 0}, hit, 10, Layers::GetMask({"Ground"})));
  EXPECT_EQ(hit.collider->name(), "Ground");
  EXPECT_NEAR(hit.point.y, 0, 0.01f);
  EXPECT_NEAR(hit.normal.y, 1, 1e-3f);
  // The start is exactly 5 above the ground, so a limit of 4.9 falls just short where 10 was
  // enough.
  EXPECT_FALSE(Physics::Raycast({3, 5, 3}, {0, -1, 0}, 4.9f, Layers::GetMask({"Ground"}))) << "maxDistance is honoured";
  // The mask with every layer brings in Hidden and Collide brings in Sensor; with Wall that makes
  // three. The ground lies below the ray.
  EXPECT_EQ(Physics::RaycastAll({0, 1, -1}, {0, 0, 1}, 20, LayerMask::Everything(), QueryTriggerInteraction::Collide).size(), 3u);
}

TEST_F(PhysicsTest, Collider_MovedOrDisabledByCode_FollowsAtNextStep) {
  LoadJson(kRayScene);
  GameObject* wall = Find("Wall");
  wall->transform().setPosition({0, 1, 10});
  // The new position reaches ray casts only through a step. The sphere is then centred at z = 10
  // with radius 1, so it is met at 9.
  Step();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 20, Layers::GetMask({"Water"})));
  EXPECT_NEAR(hit.distance, 9, 0.02f);
  // Unlike the move, disabling takes effect at once: no step runs before the next ray.
  wall->GetComponent<Collider>()->setEnabled(false);
  EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 20, Layers::GetMask({"Water"})));
}

// The expected height includes the object's scale, while the sizes in the JSON are local and
// unscaled.
struct ShapeCase {
  const char* name;
  const char* collider;  // components JSON of an object at (0, 0, 0), scaled by 2 on y
  float topY;            // where a ray from above meets it
};

class Shapes : public PhysicsTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(Shapes, RayFromAbove_MeetsScaledShapeSurface) {
  LoadJson(std::string(R"({"scene": "T", "objects": [{"id": 1, "name": "S", "scale": [1, 2, 1], "components": [)") +
           GetParam().collider + "]}]}");
  RaycastHit hit;
  // Starts at y = 10, above the tallest shape, so the first surface met is the top one. The mask
  // and the distance limit are left at their defaults.
  ASSERT_TRUE(Physics::Raycast({0.01f, 10, 0.01f}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, GetParam().topY, 0.02f);
  EXPECT_EQ(hit.collider->name(), "S");
}

// Local tops doubled by the y scale: the box reaches 0.5 + 0.5 = 1, so 2; the sphere 0.5, so 1;
// the capsule half its height of 2, so 2. The flat triangle at 0.5 gives 1, and the convex hull's
// upper corners at 1 give 2. The convex case lists no triangles, only points.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Shapes,
    ::testing::Values(
        ShapeCase{"Box", R"({"type": "BoxCollider", "fields": {"size": [1, 1, 1], "center": [0, 0.5, 0]}})", 2},
        ShapeCase{"Sphere", R"({"type": "SphereCollider", "fields": {"radius": 0.5}})", 1},
        ShapeCase{"Capsule", R"({"type": "CapsuleCollider", "fields": {"radius": 0.25, "height": 2}})", 2},
        ShapeCase{"Mesh", R"({"type": "MeshCollider", "fields": {"vertices": [[-1, 0.5, -1], [1, 0.5, -1], [0, 0.5, 1]],
                                                                 "triangles": [0, 2, 1]}})", 1},
        ShapeCase{"ConvexMesh", R"({"type": "MeshCollider", "fields": {"convex": true,
            "vertices": [[-1, 0, -1], [1, 0, -1], [1, 0, 1], [-1, 0, 1], [-1, 1, -1], [1, 1, -1], [1, 1, 1], [-1, 1, 1]]}})", 2}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- bodies

TEST_F(PhysicsTest, Rigidbody_FallsUnderGravityUnlessFrozenOrWeightless) {
  LoadJson(R"({"scene": "T", "objects": [
    {"id": 1, "name": "Free", "position": [0, 10, 0], "components": [{"type": "SphereCollider"}, {"type": "Rigidbody"}]},
    {"id": 2, "name": "Floating", "position": [5, 10, 0], "components": [{"type": "SphereCollider"},
      {"type": "Rigidbody", "fields": {"useGravity": false}}]},
    {"id": 3, "name": "Frozen", "position": [10, 10, 0], "components": [{"type": "SphereCollider"},
      {"type": "Rigidbody", "fields": {"constraints": "FreezePositionY"}}]}]})");
  // One second of fall covers 0.5 * 9.81, about 4.9. Stepping in 0.02 s slices lands slightly off
  // that, hence the tolerance of 0.2. The other two must not move at all, so they are compared
  // without one.
  RunSeconds(1);
  EXPECT_NEAR(Find("Free")->transform().position().y, 10 - 0.5f * 9.81f, 0.2f);
  EXPECT_NEAR(Get<Rigidbody>("Free")->velocity().y, -9.81f, 0.05f);
  EXPECT_FLOAT_EQ(Find("Floating")->transform().position().y, 10);
  EXPECT_FLOAT_EQ(Find("Frozen")->transform().position().y, 10);
}

struct ForceCase {
  const char* name;
  ForceMode mode;
  float amount;
  float expectSpeed;  // after one 0.02 s step, mass 2
};

class ForceModes : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, OneStep_ChangesVelocityByMode) {
  LoadJson(R"({"scene": "T", "objects": [{"id": 1, "name": "B", "components": [{"type": "SphereCollider"},
    {"type": "Rigidbody", "fields": {"mass": 2, "useGravity": false}}]}]})");
  // A first step with no force leaves the body at rest, so the speed read after the second step
  // comes from the one AddForce call.
  Step();
  Get<Rigidbody>("B")->AddForce({GetParam().amount, 0, 0}, GetParam().mode);
  Step();
  EXPECT_NEAR(Get<Rigidbody>("B")->velocity().x, GetParam().expectSpeed, 1e-3f);
}

// With mass 2 and a step of 0.02 s: Force gives 100 / 2 * 0.02 = 1, Acceleration ignores mass and
// gives 50 * 0.02 = 1, Impulse ignores time and gives 4 / 2 = 2, and VelocityChange ignores both
// and gives 4.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModes,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 100, 1},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 50, 1},
                                           ForceCase{"Impulse", ForceMode::Impulse, 4, 2},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, 4, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, KinematicBody_FollowsItsTransformAndPushesDynamicOnes) {
  LoadJson(R"({"scene": "T", "objects": [
    {"id": 1, "name": "Pusher", "components": [{"type": "BoxCollider", "fields": {"size": [1, 1, 1]}},
      {"type": "Rigidbody", "fields": {"isKinematic": true}}]},
    {"id": 2, "name": "Ball", "position": [0, 0, 2], "components": [{"type": "SphereCollider", "fields": {"radius": 0.5}},
      {"type": "Rigidbody", "fields": {"useGravity": false}}]}]})");
  Transform& pusher = Find("Pusher")->transform();
  // Each step moves the pusher by 0.05, ending at 2.5. Its front is 0.5 ahead, so it reaches the
  // ball's near side at 1.5 when i is 20 and drives it on from there.
  for (int i = 1; i <= 50; ++i) {
    pusher.setPosition({0, 0, i * 0.05f});
    Step();
  }
  EXPECT_FLOAT_EQ(pusher.position().z, 2.5f) << "the simulation never moves a kinematic body";
  // The pusher's front ends at 3.0, so a ball whose centre is beyond that was pushed from its
  // start at 2, not passed through.
  EXPECT_GT(Find("Ball")->transform().position().z, 3.0f);
}

}  // namespace
