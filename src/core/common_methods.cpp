/*
 * Copies one transform's world pose onto another and throws when either of them is null.
 */
#include "core/common_methods.h"

#include "platform/core/exceptions.h"
#include "platform/core/transform.h"

void CommonMethods::Align(engine::Transform* target, engine::Transform* source) {
  if (!target || !source) engine::ThrowNullReference();
  target->SetPositionAndRotation(source->position(), source->rotation());
}
