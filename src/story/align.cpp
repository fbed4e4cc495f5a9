/*
 * Passes its own transform and the given one to CommonMethods::Align, callable as an op.
 */
#include "story/align.h"

#include "core/common_methods.h"
#include "platform/core/type_builder.h"

RK_REGISTER(Align)

void Align::Describe(engine::TypeBuilder<Align>& b) { b.Op("AlignTransform", &Align::AlignTransform); }

void Align::AlignTransform(engine::Transform* t) { CommonMethods::Align(&transform(), t); }
