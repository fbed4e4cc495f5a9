/*
 * Registers PathFollow with the engine, with no fields or operations to describe.
 */
#include "driving/path_follow.h"

#include "platform/core/type_builder.h"

RK_REGISTER(PathFollow)

void PathFollow::Describe(engine::TypeBuilder<PathFollow>&) {}
