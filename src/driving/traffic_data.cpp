/*
 * Registers a marker component that has no fields or operations to describe.
 */
#include "driving/traffic_data.h"

#include "platform/core/type_builder.h"

RK_REGISTER(TrafficData)

void TrafficData::Describe(engine::TypeBuilder<TrafficData>&) {}
