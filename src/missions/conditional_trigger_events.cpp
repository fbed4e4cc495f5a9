/*
 * Registers the hook list and an operation that runs it directly, without a trigger or button.
 */
#include "missions/conditional_trigger_events.h"

#include "platform/core/type_builder.h"

RK_REGISTER(ConditionalTriggerEvents)

void ConditionalTriggerEvents::Describe(engine::TypeBuilder<ConditionalTriggerEvents>& b) {
  b.Field("OnTriggerEvent", &ConditionalTriggerEvents::OnTriggerEvent);
  b.Op("OnEvent", &ConditionalTriggerEvents::OnEvent);
}
