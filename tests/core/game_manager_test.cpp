/*
 * Loads small JSON scenes into a test engine and checks when GameManager runs the init, frame and
 * physics callbacks that other behaviours put in its lists. Ticker adds itself to the first two
 * and writes its calls to g_calls, which Dispatch empties and hands over through Take. Loading a
 * scene creates the objects and the first Step starts them, so checks placed between the two see
 * only creation. Later tests cover the hub's switches, how instances are found during and across
 * scene loads, and objects that outlive their scene.
 */
#include <gtest/gtest.h>

#include "ads/do_analytics.h"
#include "core/common_methods.h"
#include "core/dont_destry_onload.h"
#include "core/game_manager.h"
#include "core/singleton.h"
#include "core/update_optimizer.h"
#include "missions/activity_manager.h"
#include "platform/animation/animator.h"
#include "platform/core/type_builder.h"
#include "platform/vehicle/vehicle_controller.h"
#include "story/controller_input_manager.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// Shared by all Tickers, so the order of entries is the order of calls across objects. SetUp
// clears it, which keeps one test's calls out of the next.
std::vector<std::string> g_calls;

// Takes part in the dispatcher the way the game's behaviours do.
class Ticker : public Behaviour, public IUpdateOptimizer {
 public:
  RK_COMPONENT(Ticker, Behaviour)

  bool InitFromGameManager = true;
  Ref<Ticker> disableOnTick;  // switched off from inside this one's tick
  bool throwOnTick = false;

  // Reached either from the GameManager's init list or from OnStart, depending on
  // InitFromGameManager, and not from both.
  void Init() { g_calls.push_back(gameObject().name() + ":Init"); }
  void AddUpdate() override { GameManager::Instance()->m_TickUpdate.Add(Callback::Of<&Ticker::TickUpdate>(this)); }
  // Builds a new Callback instead of keeping the one from AddUpdate, so removal depends on two
  // callbacks with the same object and method comparing equal. Change the method here and in
  // AddUpdate together, or a disabled Ticker stays in the list.
  void RemoveUpdate() override {
    GameManager::Instance()->m_TickUpdate.Remove(Callback::Of<&Ticker::TickUpdate>(this));
  }
  void TickUpdate() override {
    // Recorded before the two switches below, so a tick that throws still shows up in g_calls.
    g_calls.push_back(gameObject().name() + ":Tick");
    if (disableOnTick) disableOnTick->setEnabled(false);
    if (throwOnTick) throw ArgumentException("tick failed");
  }
  void FixedTick() { g_calls.push_back(gameObject().name() + ":Fixed"); }

 private:
  // Joins the init list at creation, because the hub runs that list at its own start. Adding it
  // from OnStart would miss the run whenever the hub starts first, as it does when it stands first
  // in the scene.
  void OnCreate() override {
    if (InitFromGameManager) GameManager::Instance()->m_InitAllBehavior.Add(Callback::Of<&Ticker::Init>(this));
  }
  void OnStart() override {
    if (!InitFromGameManager) Init();
  }
  // Enabling and disabling are what add and remove the tick, so setEnabled(false) from another
  // Ticker's tick edits m_TickUpdate while it is being run.
  void OnEnable() override { AddUpdate(); }
  void OnDisable() override { RemoveUpdate(); }
};

RK_REGISTER(Ticker)
void Ticker::Describe(TypeBuilder<Ticker>& b) {
  // These names are the keys the scenes use under "fields"; a reference such as disableOnTick is
  // given there as {"ref": 3}, the id of another object.
  b.Field("InitFromGameManager", &Ticker::InitFromGameManager)
      .Field("disableOnTick", &Ticker::disableOnTick)
      .Field("throwOnTick", &Ticker::throwOnTick);
}

class Dispatch : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_calls.clear();
  }
  // Empties the record as it returns it, so a later Take holds only the calls made since this one.
  std::vector<std::string> Take() {
    auto out = g_calls;
    g_calls.clear();
    return out;
  }
  // Looks the instance up anew on each call, so after a scene load it gives the new scene's hub,
  // where a pointer kept from before would not.
  GameManager* gm() { return GameManager::Instance().Get(); }
};

using Calls = std::vector<std::string>;

// An object to splice into a scene's list. It takes id 1, so objects added beside it start at 2,
// and it leaves Player and Rikshaw unset.
const char* kHub = R"({"id": 1, "name": "GM", "components": [{"type": "GameManager"}]})";

TEST_F(Dispatch, InitList_RunsOnceAtSceneStartInRegistrationOrder) {
  LoadJson(std::string(R"({"scene": "T", "objects": [)") + kHub + R"(,
    {"id": 2, "name": "B", "components": [{"type": "Ticker"}]},
    {"id": 3, "name": "A", "components": [{"type": "Ticker"}]},
    {"id": 4, "name": "Own", "components": [{"type": "Ticker", "fields": {"InitFromGameManager": false}}]}]})");
  // The load has already created the Tickers and filled the init list, yet nothing may run before
  // the first frame.
  EXPECT_TRUE(Take().empty());
  Step();
  Calls c = Take();
  // Ticks follow the Init calls within the same first frame, hence at least three entries, of
  // which the leading three are compared.
  ASSERT_GE(c.size(), 3u);
  // The dispatcher starts first (file order) and runs the list in the order
  // the behaviours added themselves; the other one initialises at its own start.
  EXPECT_EQ((Calls{c[0], c[1], c[2]}), (Calls{"B:Init", "A:Init", "Own:Init"}));
  Step(3);
  for (const std::string& s : Take()) EXPECT_EQ(s.find(":Init"), std::string::npos) << s;
  EXPECT_EQ(eng->targetFrameRate(), 60);
}

TEST_F(Dispatch, LateCreatedBehaviour_WithInitFromGameManagerIsNeverInitialised) {
  LoadJson(std::string(R"({"scene": "T", "objects": [)") + kHub + "]}");
  Step();
  // Its OnCreate adds Init to a list that has already been run, and its OnStart skips Init because
  // InitFromGameManager is true, so neither path calls it.
  GameObject::Create("Late")->AddComponent<Ticker>();
  Step(3);
  for (const std::string& s : Take()) EXPECT_NE(s, "Late:Init");
}

TEST_F(Dispatch, Pause_StopsFrameAndPhysicsListsEvenAtTimeScaleOne) {
  LoadJson(std::string(R"({"scene": "T", "objects": [)") + kHub + R"(,
    {"id": 2, "name": "A", "components": [{"type": "Ticker"}]}]})");
  Ticker* a = Get<Ticker>("A");
  // Ticker does not join the physics list by itself, so the test adds FixedTick by hand.
  gm()->m_FixedTickUpdate.Add(Callback::Of<&Ticker::FixedTick>(a));
  // At this frame length one Step gives one physics call and then one frame call, as the last
  // check expects.
  dt = 0.02;
  Step();
  Take();
  gm()->gamePaused = true;
  Step(5);
  EXPECT_TRUE(Take().empty());
  // The engine's clock was left alone, so the silence comes from gamePaused and not from a zero
  // time scale.
  EXPECT_EQ(eng->timeScale(), 1.0f);
  gm()->gamePaused = false;
  Step();
  EXPECT_EQ(Take(), (Calls{"A:Fixed", "A:Tick"}));
}

// A's tick disables B, whose OnDisable removes it from m_TickUpdate in the middle of the run. The
// run under way still reaches B; the removal shows from the next frame, where only A ticks.
TEST_F(Dispatch, BehaviourDisabledDuringARun_IsStillCalledThenAndNotNextFrame) {
  LoadJson(std::string(R"({"scene": "T", "objects": [)") + kHub + R"(,
    {"id": 2, "name": "A", "components": [{"type": "Ticker", "fields": {"disableOnTick": {"ref": 3}}}]},
    {"id": 3, "name": "B", "components": [{"type": "Ticker"}]}]})");
  Step();
  Calls first = Take();
  // The first frame records A:Init and B:Init ahead of the ticks, so only the last two entries are
  // compared.
  EXPECT_EQ((Calls(first.end() - 2, first.end())), (Calls{"A:Tick", "B:Tick"}));
  Step();
  EXPECT_EQ(Take(), (Calls{"A:Tick"}));
}

// A stands before B in the list, so its exception keeps B from being called. The exception ends up
// in the log and does not leave Step, and both callbacks stay registered: once A stops throwing,
// both tick again.
TEST_F(Dispatch, FailingCallback_StopsTheRunForThatFrameOnly) {
  LoadJson(std::string(R"({"scene": "T", "objects": [)") + kHub + R"(,
    {"id": 2, "name": "A", "components": [{"type": "Ticker", "fields": {"throwOnTick": true}}]},
    {"id": 3, "name": "B", "components": [{"type": "Ticker"}]}]})");
  Step();
  Take();
  Step();
  EXPECT_EQ(Take(), (Calls{"A:Tick"}));
  EXPECT_TRUE(log->Contains("ArgumentException: tick failed"));
  Get<Ticker>("A")->throwOnTick = false;
  Step();
  EXPECT_EQ(Take(), (Calls{"A:Tick", "B:Tick"}));
}

TEST(CallbackListTest, Remove_TakesTheLastEqualPairAndDuplicatesRunEach) {
  CallbackList list;
  auto a = std::make_unique<GameObject>("a");
  int runs = 0;
  struct Counter {
    static void Go() {}
  };
  (void)Counter::Go;
  // A plain object stands in for a behaviour: the list only needs an Object.
  class Probe : public Object {
   public:
    // Points at the test's counter, so it must be set before the list runs Hit.
    int* n = nullptr;
    void Hit() { ++*n; }
    const TypeInfo* type() const override { return nullptr; }
    std::string DisplayName() const override { return "probe"; }
  } p;
  p.n = &runs;
  Callback hit = Callback::Of<&Probe::Hit>(&p);
  list.Add(hit);
  // The same pair added twice is kept as two entries, so one Run raises the counter to 2.
  list.Add(hit);
  list.Run();
  EXPECT_EQ(runs, 2);
  // One Remove takes one entry: the first call leaves one, the second leaves none.
  list.Remove(hit);
  list.Remove(hit);
  list.Remove(hit);  // nothing left: no effect
  list.Run();
  EXPECT_EQ(runs, 2);
  EXPECT_TRUE(list.empty());
}

TEST_F(Dispatch, Switches_ActOnTheRickshawPlayerAndTime) {
  LoadJson(R"({"scene": "T", "objects": [
    {"id": 1, "name": "GM", "components": [{"type": "GameManager", "fields": {"Player": {"ref": 2}, "Rikshaw": {"ref": 3}}}]},
    {"id": 2, "name": "Player", "components": [{"type": "Animator"}, {"type": "ControllerInputManager"}]},
    {"id": 3, "name": "Rikshaw", "components": [{"type": "VehicleController"}]},
    {"id": 4, "name": "Spot", "position": [5, 0, 7], "rotation": [0, 90, 0]}]})");
  Step();
  gm()->SetControlls(false);
  EXPECT_FALSE(Get<ControllerInputManager>("Player")->CanControl);
  gm()->TukTukcontrols(false);
  EXPECT_FALSE(Get<VehicleController>("Rikshaw")->canControl);
  // Moves the object in the Rikshaw field, not the one in Player, and gives it the position and
  // the rotation of the target: (5, 0, 7) and 90 degrees about y.
  gm()->SetPlayerPosition(&Find("Spot")->transform());
  EXPECT_EQ(Find("Rikshaw")->transform().position(), (Vec3{5, 0, 7}));
  EXPECT_NEAR(Find("Rikshaw")->transform().eulerAngles().y, 90.0f, 1e-3f);
  // Deactivates the whole rickshaw object, while TukTukcontrols above cleared canControl on its
  // VehicleController.
  gm()->TukTukOfOn(false);
  EXPECT_FALSE(Find("Rikshaw")->activeSelf());
  gm()->TimeScale(0.5f);
  EXPECT_EQ(eng->timeScale(), 0.5f);
}

// The hub has neither Player nor Rikshaw here. Its start must still get as far as running the init
// list, so A:Init comes first in the record; the empty reference leads to an exception when
// SetControlls uses it.
TEST_F(Dispatch, MissingPlayer_IsReportedAndTheInitListStillRuns) {
  LoadJson(std::string(R"({"scene": "T", "objects": [)") + kHub + R"(,
    {"id": 2, "name": "A", "components": [{"type": "Ticker"}]}]})");
  Step();
  EXPECT_EQ(Take().front(), "A:Init");
  EXPECT_THROW(gm()->SetControlls(false), NullReferenceException);
}

TEST_F(Dispatch, GoogleAnalytic_WithoutAnalyticsWritesTheNameToTheLog) {
  LoadJson(std::string(R"({"scene": "T", "objects": [)") + kHub + "]}");
  // The scene has no analytics object, so the event name has to turn up in the log instead.
  gm()->GoogleAnalytic("Level3 Failed");
  EXPECT_TRUE(log->Contains("Level3 Failed"));
}

// GameManager::Instance searches for a live object when its old one is gone, while
// ActivityManager::Instance waits for a behaviour to be created. Scene Two has a hub but no
// ActivityManager, so the first gives the new hub and the second gives nothing.
TEST_F(Dispatch, Instances_LazyOnesFindTheNewSceneAndPlainOnesWaitForCreation) {
  LoadJson(std::string(R"({"scene": "One", "objects": [)") + kHub + R"(,
    {"id": 2, "name": "AM", "components": [{"type": "ActivityManager", "fields": {"InitFromGameManager": false}}]}]})");
  // Kept to compare addresses with the later hub; it is not used once scene Two has replaced it.
  GameManager* first = gm();
  ActivityManager* firstAm = ActivityManager::Instance().Get();
  ASSERT_NE(firstAm, nullptr);
  LoadJson(std::string(R"({"scene": "Two", "objects": [)") + kHub + "]}");
  EXPECT_NE(gm(), nullptr);
  EXPECT_NE(gm(), first);
  EXPECT_FALSE(ActivityManager::Instance()) << "a plain instance is not searched for";
}

// Loading makes a file's objects live one at a time, in file order; what a
// behaviour looks up while that happens must not depend on where it stands.
struct OrderCase {
  const char* name;
  const char* objects;  // the scene's object list
  const char* expected; // "Init" calls made at scene start, in order
};

class SceneOrder : public Dispatch, public testing::WithParamInterface<OrderCase> {};

TEST_P(SceneOrder, BehavioursBeforeTheHubStillJoinItsInitList) {
  LoadJson(std::string(R"({"scene": "T", "objects": [)") + GetParam().objects + "]}");
  Step();
  // The first Step records ticks as well, so the Init calls are picked out and joined with single
  // spaces, as in "A:Init B:Init" for HubLast.
  Calls inits;
  for (const std::string& c : Take())
    if (c.ends_with(":Init")) inits.push_back(c);
  std::string joined;
  for (const std::string& c : inits) joined += (joined.empty() ? "" : " ") + c;
  EXPECT_EQ(joined, GetParam().expected);
  EXPECT_FALSE(log->Contains("Exception")) << "a lookup failed during the load";
}

// The hub stands first, last, or last and below a parent. In the last two, a Ticker's OnCreate
// asks for GameManager::Instance before the hub's own object has gone live, and must still get the
// hub whose list runs at scene start.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneOrder,
    testing::Values(
        OrderCase{"HubFirst",
                  R"({"id": 1, "name": "GM", "components": [{"type": "GameManager"}]},
                     {"id": 2, "name": "A", "components": [{"type": "Ticker"}]})",
                  "A:Init"},
        OrderCase{"HubLast",
                  R"({"id": 2, "name": "A", "components": [{"type": "Ticker"}]},
                     {"id": 3, "name": "B", "components": [{"type": "Ticker"}]},
                     {"id": 1, "name": "GM", "components": [{"type": "GameManager"}]})",
                  "A:Init B:Init"},
        OrderCase{"HubLastUnderAParent",
                  R"({"id": 2, "name": "A", "components": [{"type": "Ticker"}]},
                     {"id": 3, "name": "Managers"},
                     {"id": 1, "name": "GM", "parent": 3, "components": [{"type": "GameManager"}]})",
                  "A:Init"}),
    [](const testing::TestParamInfo<OrderCase>& i) { return std::string(i.param.name); });

TEST_F(Dispatch, LazyInstance_DuringALoadSkipsObjectsAuthoredInactive) {
  // The first hub is switched off in the file (here under an inactive parent):
  // it is not the scene's GameManager, the live one after it is.
  LoadJson(R"({"scene": "T", "objects": [
    {"id": 1, "name": "Off", "active": false},
    {"id": 2, "name": "Stale", "parent": 1, "components": [{"type": "GameManager"}]},
    {"id": 3, "name": "A", "components": [{"type": "Ticker"}]},
    {"id": 4, "name": "GM", "components": [{"type": "GameManager"}]}]})");
  // Stale carries no inactive mark itself, and A is created after it but before GM, so A's lookup
  // has to pass over the first hub and find the one further on.
  EXPECT_EQ(gm(), Get<GameManager>("GM"));
  Step();
  Calls c = Take();
  ASSERT_FALSE(c.empty()) << "A never joined the init list";
  EXPECT_EQ(c.front(), "A:Init");
}

// ---------------------------------------------------------------- Singleton

class Store : public Singleton<Store> {
 public:
  RK_COMPONENT(Store, Singleton<Store>)
};
// Registration makes "Store" usable as a component type in the scenes below; it has no fields to
// describe.
RK_REGISTER(Store)
void Store::Describe(TypeBuilder<Store>&) {}

TEST_F(Dispatch, Singleton_CreatesASurvivingObjectOnceAndReportsIt) {
  LoadJson(R"({"scene": "T", "objects": []})");
  Ref<Store> s = Store::Instance();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->gameObject().name(), "~Store");
  EXPECT_TRUE(log->Contains(
      "[Singleton] An instance of Store is needed in the scene, so '~Store (GameObject)' was created with DontDestroyOnLoad."));
  // Cleared so that the check for an empty log covers the second read alone.
  log->Clear();
  EXPECT_EQ(Store::Instance(), s);
  EXPECT_TRUE(log->entries().empty()) << "a second read says nothing";
  LoadJson(R"({"scene": "U", "objects": []})");
  EXPECT_EQ(Store::Instance(), s) << "it survives scene loads";
}

TEST_F(Dispatch, Singleton_UsesOneFoundInTheSceneAndStopsAfterADestroy) {
  LoadJson(R"({"scene": "T", "objects": [{"id": 1, "name": "Shop", "components": [{"type": "Store"}]}]})");
  EXPECT_EQ(Store::Instance()->gameObject().name(), "Shop");
  EXPECT_TRUE(log->Contains("[Singleton] Using instance already created: Shop"));
  eng->Destroy(Find("Shop"));
  // Destruction is deferred and carried out here, after which Instance gives null instead of
  // making a new object.
  eng->ProcessDeferred();
  EXPECT_FALSE(Store::Instance());
  EXPECT_TRUE(log->Contains(
      "[Singleton] Instance 'Store' already destroyed on application quit. Won't create again - returning null."));
}

TEST_F(Dispatch, Singleton_WithTwoInTheSceneReportsAnError) {
  LoadJson(R"({"scene": "T", "objects": [
    {"id": 1, "name": "A", "components": [{"type": "Store"}]}, {"id": 2, "name": "B", "components": [{"type": "Store"}]}]})");
  // Two instances are an error in the log, but the caller still gets one of them.
  EXPECT_TRUE(Store::Instance());
  EXPECT_TRUE(log->Contains(
      "[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopenning the scene might fix it."));
}

TEST_F(Dispatch, DontDestryOnload_KeepsTheFirstAndStripsLaterCopies) {
  std::string scene = R"({"scene": "T", "objects": [{"id": 1, "name": "Keeper", "components": [{"type": "DontDestryOnload"}]}]})";
  LoadJson(scene);
  GameObject* first = Find("Keeper");
  Step();
  // Loading the same scene again creates a second Keeper while the first lives on in the survivor
  // scene.
  LoadJson(scene);
  Step();
  // The first Keeper has moved to the survivor scene, so the roots of all loaded scenes are
  // searched.
  std::vector<GameObject*> keepers;
  for (Scene* s : eng->scenes().loadedScenes())
    for (GameObject* r : s->roots())
      if (r->name() == "Keeper") keepers.push_back(r);
  ASSERT_EQ(keepers.size(), 2u);
  EXPECT_EQ(DontDestryOnload::instance->gameObject().scene(), eng->scenes().survivorScene());
  EXPECT_EQ(&DontDestryOnload::instance->gameObject(), first);
  // The search order does not say which is which, so the copy is the one that is not first. Its
  // object remains and loses the component.
  GameObject* copy = keepers[0] == first ? keepers[1] : keepers[0];
  EXPECT_EQ(copy->GetComponent<DontDestryOnload>(), nullptr) << "the copy lost its behaviour";
  LoadJson(R"({"scene": "U", "objects": []})");
  EXPECT_NE(Find("Keeper"), nullptr);
  EXPECT_EQ(FindObjectsOfType<DontDestryOnload>().size(), 1u);
}

}  // namespace
