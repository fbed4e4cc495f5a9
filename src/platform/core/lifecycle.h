#pragma once
// Lifecycle transitions of one component. Each is idempotent and guarded by
// the component's flags; exceptions from the callbacks are logged.

namespace engine {
class Component;
struct Lifecycle {
  static void Create(Component* c);
  static void Enable(Component* c);
  static void Disable(Component* c);
};
}  // namespace engine
