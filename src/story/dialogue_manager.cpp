/*
 * Plays a conversation as a queue of lines. StartDialogue stores the settings, switches the
 * camera, HUD and box on through Dialoging and shows the first line; each DisplayNextSentence call
 * takes the next one, and a call on an empty queue ends the conversation. TypeSentence runs as a
 * sequence beside this, and EndDialogue reverses the switch before running the closing hooks.
 */
#include "story/dialogue_manager.h"

#include "core/game_manager.h"
#include "platform/camera/virtual_camera_base.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/type_builder.h"
#include "platform/tween/tween_animation.h"
#include "platform/ui/text.h"
#include "story/action_trigger.h"
#include "story/camera_manager.h"
#include "story/humanoid_behavior.h"
#include "story/registry_calls.h"

RK_REGISTER(DialogueManager)

void DialogueManager::Describe(engine::TypeBuilder<DialogueManager>& b) {
  b.Field("InitFromGameManager", &DialogueManager::InitFromGameManager)
      .Field("nameText", &DialogueManager::nameText)
      .Field("dialogueText", &DialogueManager::dialogueText)
      .Field("DialogueBox", &DialogueManager::DialogueBox)
      .Field("isDialoging", &DialogueManager::isDialoging)
      .Field("Focus", &DialogueManager::Focus)
      .Field("UI", &DialogueManager::UI)
      .Field("filedOfView", &DialogueManager::filedOfView)
      .Field("defaultState", &DialogueManager::defaultState)
      .Field("m_Character", &DialogueManager::m_Character)
      .Field("currentDialogue", &DialogueManager::currentDialogue)
      .Field("BlendModeStart", &DialogueManager::BlendModeStart)
      .Field("BlendModeEnd", &DialogueManager::BlendModeEnd);
  b.Op("Init", &DialogueManager::Init)
      .Op("DisplayNextSentence", &DialogueManager::DisplayNextSentence)
      .Op("EndDialogue", &DialogueManager::EndDialogue);
}

void DialogueManager::OnCreate() {
  LazyInstance<DialogueManager>::Claim(this);
  // Init runs either from GameManager's list or from OnStart, depending on the flag, not both.
  if (InitFromGameManager) GameManager::Instance()->m_InitAllBehavior.Add(Callback::Of<&DialogueManager::Init>(this));
}

void DialogueManager::OnStart() {
  if (!InitFromGameManager) Init();
}

void DialogueManager::Init() {
  AllDialogues.clear();
  UI = registry_calls::Find("UIManager");
  if (DialogueBox) DialogueBox->DORestartById("IsClose");
}

void DialogueManager::StartDialogue(Dialogues dialogues) {
  // Refuse before touching any state, so a running conversation continues undisturbed.
  if (!dialogues.Focus) {
    engine::Log::Error("There is No Focus For Dialogue");
    return;
  }
  // A conversation cut short gives up its close-up too.
  if (isDialoging && Focus && Focus != dialogues.Focus) {
    Focus->priority = 0;
    Focus->gameObject().SetActive(false);
  }
  BlendModeStart = dialogues.BlendModeStart;
  BlendModeEnd = dialogues.BlendModeEnd;
  m_Character = dialogues.Human;
  Focus = dialogues.Focus;
  filedOfView = dialogues.FiledOfview;
  defaultState = dialogues.AtEndDefaultState;
  // Move the record only after its fields have been read; from here on the lines come from
  // currentDialogue. Focus and filedOfView must also be set before Dialoging uses them.
  currentDialogue = std::move(dialogues);
  Dialoging(true);
  nameText->text = m_Character->CharacterName;
  // Replaces the queue, dropping lines left over from an interrupted conversation.
  AllDialogues.assign(currentDialogue.dialogue.begin(), currentDialogue.dialogue.end());
  CameraManager::Instance()->BlendModeChange(BlendModeStart);
  DisplayNextSentence();
}

void DialogueManager::DisplayNextSentence() {
  // A second press after the last line must not end (and pay) it twice.
  if (!isDialoging) return;
  // With two lines, the first shows at the start, the next call shows the second and the one after
  // that ends the conversation.
  if (AllDialogues.empty()) {
    if (defaultState && m_Character) m_Character->SetDefaultState();
    EndDialogue();
    return;
  }
  // Stop the previous typing first, or two sequences would append to the same text. A press in
  // mid-line therefore skips its remainder.
  StopAllSequences();
  // Take the line out of the queue before running its action and hooks, so it stays valid if one
  // of them changes the queue.
  Dialogue line = std::move(AllDialogues.front());
  AllDialogues.pop_front();
  StartSequence(TypeSentence(line.sentences));
  if (line.Actions) line.Actions->SetAction();
  line.TriggerEvents.Run();
}

namespace {
// Bytes in the UTF-8 sequence that starts with `lead` (a stray byte counts alone).
size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}
}  // namespace

// The sentence is taken by value because the sequence outlives the caller's local line.
engine::Sequence DialogueManager::TypeSentence(std::string sentence) {
  dialogueText->text.clear();
  dialogueText->text.reserve(sentence.size());  // no allocation while typing
  size_t at = 0;
  while (at < sentence.size()) {
    // Fetch the text again after each wait, since it may have been destroyed in the meantime.
    engine::Text* text = dialogueText.Get();
    if (!text) co_return;
    // Whole characters are appended, so a two-byte letter never shows half finished; the limit
    // stops a cut-off one at the end of the string.
    size_t n = std::min(SequenceLength(static_cast<unsigned char>(sentence[at])), sentence.size() - at);
    text->text.append(sentence, at, n);
    at += n;
    engine::NextFrame frame;
    co_await frame;
  }
}

void DialogueManager::EndDialogue() {
  CameraManager::Instance()->BlendModeChange(BlendModeEnd);
  Dialoging(false);
  // Run a copy, because a hook that starts another conversation replaces currentDialogue while the
  // list is still running.
  engine::HookList end = currentDialogue.DialogueEndEvent;
  end.Run();
}

// Shared by start and end; Focus must be set, as it is dereferenced directly.
void DialogueManager::Dialoging(bool IsDialoging) {
  isDialoging = IsDialoging;
  engine::VirtualCameraBase& cam = *Focus;
  cam.fieldOfView = filedOfView;
  cam.gameObject().SetActive(IsDialoging);
  cam.priority = IsDialoging ? 20 : 0;
  registry_calls::Invoke(UI.Get(), "Focus", {IsDialoging});
  if (engine::TweenAnimation* box = DialogueBox.Get()) {
    // Finish any tween still in progress before starting the opposite one.
    box->DOComplete();
    box->DORestartById(IsDialoging ? "IsOpen" : "IsClose");
  }
}
