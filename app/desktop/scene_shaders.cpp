/*
 * Holds the GLSL text of the 3D pass as raw strings, one per stage, and the helper that puts a
 * header in front of each. The strings carry no version line of their own, so they have to pass
 * through the helper before they are compiled. The lit vertex stage works out ambient and sun
 * light separately, and the fragment stage joins them once the shadow test has scaled the sun's
 * part. The shadow pair writes depth alone, and the sky pair builds its picture from uniforms
 * without any vertex data.
 */
#include "desktop/scene_shaders.h"

namespace desktop {

// The version line has to lead, since GLSL allows nothing but blanks and comments before it. The
// joint limit is written in from kMaxJoints, so the uJoints array in the shader and the C++
// constant cannot drift apart.
std::string WithHeader(const char* body, bool skinned) {
  std::string s = "#version 330 core\n";
  s += "#define MAX_JOINTS " + std::to_string(kMaxJoints) + "\n";
  if (skinned) s += "#define SKINNED 1\n";
  return s + body;
}

// Light is worked out per vertex (the meshes are flat-faced low-poly, where
// that looks the same, and the software renderer pays per fragment); only the
// shadow test and the texture are per fragment.
const char* const kSceneVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in uvec4 aJoints;
layout(location = 4) in vec4 aWeights;
layout(location = 5) in vec4 iM0;
layout(location = 6) in vec4 iM1;
layout(location = 7) in vec4 iM2;
layout(location = 8) in vec4 iM3;
layout(location = 9) in vec4 iColor;
layout(location = 10) in vec4 iEmission;
layout(location = 11) in vec4 aTint;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
uniform vec3 uEye;
uniform vec3 uSkyLight;
uniform vec3 uGroundLight;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform int uFillCount;
uniform vec3 uFillDir[3];
uniform vec3 uFillColor[3];
#ifdef SKINNED
uniform mat4 uJoints[MAX_JOINTS];
#endif
out vec3 vWorld;
out vec2 vUV;
out vec4 vColor;
out vec3 vAmbient;
out vec3 vSun;
out vec3 vEmission;
out vec3 vShadow;
void main() {
  mat4 m = mat4(iM0, iM1, iM2, iM3);
#ifdef SKINNED
  m = m * (aWeights.x * uJoints[aJoints.x] + aWeights.y * uJoints[aJoints.y] +
           aWeights.z * uJoints[aJoints.z] + aWeights.w * uJoints[aJoints.w]);
#endif
  vec4 w = m * vec4(aPos, 1.0);
  vec3 n = normalize(mat3(m) * aNormal);
  // Planes and quads are seen from both sides: light the side that faces us.
  if (dot(n, uEye - w.xyz) < 0.0) n = -n;
  // Sky from above, bounce from the ground below: faces read apart without a light of their own.
  vec3 light = mix(uGroundLight, uSkyLight, n.y * 0.5 + 0.5);
  for (int i = 0; i < uFillCount; ++i) light += uFillColor[i] * max(dot(n, -uFillDir[i]), 0.0);
  float sun = max(dot(n, -uSunDir), 0.0);
  vAmbient = light;
  vSun = uSunColor * sun;
  // Pushed out along the normal, so a surface does not shadow itself.
  vShadow = (uShadowMatrix * vec4(w.xyz + n * 0.06, 1.0)).xyz;
  vWorld = w.xyz;
  vUV = aUV;
  vColor = iColor * aTint;
  vEmission = iEmission.rgb;
  gl_Position = uViewProj * w;
}
)";

// Outside the map, or past its far depth, a fragment counts as sunlit. The fade covers the outer
// twelfth of the map: 0.05 from an edge, 0.05 * 12 = 0.6 of the shadow remains. Fog starts at
// uFog.x and is full at uFog.y, which must differ because their gap is a divisor. Squaring keeps
// near fog thin: halfway along, f is 0.5 but only a quarter of the fog colour is mixed in.
const char* const kSceneFragment = R"(
in vec3 vWorld;
in vec2 vUV;
in vec4 vColor;
in vec3 vAmbient;
in vec3 vSun;
in vec3 vEmission;
in vec3 vShadow;
uniform sampler2D uTex;
uniform int uTextured;
uniform sampler2DShadow uShadowMap;
uniform int uShadows;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 fragColor;
void main() {
  vec4 c = vColor;
  if (uTextured != 0) c *= texture(uTex, vUV);
  float lit = 1.0;
  if (uShadows != 0) {
    vec3 s = vShadow;
    if (s.x > 0.0 && s.x < 1.0 && s.y > 0.0 && s.y < 1.0 && s.z < 1.0) {
      lit = texture(uShadowMap, s);
      // Fade out towards the edge of the shadowed area instead of ending in a line.
      vec2 e = min(s.xy, 1.0 - s.xy);
      lit = mix(1.0, lit, clamp(min(e.x, e.y) * 12.0, 0.0, 1.0));
    }
  }
  vec3 rgb = c.rgb * (vAmbient + vSun * lit) + vEmission;
  float f = clamp((length(vWorld - uEye) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
  fragColor = vec4(mix(rgb, uFogColor, f * f), c.a);
}
)";

// The model and joint sums must stay the same as in kSceneVertex, or a shadow would part from the
// mesh that casts it. The input locations match too, leaving out normal and uv.
const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in uvec4 aJoints;
layout(location = 4) in vec4 aWeights;
layout(location = 5) in vec4 iM0;
layout(location = 6) in vec4 iM1;
layout(location = 7) in vec4 iM2;
layout(location = 8) in vec4 iM3;
uniform mat4 uLightViewProj;
#ifdef SKINNED
uniform mat4 uJoints[MAX_JOINTS];
#endif
void main() {
  mat4 m = mat4(iM0, iM1, iM2, iM3);
#ifdef SKINNED
  m = m * (aWeights.x * uJoints[aJoints.x] + aWeights.y * uJoints[aJoints.y] +
           aWeights.z * uJoints[aJoints.z] + aWeights.w * uJoints[aJoints.w]);
#endif
  gl_Position = uLightViewProj * m * vec4(aPos, 1.0);
}
)";

// Empty because depth is written without any help from the fragment stage.
const char* const kShadowFragment = R"(
void main() {}
)";

// Vertices 0, 1 and 2 land on (-1,-1), (3,-1) and (-1,3), a triangle whose long side passes
// through the corner (1,1), so the whole screen is covered. The depth stays just short of 1, so
// the sky can still pass a less-than test against a buffer cleared to 1.
const char* const kSkyVertex = R"(
out vec2 vNdc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 0.999999, 1.0);
}
)";

// vNdc runs from -1 to 1, so scaling by uTan turns a pixel into its view ray. Above the horizon
// the 0.55 power brings the zenith colour in early: at d.y = 0.5 the mix is already about 0.68.
// Below it the ground colour is complete at d.y = -1/6. uSunDir points away from the sun, hence
// the minus; the 400th power makes the tight disc and the 12th the wide halo.
const char* const kSkyFragment = R"(
in vec2 vNdc;
uniform vec3 uForward;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec2 uTan;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
  vec3 d = normalize(uForward + vNdc.x * uTan.x * uRight + vNdc.y * uTan.y * uUp);
  vec3 c = d.y > 0.0 ? mix(uHorizon, uZenith, pow(d.y, 0.55)) : mix(uHorizon, uGround, clamp(-d.y * 6.0, 0.0, 1.0));
  float s = max(dot(d, -uSunDir), 0.0);
  c += uSunColor * (pow(s, 400.0) * 1.5 + pow(s, 12.0) * 0.25);
  fragColor = vec4(c, 1.0);
}
)";

}  // namespace desktop
