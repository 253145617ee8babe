// GLSL 3.30 sources. Kept cheap for software GL: per-vertex transforms from a position, scale and
// quaternion per instance (no matrices to invert), one sun, a hemisphere ambient, at most four
// shadow taps.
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
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vEmission;
out vec3 vShadow;
void main() {
  vec3 world = iPosition + Rotate(iRotation, aPosition * iScale);
  // Dividing by the scale is the inverse transpose for a scaled, rotated normal.
  vec3 normal = normalize(Rotate(iRotation, aNormal / iScale));
  vWorld = world;
  vNormal = normal;
  vColor = iColor;
  vEmission = iEmission;
  vShadow = (uShadowMatrix * vec4(world + normal * uNormalOffset, 1.0)).xyz;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

inline constexpr const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vEmission;
in vec3 vShadow;
uniform vec3 uSunDirection;  // towards the sun
uniform vec3 uSunColor;
uniform vec3 uSkyUp;
uniform vec3 uSkyDown;
uniform float uAmbient;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform int uShadowMode;  // 0 none, 1 hard, 2 soft
uniform float uShadowTexel;
uniform sampler2DShadow uShadowMap;
out vec4 fragColor;

float SunVisibility() {
  if (uShadowMode == 0 || any(greaterThan(abs(vShadow - 0.5), vec3(0.5)))) return 1.0;
  if (uShadowMode == 1) return texture(uShadowMap, vShadow);
  float d = 0.75 * uShadowTexel;
  return 0.25 * (texture(uShadowMap, vShadow + vec3(-d, -d, 0.0)) +
                 texture(uShadowMap, vShadow + vec3(d, -d, 0.0)) +
                 texture(uShadowMap, vShadow + vec3(-d, d, 0.0)) +
                 texture(uShadowMap, vShadow + vec3(d, d, 0.0)));
}

void main() {
  vec3 n = normalize(vNormal);
  float diffuse = max(dot(n, uSunDirection), 0.0);
  float sun = diffuse > 0.0 ? SunVisibility() : 0.0;
  vec3 ambient = mix(uSkyDown, uSkyUp, n.y * 0.5 + 0.5) * uAmbient;
  vec3 toEye = uCameraPosition - vWorld;
  float distance = length(toEye);
  float smoothness = vEmission.a;
  vec3 halfway = normalize(uSunDirection + toEye / max(distance, 1e-4));
  float specular = pow(max(dot(n, halfway), 0.0), exp2(1.0 + 9.0 * smoothness)) * smoothness;
  vec3 lit = vColor.rgb * (ambient + uSunColor * diffuse * sun) + uSunColor * specular * sun * 0.5;
  vec3 color = lit + vEmission.rgb;
  float fog = clamp((distance - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
  fragColor = vec4(mix(color, uFogColor, fog * fog), 1.0);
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

// A triangle covering the screen at the far plane; each pixel looks up the gradient by the
// direction of its view ray.
inline constexpr const char* kSkyVertex = R"(#version 330 core
uniform vec3 uForward;
uniform vec3 uRight;  // scaled by tan(half horizontal field of view)
uniform vec3 uUp;     // scaled by tan(half vertical field of view)
out vec3 vRay;
void main() {
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vRay = uForward + corner.x * uRight + corner.y * uUp;
  gl_Position = vec4(corner, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec3 vRay;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec4 fragColor;
void main() {
  float y = normalize(vRay).y;
  vec3 color = y >= 0.0 ? mix(uHorizon, uZenith, sqrt(y))
                        : mix(uHorizon, uGround, min(-y * 6.0, 1.0));
  fragColor = vec4(color, 1.0);
}
)";

#undef BG_INSTANCE_INPUTS

}  // namespace bg::shaders
