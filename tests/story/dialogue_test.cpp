/*
 * Starts conversations through DialogueTrigger and checks how DialogueManager types the lines,
 * moves between them and closes. People() writes two triggers with their close-up cameras, and
 * Load() adds them to the story and runs one frame before a test talks. From there each Step()
 * types one character, and DisplayNextSentence() moves on or ends the conversation. The tests read
 * the HUD texts, the camera state and marker objects that the hooks switch on.
 */
#include <gtest/gtest.h>

#include "driving/ui_manager.h"
#include "platform/animation/animator.h"
#include "platform/camera/virtual_camera.h"
#include "platform/camera/virtual_camera_brain.h"
#include "platform/ui/text.h"
#include "story/dialogue_manager.h"
#include "story/dialogue_trigger.h"
#include "story/humanoid_behavior.h"
#include "support/story_fixture.h"

using namespace engine;
using testing_support::StoryTest;

namespace {

// Two speakers with their close-ups and a conversation each; hooks switch
// marker objects on so a test can see when they ran.
std::string People(const std::string& lines, const std::string& extraFields = "") {
  // The lines argument is pasted in as a whole JSON array, so "[]" gives a conversation without
  // lines. Object 80 names 81 as its default action and 81 names 80 as its behavior, so the two
  // ids must change together.
  return R"(, { "id": 80, "name": "Asha", "components": [
        { "type": "Animator", "fields": { "controller": {"asset": "characters/person.animator.json"} } },
        { "type": "HumanoidBehavior", "fields": { "CharacterName": "Asha", "DefaultAction": {"ref": 81} } } ] },
    { "id": 81, "name": "Idle", "parent": 80, "components": [ { "type": "ActionTrigger", "fields": {
        "ActionToPerform": "Idle", "Behavior": {"ref": 80} } } ] },
    { "id": 82, "name": "Wave", "parent": 80, "components": [ { "type": "ActionTrigger", "fields": {
        "ActionToPerform": "Wave", "Behavior": {"ref": 80} } } ] },
    { "id": 83, "name": "CloseUp", "components": [ { "type": "VirtualCamera" } ] },
    { "id": 84, "name": "Talk", "components": [ { "type": "DialogueTrigger", "fields": { "dialogues": {
        "Human": {"ref": 80}, "Focus": {"ref": 83}, "FiledOfview": 18,
        "BlendModeEnd": { "style": "Linear", "time": 0.5 },
        "dialogue": )" + lines + R"(,
        "DialogueEndEvent": [ { "target": 85, "method": "SetActive", "arg": true } ] )" +
         extraFields + R"( } } } ] },
    { "id": 85, "name": "Ended", "active": false },
    { "id": 87, "name": "OtherCam", "components": [ { "type": "VirtualCamera" } ] },
    { "id": 88, "name": "PlayerTalk", "components": [ { "type": "DialogueTrigger", "fields": { "isPlayer": true,
        "dialogues": { "Focus": {"ref": 87}, "dialogue": [ { "sentences": "Hello." } ] } } } ] })";
}

// Only the first line has an action and a hook. The hook targets object 89, which People() does
// not write; Load() adds it.
const char* kLines = R"([ { "sentences": "Namaste!", "Actions": {"ref": 82},
                            "TriggerEvents": [ { "target": 89, "method": "SetActive", "arg": true } ] },
                          { "sentences": "To the market, please." } ])";

class Dialogue : public StoryTest {
 protected:
  void Load(const std::string& lines = kLines) {
    LoadStory(People(lines) + R"(, { "id": 89, "name": "FirstLine", "active": false })");
    // Without this frame the close-ups would still be on, and a test could not tell whether the
    // conversation switched them on.
    Step();  // the triggers' own start: close-ups off
  }
  DialogueManager* M() { return Get<DialogueManager>("DialogueManager"); }
  std::string Shown() { return Get<Text>("HUD/Line")->text; }
  void Talk() { Get<DialogueTrigger>("Talk")->TriggerDialogue(); }
};

TEST_F(Dialogue, Start_OpensTheBoxWithTheCloseUpAndTheFirstLine) {
  Load();
  EXPECT_FALSE(Find("CloseUp")->activeSelf()) << "close-ups wait switched off";
  Talk();
  EXPECT_TRUE(M()->isDialoging);
  EXPECT_EQ(Get<Text>("HUD/Name")->text, "Asha");
  EXPECT_TRUE(Find("CloseUp")->activeSelf());
  EXPECT_EQ(Get<VirtualCamera>("CloseUp")->priority, 20);
  EXPECT_FLOAT_EQ(Get<VirtualCamera>("CloseUp")->fieldOfView, 18);
  EXPECT_TRUE(Hud()->isFocus);
  EXPECT_TRUE(Active("FirstLine")) << "the line's hooks run as it starts";
  EXPECT_EQ(Get<HumanoidBehavior>("Asha")->ActionPerforming, "Wave") << "the line's action";
  // The first character appears within the trigger call itself, before any frame has run.
  EXPECT_EQ(Shown(), "N");
  Step(2);
  EXPECT_EQ(Live(), "CloseUp");
}

TEST_F(Dialogue, Typing_OneCharacterAFrameWhateverTheFrameRate) {
  // The second rate has frames four times as long. Typing by elapsed time would show more
  // characters per step there and fail the count.
  for (double frameDt : {1.0 / 60, 1.0 / 15}) {
    SCOPED_TRACE(frameDt);
    TearDown();
    SetUp();
    // Set after SetUp() and before the scene loads, so the whole scene runs at this frame length.
    dt = frameDt;
    Load(R"([ { "sentences": "123456789012345678901234567890" } ])");
    Talk();
    // One character is there before the first step, so 29 steps complete the 30.
    for (int shown = 1; shown < 30; ++shown) {
      EXPECT_EQ(Shown().size(), static_cast<size_t>(shown));
      Step();
    }
    EXPECT_EQ(Shown(), "123456789012345678901234567890");
    // More frames after the last character must leave the text as it is.
    Step(3);
    EXPECT_EQ(Shown().size(), 30u);
  }
}

TEST_F(Dialogue, Typing_GoesByCodePointNeverSplittingOne) {
  // Devanagari letters are three bytes each, the "é" two.
  Load(R"([ { "sentences": "नमस्ते é!" } ])");
  Talk();
  std::vector<std::string> seen;
  // The text has nine code points, and the signs that combine with a letter count as steps of
  // their own: the first word takes six, then come the space, the accented letter and the
  // exclamation mark. Twelve rounds run past the end.
  for (int i = 0; i < 12; ++i) {
    seen.push_back(Shown());
    Step();
  }
  EXPECT_EQ(Shown(), "नमस्ते é!");
  EXPECT_EQ(seen[0], "न");
  EXPECT_EQ(seen[5], "नमस्ते");
  EXPECT_EQ(seen[7], "नमस्ते é");
  for (const std::string& s : seen) {
    // A cut through a sequence would leave a lead byte without its continuation bytes.
    size_t i = 0;
    while (i < s.size()) {
      unsigned char c = static_cast<unsigned char>(s[i]);
      // The lead byte tells how long a UTF-8 sequence is. The first letter here starts with 0xE0,
      // so three bytes must be present; with only one or two of them, i + n would exceed the size.
      size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      ASSERT_LE(i + n, s.size()) << "split sequence in \"" << s << "\"";
      i += n;
    }
  }
}

TEST_F(Dialogue, NextWhileTyping_ShowsTheNextLineAtOnce) {
  Load();
  Talk();
  // One character from the start plus two steps makes three, which leaves the first line half
  // typed.
  Step(2);
  ASSERT_EQ(Shown(), "Nam");
  M()->DisplayNextSentence();
  EXPECT_EQ(Shown(), "T") << "the rest of the first line is dropped";
  // The second line has 22 characters, so 40 frames finish it with some to spare.
  Step(40);
  EXPECT_EQ(Shown(), "To the market, please.");
}

TEST_F(Dialogue, End_DefaultActionEndBlendCameraOffBoxClosesHudBackHooksLast) {
  Load();
  Talk();
  Step(30);
  M()->DisplayNextSentence();
  Step(30);
  // The checks below follow with no step in between, so the whole closing sequence has to happen
  // inside this call.
  M()->DisplayNextSentence();  // past the last line
  EXPECT_FALSE(M()->isDialoging);
  EXPECT_EQ(Get<HumanoidBehavior>("Asha")->ActionPerforming, "Idle") << "back to its default action";
  EXPECT_EQ(Brain()->defaultBlend, (BlendDefinition{CameraBlendStyle::Linear, 0.5f}));
  // The close-up had been raised to 20 for the conversation and is left at 0 when it ends.
  EXPECT_EQ(Get<VirtualCamera>("CloseUp")->priority, 0);
  EXPECT_FALSE(Find("CloseUp")->activeSelf());
  EXPECT_FALSE(Hud()->isFocus);
  EXPECT_TRUE(Active("Ended"));
}

TEST_F(Dialogue, PressAfterTheEnd_DoesNotRunTheEndHooksAgain) {
  Load(R"([ { "sentences": "Hi." } ])");
  auto* ended = Find("Ended");
  Talk();
  M()->DisplayNextSentence();
  ASSERT_TRUE(ended->activeSelf());
  // The marker is reset by hand so that a second run of the hooks would show by switching it on
  // again.
  ended->SetActive(false);
  M()->DisplayNextSentence();  // a double press
  EXPECT_FALSE(ended->activeSelf()) << "the end hooks (which may pay a level) ran twice";
}

TEST_F(Dialogue, NoLines_OpensAndClosesAtOnce) {
  Load("[]");
  // With no line to show, the trigger call goes straight through to the end, and the end hooks
  // still run as after a normal conversation.
  Talk();
  EXPECT_FALSE(M()->isDialoging);
  EXPECT_TRUE(Active("Ended"));
  EXPECT_FALSE(Find("CloseUp")->activeSelf());
}

TEST_F(Dialogue, NoFocus_IsAnErrorAndNothingStarts) {
  LoadStory(R"(, { "id": 90, "name": "Mute", "components": [ { "type": "DialogueTrigger", "fields": { "dialogues": {
      "dialogue": [ { "sentences": "..." } ] } } } ] })");
  // The missing camera is caught before the box opens or the HUD hides, so there is nothing to
  // undo.
  Get<DialogueTrigger>("Mute")->TriggerDialogue();
  EXPECT_TRUE(log->Contains("There is No Focus For Dialogue"));
  EXPECT_FALSE(M()->isDialoging);
  EXPECT_FALSE(Hud()->isFocus);
}

TEST_F(Dialogue, Replaced_TheNewOneTakesOverAndTheOldCloseUpGoes) {
  Load();
  Talk();
  // This trigger starts while the first line is still being typed, and the replaced conversation
  // has to give up its camera within the same call.
  Get<DialogueTrigger>("PlayerTalk")->TriggerDialogue();
  EXPECT_EQ(Get<Text>("HUD/Name")->text, "Driver") << "isPlayer without a speaker: the player speaks";
  EXPECT_FALSE(Find("CloseUp")->activeSelf());
  EXPECT_EQ(Get<VirtualCamera>("CloseUp")->priority, 0);
  EXPECT_TRUE(Find("OtherCam")->activeSelf());
  EXPECT_FALSE(Active("Ended")) << "the replaced conversation's end hooks never run";
  Step();
  // "H" came with the trigger and "e" with the one step. Typing left over from the old line would
  // have disturbed this text.
  EXPECT_EQ(Shown(), "He");
}

}  // namespace
