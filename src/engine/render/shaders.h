// GLSL 3.30 sources. Kept cheap for software GL: per-vertex transforms from a position, scale and
// quaternion per instance (no matrices to invert), per-vertex lighting from one sun and a
// hemisphere ambient, one shadow tap per pixel (four at the top quality levels) and none on
// objects beyond the shadow distance.
#pragma once

namespace bg::shaders {

// Instance attributes shared by the lit and the depth programs.
#define BG_INSTANCE_INPUTS                    \
  "layout(location = 0) in vec3 aPosition;\n" \
  "layout(location = 1) in vec3 aNormal;\n"   \
  "layout(location = 2) in vec3 iPosition;\n" \
  "layout(location = 3) in vec3 iScale;\n"    \
  "layout(location = 4) in vec4 iRotation;\n" \
  "vec3 Rotate(vec4 q, vec3 v) {\n"           \
  "  vec3 t = 2.0 * cross(q.xyz, v);\n"       \
  "  return v + q.w * t + cross(q.xyz, t);\n" \
  "}\n"

inline constexpr const char* kLitVertex = "#version 330 core\n" BG_INSTANCE_INPUTS
                                          R"(layout(location = 5) in vec4 iColor;
layout(location = 6) in vec4 iEmission;  // rgb emission, a smoothness
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
uniform float uNormalOffset;
uniform vec3 uSunDirection;  // towards the sun
uniform vec3 uSunColor;
uniform vec3 uSkyUp;
uniform vec3 uSkyDown;
uniform float uAmbient;
uniform vec3 uCameraPosition;
out vec3 vUnshadowed;  // ambient and emission
out vec3 vSunlit;      // what the sun adds where it is not shadowed
out vec3 vShadow;
out float vAlpha;      // below 1 for translucent materials, drawn blended after the rest
// Lighting per vertex: a directional sun is constant across flat faces, and per-pixel work is
// what software GL pays for. Only the shadow lookup and fog stay per pixel.
void main() {
  vec3 world = iPosition + Rotate(iRotation, aPosition * iScale);
  // Dividing by the scale is the inverse transpose for a scaled, rotated normal.
  vec3 n = normalize(Rotate(iRotation, aNormal / iScale));
  float diffuse = max(dot(n, uSunDirection), 0.0);
  vec3 ambient = mix(uSkyDown, uSkyUp, n.y * 0.5 + 0.5) * uAmbient;
  float smoothness = iEmission.a;
  vec3 halfway = normalize(uSunDirection + normalize(uCameraPosition - world));
  float specular = diffuse > 0.0
      ? pow(max(dot(n, halfway), 0.0), exp2(1.0 + 9.0 * smoothness)) * smoothness * 0.5 : 0.0;
  vUnshadowed = iColor.rgb * ambient + iEmission.rgb;
  vSunlit = (iColor.rgb * diffuse + specular) * uSunColor;
  vShadow = (uShadowMatrix * vec4(world + n * uNormalOffset, 1.0)).xyz;
  vAlpha = iColor.a;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// The fragment stage comes in one program per shadow variant (SHADOW_TAPS 0, 1 or 4 is defined
// ahead of this text): software GL runs both sides of a branch, even on a uniform, so a sampler
// left in the no-shadow program would still be paid for on every pixel.
inline constexpr const char* kLitFragment = R"(
in vec3 vUnshadowed;
in vec3 vSunlit;
in vec3 vShadow;
in float vAlpha;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform float uShadowTexel;
uniform vec2 uShadowFade;            // eye depths where shadows start to fade and are gone
uniform sampler2DShadow uShadowMap;  // border depth 1: outside the map is lit
out vec4 fragColor;

float SunVisibility(float eyeDepth) {
#if SHADOW_TAPS == 0
  return 1.0;
#else
  vec3 at = vec3(vShadow.xy, min(vShadow.z, 1.0));
#if SHADOW_TAPS == 1
  float lit = texture(uShadowMap, at);
#else
  float d = 0.75 * uShadowTexel;
  float lit = 0.25 * (texture(uShadowMap, at + vec3(-d, -d, 0.0)) +
                      texture(uShadowMap, at + vec3(d, -d, 0.0)) +
                      texture(uShadowMap, at + vec3(-d, d, 0.0)) +
                      texture(uShadowMap, at + vec3(d, d, 0.0)));
#endif
  // Fully lit by the shadow distance, so objects beyond it can use the program without shadows.
  return max(lit, clamp((eyeDepth - uShadowFade.x) / (uShadowFade.y - uShadowFade.x), 0.0, 1.0));
#endif
}

void main() {
  // Fog and shadow fade by eye depth (1 / w), which costs no interpolated input.
  float eyeDepth = 1.0 / gl_FragCoord.w;
  vec3 color = vUnshadowed + vSunlit * SunVisibility(eyeDepth);
  float fog = clamp((eyeDepth - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
  fragColor = vec4(mix(color, uFogColor, fog * fog), vAlpha);
}
)";

inline constexpr const char* kDepthVertex = "#version 330 core\n" BG_INSTANCE_INPUTS R"(
uniform mat4 uLightMatrix;
void main() {
  gl_Position = uLightMatrix * vec4(iPosition + Rotate(iRotation, aPosition * iScale), 1.0);
}
)";

inline constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// A grid over the screen at the far plane, coloured per vertex by the height of that vertex's
// view ray: the fragment stage only copies a colour. (A dome round the eye would need clipping
// at the eye, where a far-plane depth breaks down.)
inline constexpr const char* kSkyVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;  // x, y in normalised device coordinates
uniform vec3 uForward;
uniform vec3 uRight;  // scaled by tan(half horizontal field of view)
uniform vec3 uUp;     // scaled by tan(half vertical field of view)
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec3 vColor;
void main() {
  float y = normalize(uForward + aPosition.x * uRight + aPosition.y * uUp).y;
  vColor = y >= 0.0 ? mix(uHorizon, uZenith, sqrt(y)) : mix(uHorizon, uGround, min(-y * 6.0, 1.0));
  gl_Position = vec4(aPosition.xy, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

#undef BG_INSTANCE_INPUTS

}  // namespace bg::shaders
