#pragma once
// Holds one conversation and starts it when a hook list calls
// TriggerDialogue. With isPlayer and no speaker set, the player speaks.

#include "platform/core/component.h"
#include "story/dialogue.h"

class DialogueTrigger : public engine::Behaviour {
 public:
  RK_COMPONENT(DialogueTrigger, engine::Behaviour)

  bool isPlayer = false;
  Dialogues dialogues;

  void TriggerDialogue();

 private:
  void OnStart() override;
};
