#pragma once
// GLSL of the 3D pass. One source per stage with the skinned variant
// switched by a define, so the lit and shadow programs stay alike.
//
// Vertex inputs: 0 position, 1 normal, 2 uv, 3 joints (uvec4), 4 weights,
// 5-8 the instance's model matrix, 9 its colour, 10 its emission.

#include <string>

namespace desktop {

extern const char* const kSceneVertex;    // lit: per-vertex light, shadow coordinates
extern const char* const kSceneFragment;  // texture, sun shadow, emission, fog
extern const char* const kShadowVertex;   // depth only, from the sun
extern const char* const kShadowFragment;
extern const char* const kSkyVertex;      // a full-screen triangle
extern const char* const kSkyFragment;    // zenith to horizon, a glow around the sun

// Prepends `#version` and, for the skinned variant, the SKINNED define.
std::string WithHeader(const char* body, bool skinned);

constexpr int kMaxJoints = 64;

}  // namespace desktop
