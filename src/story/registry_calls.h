#pragma once
// The story folder sits below the missions, HUD and shop folders, so it may
// not include their headers. It reaches their classes the way hook lists do:
// by registered class name, operation name and field name, on the scene's
// object of that class. (The missions folder uses the same for the HUD.)

#include <initializer_list>
#include <string_view>

#include "platform/core/value.h"

namespace engine {
class Component;
}

namespace registry_calls {

// The first component of the registered class `type` on an active object of
// the loaded scenes (inactive ones too with includeInactive), or null.
engine::Component* Find(std::string_view type, bool includeInactive = false);

// Calls the operation `op` on `target` as a hook list would. Throws
// NullReferenceException when `target` is null and InvalidOperationException
// when its class has no such operation.
void Invoke(engine::Component* target, std::string_view op, std::initializer_list<engine::Value> args = {});

// A registered field of `target`, written back as scene data holds it.
engine::Value Read(const engine::Component* target, std::string_view field);
// Writes a registered field from a plain value (numbers, bools, strings).
void Write(engine::Component* target, std::string_view field, const engine::Value& v);

}  // namespace registry_calls
