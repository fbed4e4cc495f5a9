/*
 * Lists both bounds by name for the type system; their order is not enforced.
 */
#include "story/min_max.h"

#include "platform/core/type_builder.h"

void MinMax::Describe(engine::TypeBuilder<MinMax>& b) { b.Field("min", &MinMax::min).Field("max", &MinMax::max); }
