#pragma once
// The records of a conversation: a line (its text, an action the speaker
// performs and hooks, both when the line starts), and a whole conversation
// with its speaker, close-up camera and blends.

#include <string>
#include <vector>

#include "platform/camera/camera_blend.h"
#include "platform/core/hook_list.h"
#include "platform/core/ref.h"
#include "platform/core/type_builder_fwd.h"

namespace engine {
class VirtualCameraBase;
}
class ActionTrigger;
class HumanoidBehavior;

struct Dialogue {
  RK_RECORD(Dialogue)
  std::string sentences;
  engine::Ref<ActionTrigger> Actions;  // optional
  engine::HookList TriggerEvents;
};

struct Dialogues {
  RK_RECORD(Dialogues)
  engine::Ref<HumanoidBehavior> Human;  // the speaker; its CharacterName is shown
  bool AtEndDefaultState = true;        // back to the speaker's default action at the end
  std::vector<Dialogue> dialogue;
  engine::HookList DialogueEndEvent;
  engine::Ref<engine::VirtualCameraBase> Focus;  // the close-up (required)
  float FiledOfview = 22;                        // lens of the close-up, degrees
  engine::BlendDefinition BlendModeStart{engine::CameraBlendStyle::EaseInOut, 2};
  engine::BlendDefinition BlendModeEnd{engine::CameraBlendStyle::EaseInOut, 2};
};
