#pragma once
// Runs one conversation at a time in the dialogue box: queues its lines,
// types each out one character per frame, opens and closes the box with its
// "IsOpen" and "IsClose" tweens, brings the close-up camera in at its field
// of view with priority 20, and hides the HUD while the box is open.
// One per gameplay scene.

#include <deque>

#include "core/instance.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/sequence.h"
#include "story/dialogue.h"

namespace engine {
class Component;
class Text;
class TweenAnimation;
class VirtualCameraBase;
}  // namespace engine

class DialogueManager : public engine::Behaviour {
 public:
  RK_COMPONENT(DialogueManager, engine::Behaviour)

  bool InitFromGameManager = true;               // Init from GameManager's initialisation list
  engine::Ref<engine::Text> nameText;            // the speaker's name
  engine::Ref<engine::Text> dialogueText;        // the line
  engine::Ref<engine::TweenAnimation> DialogueBox;  // the box's tweens, "IsOpen" and "IsClose"

  // ---- runtime ----
  std::deque<Dialogue> AllDialogues;  // lines still to show
  bool isDialoging = false;
  engine::Ref<engine::VirtualCameraBase> Focus;
  engine::Ref<engine::Component> UI;  // the HUD's UIManager
  float filedOfView = 22;
  bool defaultState = true;
  engine::Ref<HumanoidBehavior> m_Character;
  Dialogues currentDialogue;
  engine::BlendDefinition BlendModeStart{engine::CameraBlendStyle::EaseInOut, 2};
  engine::BlendDefinition BlendModeEnd{engine::CameraBlendStyle::EaseInOut, 2};

  // The scene's DialogueManager, searched for when the stored one is gone.
  static engine::Ref<DialogueManager> Instance() { return LazyInstance<DialogueManager>::Get(); }

  void Init();
  void StartDialogue(Dialogues dialogues);
  void DisplayNextSentence();
  void EndDialogue();

 private:
  void OnCreate() override;
  void OnStart() override;
  void Dialoging(bool IsDialoging);
  engine::Sequence TypeSentence(std::string sentence);

};
