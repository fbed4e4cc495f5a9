#pragma once

namespace engine {
class Transform;
}

// The game's static utilities.
class CommonMethods {
 public:
  // Puts `target` at the world position and rotation of `source`, in one step.
  static void Align(engine::Transform* target, engine::Transform* source);
};
