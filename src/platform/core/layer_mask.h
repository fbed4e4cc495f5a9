#pragma once

#include <cstdint>

namespace engine {

// A set of layers, written in scene data as an array of layer names.
struct LayerMask {
  uint32_t value = 0;
  bool Contains(int layer) const { return layer >= 0 && layer < 32 && ((value >> layer) & 1u); }
  static LayerMask Everything() { return {0xffffffffu}; }
  static LayerMask Of(int layer) { return {1u << layer}; }
  bool operator==(const LayerMask&) const = default;
};

}  // namespace engine
