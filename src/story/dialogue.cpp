/*
 * Registers the fields of a single line and of a whole conversation with the type builder. Both
 * are plain data; DialogueManager plays them.
 */
#include "story/dialogue.h"

#include "platform/camera/virtual_camera_base.h"
#include "platform/core/type_builder.h"
#include "story/action_trigger.h"
#include "story/humanoid_behavior.h"

void Dialogue::Describe(engine::TypeBuilder<Dialogue>& b) {
  b.Field("sentences", &Dialogue::sentences)
      .Field("Actions", &Dialogue::Actions)
      .Field("TriggerEvents", &Dialogue::TriggerEvents);
}

// The registered names repeat the member spellings exactly, FiledOfview included, so a rename here
// changes the name the builder knows.
void Dialogues::Describe(engine::TypeBuilder<Dialogues>& b) {
  b.Field("Human", &Dialogues::Human)
      .Field("AtEndDefaultState", &Dialogues::AtEndDefaultState)
      .Field("dialogue", &Dialogues::dialogue)
      .Field("DialogueEndEvent", &Dialogues::DialogueEndEvent)
      .Field("Focus", &Dialogues::Focus)
      .Field("FiledOfview", &Dialogues::FiledOfview)
      .Field("BlendModeStart", &Dialogues::BlendModeStart)
      .Field("BlendModeEnd", &Dialogues::BlendModeEnd);
}
