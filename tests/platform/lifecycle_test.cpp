/*
 * Pins down the order in which the engine calls components, and how scene loading, references,
 * hook lists and timed sequences behave around it. Recorder writes its callbacks to one global
 * list; a test triggers something, then compares what Take returns with the exact expected order.
 * Sequencer does the same for coroutines, with frame numbers as marks. Frames advance only through
 * Step, and ProcessDeferred carries out pending destruction without a frame, so a test decides
 * exactly which events can occur.
 */
#include <gtest/gtest.h>

#include "platform/core/ref.h"
#include "platform/core/type_builder.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// Shared by all recorders so that the order between objects is visible. It outlives a single test,
// so the Lifecycle fixture empties it.
std::vector<std::string> g_events;

// Writes every lifecycle callback it gets as "name:Callback".
class Recorder : public Behaviour {
 public:
  RK_COMPONENT(Recorder, Behaviour)

  std::string label;
  int number = 0;
  Ref<Recorder> other;
  Ref<GameObject> target;
  HookList hooks;
  bool deactivateOnCreate = false;

  // These four are registered as operations below, so hooks in scene data can call them by name;
  // Add changes a number instead of logging, to show which object a hook reached.
  void Note(std::string s) { g_events.push_back(Who() + ":Note " + s); }
  void Ping() { g_events.push_back(Who() + ":Ping"); }
  void Add(int n) { number += n; }
  void Run() { hooks.Run(); }

  void OnCreate() override {
    // Logged before the object switches itself off, so the creation shows up even when no enabling
    // follows.
    g_events.push_back(Who() + ":Create");
    if (deactivateOnCreate) gameObject().SetActive(false);
  }
  void OnEnable() override { g_events.push_back(Who() + ":Enable"); }
  void OnStart() override { g_events.push_back(Who() + ":Start"); }
  void OnPhysicsStep() override { g_events.push_back(Who() + ":Physics"); }
  void OnFrame() override { g_events.push_back(Who() + ":Frame"); }
  void OnLateFrame() override { g_events.push_back(Who() + ":Late"); }
  void OnDisable() override { g_events.push_back(Who() + ":Disable"); }
  void OnDestroy() override { g_events.push_back(Who() + ":Destroy"); }
  void OnFocus(bool f) override { g_events.push_back(Who() + (f ? ":Focus" : ":Unfocus")); }

  // The label wins over the object's name, which is needed where objects share a name, as a copy
  // may with its original.
  std::string Who() const { return label.empty() ? gameObject().name() : label; }
};

RK_REGISTER(Recorder)
void Recorder::Describe(TypeBuilder<Recorder>& b) {
  // These strings are the keys used in the scene data of the tests; renaming one turns those
  // scenes into load errors.
  b.Field("label", &Recorder::label)
      .Field("number", &Recorder::number)
      .Field("other", &Recorder::other)
      .Field("target", &Recorder::target)
      .Field("hooks", &Recorder::hooks)
      .Field("deactivateOnCreate", &Recorder::deactivateOnCreate);
  // Add takes an int, which the WrongArgument row depends on when it passes a string.
  b.Op("Note", &Recorder::Note).Op("Ping", &Recorder::Ping).Op("Add", &Recorder::Add).Op("Run", &Recorder::Run);
}

class Lifecycle : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Cleared after the base set-up, so a test starts with an empty list whatever ran before it.
    g_events.clear();
  }
  // Empties the list as it returns it, so an expectation covers only what happened since the
  // previous call. A bare Take() throws away events of the preparation.
  std::vector<std::string> Take() {
    auto out = g_events;
    g_events.clear();
    return out;
  }
};

using Events = std::vector<std::string>;

TEST_F(Lifecycle, SceneLoad_CreatesAndEnablesAllBeforeAnyStarts) {
  LoadJson(R"({"scene": "T", "objects": [
    {"id": 1, "name": "A", "components": [{"type": "Recorder"}]},
    {"id": 2, "name": "B", "components": [{"type": "Recorder"}]}]})");
  // Loading alone runs creation and enabling, finishing one object before the next; starting waits
  // for the first frame.
  EXPECT_EQ(Take(), (Events{"A:Create", "A:Enable", "B:Create", "B:Enable"}));
  // A frame of this length holds one physics step, so each object appears once under Physics in
  // the list below.
  dt = 0.02;
  Step();
  // Start before the frame's first physics step.
  EXPECT_EQ(Take(), (Events{"A:Start", "B:Start", "A:Physics", "B:Physics", "A:Frame", "B:Frame", "A:Late", "B:Late"}));
}

TEST_F(Lifecycle, InactiveParent_KeepsChildUncreatedUntilActivated) {
  LoadJson(R"({"scene": "T", "objects": [
    {"id": 1, "name": "P", "active": false},
    {"id": 2, "name": "C", "parent": 1, "components": [{"type": "Recorder"}]}]})");
  GameObject* c = Find("P/C");
  ASSERT_NE(c, nullptr);
  // The child's own flag stays true throughout; only its place under an inactive parent holds it
  // back.
  EXPECT_TRUE(c->activeSelf());
  EXPECT_FALSE(c->activeInHierarchy());
  EXPECT_TRUE(Take().empty());
  Step();
  EXPECT_TRUE(Take().empty()) << "inactive objects get no callbacks";
  Find("P")->SetActive(true);
  EXPECT_EQ(Take(), (Events{"C:Create", "C:Enable"}));
  Find("P")->SetActive(false);
  EXPECT_EQ(Take(), (Events{"C:Disable"}));
  EXPECT_TRUE(c->activeSelf());
}

TEST_F(Lifecycle, DisabledBehaviour_IsCreatedButNotEnabledOrTicked) {
  LoadJson(R"({"scene": "T", "objects": [
    {"id": 1, "name": "A", "components": [{"type": "Recorder", "enabled": false}]}]})");
  EXPECT_EQ(Take(), (Events{"A:Create"}));
  Step();
  EXPECT_TRUE(Take().empty());
  // Enabling later must not repeat the creation that already happened at load, and the start still
  // waits for the next frame.
  Find("A")->GetComponent<Recorder>()->setEnabled(true);
  EXPECT_EQ(Take(), (Events{"A:Enable"}));
  Step();
  EXPECT_EQ(Take(), (Events{"A:Start", "A:Physics", "A:Frame", "A:Late"}));
}

TEST_F(Lifecycle, DeactivatingInCreate_StopsItsOwnEnabling) {
  LoadJson(R"({"scene": "T", "objects": [
    {"id": 1, "name": "A", "components": [{"type": "Recorder", "fields": {"deactivateOnCreate": true}}]}]})");
  EXPECT_EQ(Take(), (Events{"A:Create"}));
  EXPECT_FALSE(Find("A")->activeSelf());
  // Cleared before reactivating, so that the object stays on this time and the list shows whether
  // creation runs again.
  Find("A")->GetComponent<Recorder>()->deactivateOnCreate = false;
  Find("A")->SetActive(true);
  EXPECT_EQ(Take(), (Events{"A:Enable"})) << "created once only";
}

TEST_F(Lifecycle, Destroy_IsDeferredToTheEndOfTheFrameAndEmptiesRefs) {
  LoadJson(R"({"scene": "T", "objects": [
    {"id": 1, "name": "A", "components": [{"type": "Recorder"}]},
    {"id": 2, "name": "B", "parent": 1, "components": [{"type": "Recorder"}]}]})");
  Step();
  Take();
  // Taken before the destroy request, because the references must follow the objects through it:
  // valid until the frame ends, empty afterwards.
  Ref<Recorder> a = Find("A")->GetComponent<Recorder>();
  Ref<GameObject> b = Find("A/B");
  eng->Destroy(Find("A"));
  EXPECT_TRUE(a) << "still there until the end of the frame";
  // Disabling happens inside Destroy and reaches the child as well; only the Destroy callbacks and
  // the release wait for the frame's end.
  EXPECT_EQ(Take(), (Events{"A:Disable", "B:Disable"}));
  Step();
  EXPECT_EQ(Take(), (Events{"A:Destroy", "B:Destroy"})) << "no frame callbacks after the destroy request";
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  // Going through an empty Ref throws a catchable exception instead of reading freed memory.
  EXPECT_THROW(a->Ping(), NullReferenceException);
}

TEST_F(Lifecycle, DestroyedComponent_LeavesItsObject) {
  LoadJson(R"({"scene": "T", "objects": [{"id": 1, "name": "A", "components": [{"type": "Recorder"}]}]})");
  Take();
  Recorder* r = Find("A")->GetComponent<Recorder>();
  eng->Destroy(r);
  // Carries out the deferred destruction without running a frame, so no frame callbacks mix with
  // the events being checked.
  eng->ProcessDeferred();
  EXPECT_EQ(Take(), (Events{"A:Disable", "A:Destroy"}));
  ASSERT_NE(Find("A"), nullptr);
  EXPECT_EQ(Find("A")->GetComponent<Recorder>(), nullptr);
}

TEST_F(Lifecycle, NeverCreatedObject_GetsNoDestroyCallback) {
  LoadJson(R"({"scene": "T", "objects": [{"id": 1, "name": "A", "active": false, "components": [{"type": "Recorder"}]}]})");
  eng->Destroy(Find("A"));
  eng->ProcessDeferred();
  // Callbacks come in pairs: an object that was never active got no Create, so it gets neither
  // Disable nor Destroy.
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(Find("A"), nullptr);
}

TEST_F(Lifecycle, AddedAtRunTime_IsCreatedAtOnceAndStartsNextFrame) {
  LoadJson(R"({"scene": "T", "objects": []})");
  GameObject* go = GameObject::Create("N");
  go->AddComponent<Recorder>();
  EXPECT_EQ(Take(), (Events{"N:Create", "N:Enable"}));
  Step();
  // No Physics here: at the fixture's usual frame length the first frame holds no physics step.
  // The disabled-behaviour test above sees one in its second frame.
  EXPECT_EQ(Take(), (Events{"N:Start", "N:Frame", "N:Late"}));
}

TEST_F(Lifecycle, ExceptionInACallback_IsLoggedAndTheLoopGoesOn) {
  LoadJson(R"({"scene": "T", "objects": [
    {"id": 1, "name": "A", "components": [{"type": "Recorder", "fields": {
       "hooks": [{"target": 1, "component": "Recorder", "method": "Ping"}]}}]},
    {"id": 2, "name": "B", "components": [{"type": "Recorder"}]}]})");
  Recorder* a = Find("A")->GetComponent<Recorder>();
  a->other = nullptr;
  // Runs after the Ping from the scene data and before the "never" listener, so the throw splits
  // the run in the middle.
  a->hooks.AddListener([&] { a->other->Ping(); });  // throws
  a->hooks.AddListener([&] { g_events.push_back("never"); });
  Take();
  // Safe is what catches and logs the exception; Run itself lets it out, which is why the last
  // listener is skipped.
  Engine::Safe([&] { a->Run(); });
  EXPECT_EQ(Take(), (Events{"A:Ping"})) << "a failing call stops the rest of the run";
  EXPECT_TRUE(log->Contains("NullReferenceException: Object reference not set to an instance of an object"));
}

TEST_F(Lifecycle, Focus_ReachesActiveObjects) {
  LoadJson(R"({"scene": "T", "objects": [
    {"id": 1, "name": "A", "components": [{"type": "Recorder"}]},
    {"id": 2, "name": "B", "active": false, "components": [{"type": "Recorder"}]}]})");
  Take();
  eng->SetFocus(false);
  EXPECT_EQ(Take(), (Events{"A:Unfocus"}));
}

TEST_F(Lifecycle, Reparenting_UnderInactiveParentDisables) {
  LoadJson(R"({"scene": "T", "objects": [
    {"id": 1, "name": "Off", "active": false},
    {"id": 2, "name": "A", "components": [{"type": "Recorder"}]}]})");
  Take();
  // The object's own active flag is untouched; moving it under an inactive parent is enough to
  // disable it at once.
  Find("A")->transform().SetParent(&Find("Off")->transform());
  EXPECT_EQ(Take(), (Events{"A:Disable"}));
  EXPECT_NE(Find("Off/A"), nullptr);
}

// ---------------------------------------------------------------- references and handles

TEST(Handles, StaleHandle_ResolvesToNullEvenAfterTheSlotIsReused) {
  auto a = std::make_unique<GameObject>("a");
  // Made while the object is alive, so it must turn empty by itself when the object goes.
  Ref<GameObject> ra = a.get();
  Handle ha = a->handle();
  a.reset();
  auto b = std::make_unique<GameObject>("b");  // likely takes the same slot
  EXPECT_FALSE(ra);
  EXPECT_EQ(ObjectDB::Resolve(ha), nullptr);
  // Were the handles equal, the old one would now resolve to the new object; they must differ even
  // when both stand for the same slot.
  EXPECT_NE(b->handle(), ha);
  EXPECT_FALSE(Ref<GameObject>());
  EXPECT_EQ(Handle().bits, 0u);
}

// ---------------------------------------------------------------- scene data

TEST_F(Lifecycle, Fields_AreSetFromSceneDataAndReferencesResolved) {
  LoadJson(R"({"scene": "T", "objects": [
    {"id": 1, "name": "A", "position": [1, 2, 3], "rotation": [0, 90, 0], "tag": "Player", "layer": "Path",
     "components": [{"type": "Recorder", "fields": {"label": "x", "number": 7, "other": {"ref": 2}, "target": {"ref": 2}}}]},
    {"id": 2, "name": "B", "components": [{"type": "Recorder"}]}]})");
  GameObject* a = Find("A");
  Recorder* r = a->GetComponent<Recorder>();
  EXPECT_EQ(r->label, "x");
  EXPECT_EQ(r->number, 7);
  // The same {"ref": 2} yields a component here and the object itself in the next line: the type
  // of the field decides what the id resolves to.
  EXPECT_EQ(r->other.Get(), Find("B")->GetComponent<Recorder>());
  EXPECT_EQ(r->target.Get(), Find("B"));
  EXPECT_EQ(a->tag(), "Player");
  EXPECT_EQ(a->layer(), eng->scenes().LayerIndex("Path"));
  // Rotation is given in degrees and read back as angles computed from the stored rotation, hence
  // the tolerance; the position is compared exactly.
  EXPECT_NEAR(a->transform().eulerAngles().y, 90.0f, 1e-3f);
  EXPECT_EQ(a->transform().position(), (Vec3{1, 2, 3}));
}

// `objects` is the inside of the scene's object list, so a row can hold several objects, as the
// duplicate id and parent rows do.
struct BadScene {
  const char* name;
  const char* objects;
  const char* message;  // part of the error
};

class SceneErrors : public EngineTest, public ::testing::WithParamInterface<BadScene> {};

TEST_P(SceneErrors, LoadFails_NamingTheObjectAndLeavingNothingLoaded) {
  // Gives the failing load something to damage: this scene must still be there, and still be the
  // active one, afterwards.
  LoadJson(R"({"scene": "Before", "objects": [{"id": 1, "name": "Keep"}]})");
  std::string json = std::string(R"({"scene": "Bad", "objects": [)") + GetParam().objects + "]}";
  try {
    LoadJson(json);
    FAIL() << "expected a load error";
  } catch (const LoadError& e) {
    std::string what = e.what();
    // The message has to name the scene file as well as the problem, so that the author of a scene
    // can find it.
    EXPECT_NE(what.find(".json"), std::string::npos) << what;
    EXPECT_NE(what.find(GetParam().message), std::string::npos) << what;
  }
  EXPECT_NE(Find("Keep"), nullptr) << "a failed load leaves the loaded scenes alone";
  EXPECT_EQ(eng->scenes().activeScene()->name(), "Before");
}

// The misspelt keys "numbr" and "positon" are deliberate. The expected texts are matched as parts
// of the real message, so rewording a load error means changing its row here.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneErrors,
    ::testing::Values(
        BadScene{"UnknownType", R"({"id": 3, "name": "X", "components": [{"type": "Nope"}]})", R"(object 3 "X": component Nope: unknown type "Nope")"},
        BadScene{"UnknownField", R"({"id": 3, "name": "X", "components": [{"type": "Recorder", "fields": {"numbr": 1}}]})", R"(object 3 "X": component Recorder: unknown field "numbr")"},
        BadScene{"InvalidValue", R"({"id": 3, "name": "X", "components": [{"type": "Recorder", "fields": {"number": "one"}}]})", R"(field number: invalid value "one" (expected an integer))"},
        BadScene{"UnknownReference", R"({"id": 3, "name": "X", "components": [{"type": "Recorder", "fields": {"other": {"ref": 99}}}]})", "reference to unknown id 99"},
        BadScene{"ReferenceOfWrongType", R"({"id": 3, "name": "X", "components": [{"type": "Recorder", "fields": {"other": {"ref": 4}}}]}, {"id": 4, "name": "Y"})", "Y (GameObject) has no Recorder"},
        BadScene{"UnknownMethod", R"({"id": 3, "name": "X", "components": [{"type": "Recorder", "fields": {"hooks": [{"target": 3, "component": "Recorder", "method": "Pong"}]}}]})", "unknown method Recorder.Pong"},
        BadScene{"WrongArgument", R"({"id": 3, "name": "X", "components": [{"type": "Recorder", "fields": {"hooks": [{"target": 3, "component": "Recorder", "method": "Add", "arg": "x"}]}}]})", "does not take the argument"},
        BadScene{"UnknownEnumerator", R"({"id": 3, "name": "X", "components": [{"type": "Text", "fields": {"alignment": "Middle"}}]})", "unknown enumerator \"Middle\""},
        BadScene{"MissingAsset", R"({"id": 3, "name": "X", "components": [{"type": "Image", "fields": {"sprite": {"asset": "nope/none.png"}}}]})", "nope/none.png"},
        BadScene{"UnknownLayer", R"({"id": 3, "name": "X", "layer": "Lava"})", "unknown layer \"Lava\""},
        BadScene{"DuplicateId", R"({"id": 3, "name": "X"}, {"id": 3, "name": "Y"})", "duplicate id 3"},
        BadScene{"ParentAfterChild", R"({"id": 3, "name": "X", "parent": 4}, {"id": 4, "name": "Y"})", "parent 4 is not an object listed before this one"},
        BadScene{"UnknownObjectKey", R"({"id": 3, "name": "X", "positon": [0, 0, 0]})", "unknown object key \"positon\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Lifecycle, EveryRegisteredField_RoundTripsThroughSceneData) {
  LoadJson(R"({"scene": "T", "objects": [
    {"id": 1, "name": "A", "components": [{"type": "Recorder", "fields": {"label": "l", "number": 3, "other": {"ref": 1},
      "hooks": [{"target": 1, "component": "Recorder", "method": "Add", "arg": 2}]}},
      {"type": "Text", "fields": {"text": "hi", "alignment": "UpperRight", "color": [1, 0, 0, 0.5]}},
      {"type": "Slider", "fields": {"value": 50, "maxValue": 100}}]}]})");
  GameObject* a = Find("A");
  GameObject* copy = eng->Instantiate(a);
  for (size_t i = 1; i < a->components().size(); ++i) {
    Component* src = a->components()[i].get();
    Component* dst = copy->components()[i].get();
    // Components of the copy must come in the same order as in the original, since the loop pairs
    // them by index.
    ASSERT_EQ(src->type(), dst->type());
    for (const FieldInfo& f : src->type()->fields) {
      Value vs = f.write(src->type()->fromObject(src));
      Value vd = f.write(dst->type()->fromObject(dst));
      // The field refers to object 1, which is the object being copied, so the copy's reference
      // must move to the copy instead of staying with the original.
      if (f.name == "other") {
        EXPECT_EQ(ObjectDB::Resolve(vd.asObject()), copy->GetComponent<Recorder>()) << "references inside the copy point into it";
      } else if (f.name == "hooks") {
        // Only the count is compared, because the target inside the hook changes on copying; the
        // Run at the end shows where it points.
        EXPECT_EQ(vd.asArray().size(), 1u);
      } else {
        EXPECT_EQ(vs.ToString(), vd.ToString()) << src->type()->name << "." << f.name;
      }
    }
  }
  // The scene lists the value before maxValue, so limiting it to a range that has not been read
  // yet would lose the 50.
  EXPECT_EQ(copy->GetComponent<Slider>()->value(), 50.0f) << "a value listed before its range is kept";
  Take();
  copy->GetComponent<Recorder>()->Run();
  // The hook adds 2 to the copy's 3, giving 5. Had it kept its old target, the original would have
  // changed to 5 instead.
  EXPECT_EQ(copy->GetComponent<Recorder>()->number, 5) << "the copied hook calls the copy";
  EXPECT_EQ(a->GetComponent<Recorder>()->number, 3);
}

// ---------------------------------------------------------------- hook lists

TEST_F(Lifecycle, HookList_RunsSceneCallsThenListenersAndKeepsSceneCallsOnRemoveAll) {
  LoadJson(R"({"scene": "T", "objects": [
    {"id": 1, "name": "A", "components": [{"type": "Recorder", "fields": {"hooks": [
      {"target": 2, "component": "Recorder", "method": "Note", "arg": "one"},
      {"target": 2, "method": "SetActive", "arg": false},
      {"target": 3, "component": "Recorder", "method": "Ping"}]}}]},
    {"id": 2, "name": "B", "components": [{"type": "Recorder"}]},
    {"id": 3, "name": "C", "components": [{"type": "Recorder"}]}]})");
  Recorder* a = Find("A")->GetComponent<Recorder>();
  a->hooks.AddListener([] { g_events.push_back("listener"); });
  Take();
  a->Run();
  // The second hook deactivates B through an operation of the object itself, as it names no
  // component. The run goes on to C and reaches the code listener last.
  EXPECT_EQ(Take(), (Events{"B:Note one", "B:Disable", "C:Ping", "listener"}));
  a->hooks.RemoveAllListeners();
  eng->Destroy(Find("C"));
  eng->ProcessDeferred();
  // Drops the events of C's destruction, so the next expectation shows the second run alone.
  Take();
  a->Run();
  // B is still called although it is inactive: a hook skips destroyed targets, not inactive ones.
  // SetActive(false) runs again too but changes nothing, so it logs nothing.
  EXPECT_EQ(Take(), (Events{"B:Note one"})) << "destroyed targets are skipped; code listeners gone";
}

TEST_F(Lifecycle, HookList_ChangesDuringARunApplyFromTheNextRun) {
  HookList h;
  int count = 0;
  // Declared ahead of AddListener because the listener captures it by reference and needs the id
  // to remove itself, which is assigned only once the call returns.
  HookList::ListenerId self = 0;
  self = h.AddListener([&] {
    ++count;
    h.AddListener([&] { count += 100; });
    h.RemoveListener(self);
  });
  h.AddListener([&] { count += 10; });
  h.Run();
  // First run: 1 + 10 = 11, as the listener added on the way is not called yet. Second run: the
  // first listener is gone, so 11 + 10 + 100 = 121.
  EXPECT_EQ(count, 11);
  h.Run();
  EXPECT_EQ(count, 121);
}

TEST_F(Lifecycle, OperationOverloads_AreChosenByArgumentKind) {
  TypeInfo t;
  int gotInt = 0;
  float gotFloat = 0;
  // The float version is registered first, so the whole number 3 reaches the int version by its
  // kind and not by its position in the list.
  t.ops.push_back({"Set", {ParamKind::Float}, {{}}, [&](void*, std::span<const Value> a) { gotFloat = float(a[0].asDouble()); }});
  t.ops.push_back({"Set", {ParamKind::Int}, {{}}, [&](void*, std::span<const Value> a) { gotInt = int(a[0].asInt()); }});
  std::vector<Value> whole{Value(3)}, frac{Value(2.5)};
  t.FindOp("Set", whole)->invoke(nullptr, whole);
  t.FindOp("Set", frac)->invoke(nullptr, frac);
  EXPECT_EQ(gotInt, 3);
  EXPECT_EQ(gotFloat, 2.5f);
  std::vector<Value> none;
  // With no argument neither version fits, and the result is null, so a caller has to check before
  // invoking.
  EXPECT_EQ(t.FindOp("Set", none), nullptr);
}

// ---------------------------------------------------------------- scenes

TEST_F(Lifecycle, SingleLoad_ReplacesScenesButKeepsSurvivors) {
  // Both scenes in this test use id 1, which is allowed: ids only have to be unique within one
  // scene.
  LoadJson(R"({"scene": "One", "objects": [
    {"id": 1, "name": "Keep", "components": [{"type": "Recorder"}]}, {"id": 2, "name": "Lose", "components": [{"type": "Recorder"}]}]})");
  eng->scenes().DontDestroyOnLoad(Find("Keep"));
  Take();
  LoadJson(R"({"scene": "Two", "objects": [{"id": 1, "name": "New"}]})");
  // The replaced scene is fully destroyed by the time the load returns, with no frame in between,
  // and the survivor gets no callback.
  EXPECT_EQ(Take(), (Events{"Lose:Disable", "Lose:Destroy"}));
  EXPECT_NE(Find("Keep"), nullptr);
  EXPECT_EQ(Find("Lose"), nullptr);
  EXPECT_EQ(eng->scenes().activeScene()->name(), "Two");
}

TEST_F(Lifecycle, AdditiveLoad_KeepsTheActiveScene) {
  LoadJson(R"({"scene": "One", "objects": [{"id": 1, "name": "A"}]})");
  LoadJson(R"({"scene": "Two", "objects": [{"id": 1, "name": "B"}]})", LoadMode::Additive);
  EXPECT_EQ(eng->scenes().activeScene()->name(), "One");
  EXPECT_NE(Find("A"), nullptr);
  EXPECT_NE(Find("B"), nullptr);
}

TEST_F(Lifecycle, AsyncLoad_StartedBetweenFramesCompletesAtTheEndOfTheNextFrame) {
  std::string path = WriteFile("next.json", R"({"scene": "Next", "objects": [{"id": 1, "name": "N"}]})");
  LoadJson(R"({"scene": "One", "objects": []})");
  auto op = eng->scenes().LoadSceneAsync(path);
  // Nothing of the load may show before a frame has run: neither progress nor a change of the
  // active scene.
  EXPECT_EQ(op->progress(), 0.0f);
  EXPECT_FALSE(op->isDone());
  Step();
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(eng->scenes().activeScene()->name(), "Next");
}

TEST_F(Lifecycle, Search_FindsActiveObjectsByClassAndTag) {
  LoadJson(R"({"scene": "T", "objects": [
    {"id": 1, "name": "Off", "active": false, "tag": "Player", "components": [{"type": "Recorder", "fields": {"label": "off"}}]},
    {"id": 2, "name": "On", "tag": "Player", "components": [{"type": "Recorder", "fields": {"label": "on"}}]}]})");
  // The inactive object is listed first, so a search that overlooked activity would return "off".
  // Passing true includes inactive objects, hence two.
  EXPECT_EQ(FindObjectOfType<Recorder>()->label, "on");
  EXPECT_EQ(FindObjectsOfType<Recorder>(true).size(), 2u);
  EXPECT_EQ(eng->scenes().FindWithTag("Player")->name(), "On");
}

// ---------------------------------------------------------------- timed sequences

class Sequencer : public Behaviour {
 public:
  RK_COMPONENT(Sequencer, Behaviour)
  std::vector<std::string> marks;

  // The time is taken by value and so lives in the coroutine's own frame; a reference could dangle
  // once the caller's statement ends while the sequence is suspended.
  Sequence GameWait(float t) {
    WaitSeconds w{t};
    co_await w;
    marks.push_back("game " + std::to_string(Time::frameCount()));
  }
  Sequence RealWait(float t) {
    WaitRealSeconds w{t};
    co_await w;
    marks.push_back("real " + std::to_string(Time::frameCount()));
  }
  // Marks before it waits, so the first mark is written during StartSequence itself, before any
  // frame.
  Sequence Frames() {
    for (int i = 0; i < 3; ++i) {
      marks.push_back("frame " + std::to_string(Time::frameCount()));
      NextFrame n;
      co_await n;
    }
  }
  // Keeps only the pointer and reads it again in later frames, so the flag must outlive the
  // sequence.
  Sequence Until(bool* flag) {
    WaitUntil w{[flag] { return *flag; }};
    co_await w;
    marks.push_back("until " + std::to_string(Time::frameCount()));
  }
  // Waits once first, so that the exception comes out while the engine resumes the sequence and
  // not inside StartSequence.
  Sequence Throws() {
    NextFrame n;
    co_await n;
    throw ArgumentException("bad");
  }
};
RK_REGISTER(Sequencer)
void Sequencer::Describe(TypeBuilder<Sequencer>&) {}

class Sequences : public EngineTest {
 protected:
  Sequencer* s = nullptr;
  void SetUp() override {
    EngineTest::SetUp();
    LoadJson(R"({"scene": "T", "objects": [{"id": 1, "name": "S", "components": [{"type": "Sequencer"}]}]})");
    s = Find("S")->GetComponent<Sequencer>();
    // 0.25 is exact in binary, so adding frames gives exact sums, and the frame numbers expected
    // below do not hang on rounding.
    dt = 0.25;
  }
};

TEST_F(Sequences, WaitSeconds_ResumesInTheFrameItsTimeIsReached) {
  s->StartSequence(s->GameWait(1.0f));
  // Three frames make 0.75 s, short of the 1 s asked for; the fourth reaches 4 * 0.25 = 1 and
  // resumes in that same frame.
  Step(3);
  EXPECT_TRUE(s->marks.empty());
  Step();
  EXPECT_EQ(s->marks, (std::vector<std::string>{"game 4"}));
}

TEST_F(Sequences, WaitOfZero_LastsUntilTheNextFrame) {
  s->StartSequence(s->GameWait(0));
  // Even a wait of 0 gives control back: the code after it must not run inside StartSequence.
  EXPECT_TRUE(s->marks.empty());
  Step();
  EXPECT_EQ(s->marks.size(), 1u);
}

TEST_F(Sequences, TimeScaleZero_HoldsGameWaitsButNotRealWaits) {
  s->StartSequence(s->GameWait(0.5f));
  s->StartSequence(s->RealWait(0.5f));
  eng->setTimeScale(0);
  Step(4);
  // Real time moves on while game time stands still: 0.5 s at 0.25 s a frame is reached in frame
  // 2.
  EXPECT_EQ(s->marks, (std::vector<std::string>{"real 2"}));
  eng->setTimeScale(0.5f);
  // At half speed a frame adds 0.125 s of game time, so 0.5 s takes four frames. Counting goes on
  // from frame 4, the frames spent at scale 0, which puts the resumption in frame 8.
  Step(3);
  EXPECT_EQ(s->marks.size(), 1u);
  Step();
  EXPECT_EQ(s->marks, (std::vector<std::string>{"real 2", "game 8"})) << "0.5 s of game time at half speed takes 4 frames";
}

TEST_F(Sequences, NextFrameAndUntil_ResumeFrameByFrame) {
  bool flag = false;
  s->StartSequence(s->Frames());
  s->StartSequence(s->Until(&flag));
  Step(2);
  // Set after frame 2 has finished, so frame 3 is the first in which the condition is found true.
  flag = true;
  Step(2);
  EXPECT_EQ(s->marks, (std::vector<std::string>{"frame 0", "frame 1", "frame 2", "until 3"}));
}

TEST_F(Sequences, Deactivation_StopsSequencesForGood) {
  s->StartSequence(s->GameWait(0.25f));
  Find("S")->SetActive(false);
  Find("S")->SetActive(true);
  // Four frames last 1 s, well past the 0.25 s wait, so a sequence that came back with the object
  // would have left its mark.
  Step(4);
  EXPECT_TRUE(s->marks.empty());
  EXPECT_EQ(eng->runningSequences(), 0u);
}

TEST_F(Sequences, StopAll_StopsEverySequenceOfTheBehaviour) {
  s->StartSequence(s->GameWait(0.25f));
  s->StartSequence(s->Frames());
  s->StopAllSequences();
  Step(4);
  // The one mark was written while Frames was being started, before the stop; nothing may follow
  // it.
  EXPECT_EQ(s->marks, (std::vector<std::string>{"frame 0"}));
}

TEST_F(Sequences, StartOnInactiveObject_LogsAndDoesNothing) {
  Find("S")->SetActive(false);
  // 0 is the id for "not started", so callers can tell a refused start from a running sequence.
  EXPECT_EQ(s->StartSequence(s->GameWait(0)), 0u);
  // The text is matched word for word, the doubled "the" included.
  EXPECT_TRUE(log->Contains("Coroutine couldn't be started because the the game object 'S' is inactive!"));
}

TEST_F(Sequences, ExceptionInASequence_IsLoggedAndEndsIt) {
  s->StartSequence(s->Throws());
  // The first frame resumes the sequence and meets the exception; the second shows that the loop
  // carries on without it.
  Step(2);
  EXPECT_TRUE(log->Contains("ArgumentException: bad"));
  EXPECT_EQ(eng->runningSequences(), 0u);
}

}  // namespace
