/*
 * Builds the story tests' scene as one JSON text and gives the tests short ways to inspect and
 * press it. LoadStory joins a fixed list of objects with two cutscenes written by Cutscene, loads
 * the result and steps the engine once. Objects point at each other by numeric id, so the fixed
 * list, the cutscenes and the caller's extra objects all share one set of ids. The accessors store
 * nothing here and ask for their object by name or path on each call, so they are of use only
 * after LoadStory.
 */
#include "support/story_fixture.h"

#include "driving/ui_manager.h"
#include "platform/camera/virtual_camera_brain.h"
#include "platform/timeline/playable_director.h"
#include "platform/ui/button.h"
#include "story/timeline_manager.h"

namespace testing_support {

namespace {

// A cutscene object: a director on an in-place timeline, the signal that
// ends it, its events and its own camera.
std::string Cutscene(int id, const std::string& name, bool skippable, bool eventTrack, float duration) {
  // A duration of 2 gives "2.000000" for d and "1.950000" for end, which puts the End marker just
  // before the clips stop. The duration has to stay above 0.05 to keep that marker after time 0,
  // and above 0.5 when the Event track is wanted, since its clip starts there.
  std::string d = std::to_string(duration), end = std::to_string(duration - 0.05f), sid = std::to_string(id);
  // The track text carries its own trailing comma because it is pasted between two other tracks;
  // the empty string then leaves the array valid when the track is left out.
  std::string eventTrackJson =
      eventTrack ? R"({ "name": "Event", "type": "Activation", "clips": [ { "start": 0.5, "end": )" + d + R"( } ] },)" : "";
  // Uses three ids in a row: id for the cutscene, id + 1 for its Cameras child and id + 2 for the
  // Shot below that, so 30 takes 30, 31 and 32. The Camera clip names "Shot" and the director's
  // references map that name to id + 2, so both strings must change together. The End signal calls
  // SetActive with false on the cutscene itself, returning it to the inactive state it starts in.
  // The name goes in unescaped, so a quote or backslash in it would break the JSON.
  return R"(
    { "id": )" + sid + R"(, "name": ")" + name + R"(", "active": false, "components": [
        { "type": "PlayableDirector", "fields": {
            "playableAsset": { "new": "TimelineAsset", "fields": { "duration": )" + d + R"(, "tracks": [
              { "name": "Player", "type": "Transform", "keys": [ { "time": 0, "position": [0, 0, -5] },
                                                               { "time": 1, "position": [0, 0, 0] } ] },
              { "name": "AI", "type": "Activation", "clips": [ { "start": 0, "end": )" + d + R"( } ],
                "postPlayback": "LeaveAsIs" },
              )" + eventTrackJson + R"(
              { "name": "Camera", "type": "Camera", "clips": [ { "start": 0, "end": )" + d + R"(, "camera": "Shot" } ] },
              { "name": "driver", "type": "Animation", "clips": [ { "start": 0, "end": )" + d + R"(, "state": "Sit" } ] },
              { "name": "Marks", "type": "Signal", "markers": [ { "time": )" + end + R"(, "signal": "End" } ] } ] } },
            "references": [ { "name": "Shot", "target": {"ref": )" + std::to_string(id + 2) + R"(} } ] } },
        { "type": "SignalReceiver", "fields": { "reactions": [ { "signal": "End", "calls": [
            { "target": )" + sid + R"(, "method": "SetActive", "arg": false } ] } ] } },
        { "type": "TimelineEvents", "fields": { "SkipAble": )" + (skippable ? "true" : "false") +
         R"(, "Cameras": {"ref": )" + std::to_string(id + 1) + R"(} } } ] },
    { "id": )" + std::to_string(id + 1) + R"(, "name": "Cameras", "parent": )" + sid + R"(, "active": false },
    { "id": )" + std::to_string(id + 2) + R"(, "name": "Shot", "parent": )" + std::to_string(id + 1) +
         R"(, "position": [3, 2, 0], "components": [ { "type": "VirtualCamera", "fields": { "priority": 0 } } ] })";
}

}  // namespace

// The fixed objects use ids 1 to 29, and the two cutscenes add 30 to 32 and 40 to 42, so
// extraObjects needs ids outside those. It is pasted straight after the last cutscene, inside the
// objects array, which is why its text must bring the leading comma.
void StoryTest::LoadStory(const std::string& extraObjects) {
  // PlayerManager refers to cutscenes 30 and 40, which are only appended at the end, so those
  // numbers must match the Cutscene calls. CameraManager takes its MainCamera from object 9, the
  // inactive Orbit, and not from the object named MainCamera, which is its CameraBrain. Pickup is
  // skippable and has the Event track while Dropoff has neither, so tests can cover both cases.
  LoadJson(R"({ "scene": "Story", "objects": [
    { "id": 1, "name": "GameManager", "components": [ { "type": "GameManager", "fields": {
        "Player": {"ref": 2}, "Rikshaw": {"ref": 5}, "rcccamera": {"ref": 7} } } ] },
    { "id": 2, "name": "Player", "position": [10, 0, 0], "components": [
        { "type": "Animator", "fields": { "controller": {"asset": "characters/person.animator.json"} } },
        { "type": "ControllerInputManager" }, { "type": "TimelineHandler", "fields": { "m_Character": {"ref": 3} } },
        { "type": "HumanoidBehavior", "fields": { "CharacterName": "Driver" } },
        { "type": "CharacterController", "fields": { "m_Character": {"ref": 3},
            "m_Grounder": {"new": "Grounder", "fields": {"GroundCheckOffset": [[0, 0, 0]]}} } } ] },
    { "id": 3, "name": "Model", "parent": 2, "components": [
        { "type": "Animator", "fields": { "controller": {"asset": "characters/person.animator.json"} } },
        { "type": "LookAtIK", "fields": { "weight": 1 } }, { "type": "FullBodyIK" } ] },
    { "id": 4, "name": "Feet", "parent": 2, "components": [ { "type": "GrounderIK" } ] },
    { "id": 5, "name": "Rikshaw", "position": [0, 0.3, 20], "components": [ { "type": "Align" } ] },
    { "id": 6, "name": "MainCamera", "components": [ { "type": "Camera" }, { "type": "VirtualCameraBrain", "fields": {
        "updateMethod": "FixedUpdate", "defaultBlend": { "style": "Cut" } } } ] },
    { "id": 7, "name": "Chase", "position": [0, 3, 10], "components": [ { "type": "Camera" } ] },
    { "id": 8, "name": "CameraManager", "components": [ { "type": "CameraManager", "fields": {
        "CameraBrain": {"ref": 6}, "MainCamera": {"ref": 9}, "DefaultCameraShaker": {"ref": 8} } },
        { "type": "ImpulseSource" } ] },
    { "id": 9, "name": "Orbit", "active": false, "components": [ { "type": "FreeLookCamera", "fields": {
        "follow": {"ref": 2} } } ] },
    { "id": 10, "name": "HUD", "components": [ { "type": "Canvas" }, { "type": "RectTransform" },
        { "type": "UIManager", "fields": { "ControlsGroup": {"ref": 11}, "ActionButton": {"ref": 12} } } ] },
    { "id": 11, "name": "Controls", "parent": 10, "components": [ { "type": "CanvasGroup" } ] },
    { "id": 12, "name": "ActionButton", "parent": 10, "components": [ { "type": "Button" } ] },
    { "id": 13, "name": "Skip", "parent": 10, "components": [ { "type": "Button" } ] },
    { "id": 14, "name": "SkipFullscreen", "parent": 10, "components": [ { "type": "Button" } ] },
    { "id": 15, "name": "TimelineManager", "components": [ { "type": "TimelineManager", "fields": {
        "SkipButton": {"ref": 13}, "SkipButtonFullscreen": {"ref": 14} } } ] },
    { "id": 16, "name": "DialogueManager", "components": [ { "type": "DialogueManager", "fields": {
        "nameText": {"ref": 17}, "dialogueText": {"ref": 18}, "DialogueBox": {"ref": 19} } } ] },
    { "id": 17, "name": "Name", "parent": 10, "components": [ { "type": "Text" } ] },
    { "id": 18, "name": "Line", "parent": 10, "components": [ { "type": "Text" } ] },
    { "id": 19, "name": "Box", "parent": 10, "components": [
        { "type": "TweenAnimation", "fields": { "id": "IsOpen", "animationType": "Scale", "endValueFloat": 1, "duration": 0.2 } },
        { "type": "TweenAnimation", "fields": { "id": "IsClose", "animationType": "Scale", "endValueFloat": 0, "duration": 0.2 } } ] },
    { "id": 20, "name": "PassengersManager", "components": [ { "type": "PassengersManager" } ] },
    { "id": 21, "name": "Instancemanager", "components": [ { "type": "Instancemanager" } ] },
    { "id": 22, "name": "PlayerManager", "components": [ { "type": "PlayerManager", "fields": {
        "Rikshaws": [ { "Driver": [ {"ref": 23}, {"ref": 24} ], "passengers": [ {"ref": 25}, {"ref": 26}, {"ref": 27} ],
          "skin": {"ref": 28}, "PicktimelineDir": {"ref": 30}, "DroptimelineDir": {"ref": 40},
          "change_mat": [ {"new": "Material"}, {"new": "Material"}, {"new": "Material"}, {"new": "Material"} ] } ],
        "GirlMaterial": {"new": "Material"}, "BoyMaterial": {"new": "Material"},
        "girlTexture": [ {"new": "Texture2D"}, {"new": "Texture2D"} ],
        "BoyTexture": [ {"new": "Texture2D"}, {"new": "Texture2D"}, {"new": "Texture2D"} ] } } ] },
    { "id": 23, "name": "DriverFemale", "parent": 5, "components": [
        { "type": "Animator", "fields": { "controller": {"asset": "characters/person.animator.json"} } } ] },
    { "id": 24, "name": "DriverMale", "parent": 5, "active": false, "components": [
        { "type": "Animator", "fields": { "controller": {"asset": "characters/person.animator.json"} } } ] },
    { "id": 25, "name": "Passenger0", "active": false },
    { "id": 26, "name": "Passenger1", "active": false },
    { "id": 27, "name": "Passenger2", "active": false },
    { "id": 28, "name": "Body", "parent": 5, "components": [ { "type": "MeshRenderer" } ] },
    { "id": 29, "name": "EventSender", "active": false, "components": [ { "type": "TimelineEventSender" } ] },)" +
           Cutscene(30, "Pickup", true, true, 2) + "," + Cutscene(40, "Dropoff", false, false, 2) + extraObjects +
           "]}");
  Step();
}

// The strings passed to Get here and below must match the object names in the JSON; renaming an
// object there means changing its accessor too.
engine::PlayableDirector* StoryTest::Pickup() const { return Get<engine::PlayableDirector>("Pickup"); }
engine::PlayableDirector* StoryTest::Dropoff() const { return Get<engine::PlayableDirector>("Dropoff"); }
engine::VirtualCameraBrain* StoryTest::Brain() const { return Get<engine::VirtualCameraBrain>("MainCamera"); }
TimelineManager* StoryTest::Timelines() const { return Get<TimelineManager>("TimelineManager"); }
UIManager* StoryTest::Hud() const { return Get<UIManager>("HUD"); }

// Reads the object's own active flag, not the state of its parents. A path that finds nothing also
// gives false, so a mistyped path looks the same as an inactive object.
bool StoryTest::Active(const std::string& path) const {
  engine::GameObject* go = Find(path);
  return go && go->activeSelf();
}

// False can mean three things: no object at the path, an object without a Button, or a press that
// the button itself turned down.
bool StoryTest::Click(const std::string& path) const {
  engine::GameObject* go = Find(path);
  auto* b = go ? go->GetComponent<engine::Button>() : nullptr;
  return b && b->Press();
}

// Asks the brain afresh on each call, so the answer can change from one step to the next; a brain
// with no active camera gives "none".
std::string StoryTest::Live() const {
  engine::GameObject* go = Brain()->activeCamera();
  return go ? go->name() : "none";
}

}  // namespace testing_support
