/*
 * Hands a conversation to the dialogue manager on request, after scene start has filled in a
 * missing speaker from the player and switched the conversation's focus object off.
 */
#include "story/dialogue_trigger.h"

#include "core/game_manager.h"
#include "platform/animation/animator.h"
#include "platform/camera/virtual_camera_base.h"
#include "platform/core/type_builder.h"
#include "story/dialogue_manager.h"
#include "story/humanoid_behavior.h"

RK_REGISTER(DialogueTrigger)

void DialogueTrigger::Describe(engine::TypeBuilder<DialogueTrigger>& b) {
  b.Field("isPlayer", &DialogueTrigger::isPlayer).Field("dialogues", &DialogueTrigger::dialogues);
  b.Op("TriggerDialogue", &DialogueTrigger::TriggerDialogue);
}

void DialogueTrigger::OnStart() {
  // A speaker already set wins over the player. Without a game manager or player the field stays
  // empty.
  if (isPlayer && !dialogues.Human) {
    auto gm = GameManager::Instance();
    if (gm && gm->Player) dialogues.Human = gm->Player->gameObject().GetComponent<HumanoidBehavior>();
  }
  if (dialogues.Focus) dialogues.Focus->gameObject().SetActive(false);
}

void DialogueTrigger::TriggerDialogue() { DialogueManager::Instance()->StartDialogue(dialogues); }
