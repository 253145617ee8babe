// GLSL 3.30 sources. Kept cheap for software GL: per-vertex transforms from a position, scale and
// quaternion per instance (no matrices to invert), per-vertex sun and hemisphere light, one
// surface-detail texel, one shadow tap per pixel (four at the top quality levels) and none on
// objects beyond the shadow distance. At night the program with the lamps and the headlight
// lights per pixel instead and skips the shadow.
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

// NIGHT_LIGHTS (0 or 1) is defined ahead of this text.
inline constexpr const char* kLitVertex = BG_INSTANCE_INPUTS
    R"(layout(location = 5) in vec4 iColor;
layout(location = 6) in vec4 iEmission;  // rgb emission, a smoothness
layout(location = 7) in vec4 iSurface;   // detail layer, tiles per metre, patchiness
uniform mat4 uViewProjection;
uniform mat4 uShadowFar;      // world to the far cascade's texels
uniform float uNormalOffset;  // metres along the normal a shadow lookup starts
uniform vec3 uSunDirection;  // towards the sun
uniform vec3 uSunColor;
uniform vec3 uSkyUp;
uniform vec3 uSkyDown;
uniform float uAmbient;
uniform vec3 uCameraPosition;
out vec3 vUnshadowed;  // ambient and emission
out vec3 vSunlit;      // what the sun adds where it is not shadowed
out vec3 vShadow;  // in the far cascade; the near one's lies at a scale and an offset from it
out vec2 vDetail;  // detail texture coordinates
// The detail layer and the alpha, below 1 for translucent materials drawn blended after the rest:
// the same over a whole instance, so taken from one vertex instead of interpolated for each pixel.
flat out vec2 vLayerAlpha;
#if NIGHT_LIGHTS
out vec3 vWorld;
out vec3 vNormal;
out vec3 vAlbedo;
#endif

float Hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.547); }
// Value noise, 0..1: the large patches that keep a tiled detail texture from reading as tiles.
float Patches(vec2 p) {
  vec2 i = floor(p), f = fract(p);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(Hash(i), Hash(i + vec2(1, 0)), f.x), mix(Hash(i + vec2(0, 1)), Hash(i + 1.0), f.x),
             f.y);
}

// Lighting per vertex: a directional sun is constant across flat faces, and per-pixel work is
// what software GL pays for. The shadow lookup, the detail texel and fog stay per pixel.
void main() {
  vec3 local = aPosition * iScale;
  vec3 world = iPosition + Rotate(iRotation, local);
  // Dividing by the scale is the inverse transpose for a scaled, rotated normal.
  vec3 n = normalize(Rotate(iRotation, aNormal / iScale));
  float diffuse = max(dot(n, uSunDirection), 0.0);
  vec3 ambient = mix(uSkyDown, uSkyUp, n.y * 0.5 + 0.5) * uAmbient;
  float smoothness = iEmission.a;
  vec3 halfway = normalize(uSunDirection + normalize(uCameraPosition - world));
  float specular = diffuse > 0.0
      ? pow(max(dot(n, halfway), 0.0), exp2(1.0 + 9.0 * smoothness)) * smoothness * 0.5 : 0.0;
  float patches = 0.65 * Patches(world.xz * 0.045) + 0.35 * Patches(world.xz * 0.17 + 19.0);
  vec3 albedo = iColor.rgb * (1.0 + iSurface.z * (patches - 0.5));
  vUnshadowed = albedo * ambient + iEmission.rgb;
  vSunlit = (albedo * diffuse + specular) * uSunColor;
  vShadow = (uShadowFar * vec4(world + n * uNormalOffset, 1.0)).xyz;
  // Detail lies on the object's own faces (in its metres), so planks follow a turned ramp.
  vec3 side = abs(aNormal);
  vec2 uv = side.y >= max(side.x, side.z) ? local.xz : side.x >= side.z ? local.zy : local.xy;
  vDetail = uv * iSurface.y;
  vLayerAlpha = vec2(iSurface.x, iColor.a);
#if NIGHT_LIGHTS
  vWorld = world;
  vNormal = n;
  vAlbedo = albedo;
#endif
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// The fragment stage comes in one program per variant (SHADOW_TAPS 0, 1 or 4 and NIGHT_LIGHTS 0
// or 1 are defined ahead of this text): software GL runs both sides of a branch, even on a
// uniform, so a sampler left in the no-shadow program would still be paid for on every pixel.
inline constexpr const char* kLitFragment = R"(
in vec3 vUnshadowed;
in vec3 vSunlit;
in vec3 vShadow;
in vec2 vDetail;
flat in vec2 vLayerAlpha;
#if NIGHT_LIGHTS
in vec3 vWorld;
in vec3 vNormal;
in vec3 vAlbedo;
uniform vec4 uLampPosition[LAMPS];  // xyz, w: 1 / range^2
uniform vec3 uLampColor[LAMPS];
uniform vec4 uSpotPosition;   // xyz, w: 1 / range^2
uniform vec4 uSpotDirection;  // xyz, w: cosine of the cone's edge
uniform vec4 uSpotColor;      // rgb, a: 1 / (1 - cosine of the edge)
#endif
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform vec2 uShadowTexel;        // one texel of the map across (u) and along (v)
uniform vec3 uNearScale;          // the near cascade's texels from the far one's: scale, offset
uniform vec3 uNearOffset;
uniform float uShadowSplit;          // eye depth below which the near cascade answers
uniform float uShadowBoundary;       // u where the near cascade's square ends and the far's begins
uniform vec2 uShadowFade;            // eye depths where shadows start to fade and are gone
uniform sampler2DShadow uShadowMap;  // the cascades side by side; border and unused depth 1: lit
uniform sampler2DArray uDetailMap;
out vec4 fragColor;

float SunVisibility(float eyeDepth) {
#if SHADOW_TAPS == 0
  return 1.0;
#else
  float near = step(eyeDepth, uShadowSplit);
  vec3 at = mix(vShadow, vShadow * uNearScale + uNearOffset, near);
  // The filter must not reach into the other cascade's square.
  at.x = clamp(at.x, mix(uShadowBoundary, 0.0, near) + uShadowTexel.x,
               mix(1.0, uShadowBoundary, near) - uShadowTexel.x);
  at.z = min(at.z, 1.0);
#if SHADOW_TAPS == 1
  float lit = texture(uShadowMap, at);
#else
  vec2 d = 0.75 * uShadowTexel;
  float lit = 0.25 * (texture(uShadowMap, at + vec3(-d.x, -d.y, 0.0)) +
                      texture(uShadowMap, at + vec3(d.x, -d.y, 0.0)) +
                      texture(uShadowMap, at + vec3(-d.x, d.y, 0.0)) +
                      texture(uShadowMap, at + vec3(d.x, d.y, 0.0)));
#endif
  // Fully lit by the shadow distance, so objects beyond it can use the program without shadows.
  return max(lit, clamp((eyeDepth - uShadowFade.x) / (uShadowFade.y - uShadowFade.x), 0.0, 1.0));
#endif
}

#if NIGHT_LIGHTS
// Lamps light round them with a soft edge; the headlight's cone fades from its axis out.
vec3 NightLight() {
  vec3 n = normalize(vNormal);
  vec3 sum = vec3(0.0);
  for (int i = 0; i < LAMPS; ++i) {
    vec3 d = uLampPosition[i].xyz - vWorld;
    float d2 = dot(d, d);
    float fall = max(1.0 - d2 * uLampPosition[i].w, 0.0);
    float facing = 0.35 + 0.65 * max(dot(n, d) * inversesqrt(d2), 0.0);
    sum += uLampColor[i] * (fall * fall * facing);
  }
  vec3 s = uSpotPosition.xyz - vWorld;
  float s2 = dot(s, s);
  vec3 toLight = s * inversesqrt(s2);
  float cone = clamp((dot(-toLight, uSpotDirection.xyz) - uSpotDirection.w) * uSpotColor.a, 0.0, 1.0);
  float reach = max(1.0 - s2 * uSpotPosition.w, 0.0);
  sum += uSpotColor.rgb * (cone * cone * reach * max(dot(n, toLight), 0.0));
  return vAlbedo * sum;
}
#endif

void main() {
  // Fog and shadow fade by eye depth (1 / w), which costs no interpolated input.
  float eyeDepth = 1.0 / gl_FragCoord.w;
  float detail = texture(uDetailMap, vec3(vDetail, vLayerAlpha.x)).r * (255.0 / 128.0);
  vec3 color = (vUnshadowed + vSunlit * SunVisibility(eyeDepth)) * detail;
#if NIGHT_LIGHTS
  color += NightLight() * detail;
#endif
  float fog = smoothstep(uFogRange.x, uFogRange.y, eyeDepth);
  fragColor = vec4(mix(color, uFogColor, fog), vLayerAlpha.y);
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
// view ray, with a glow round the sun: the fragment stage only copies a colour. (A dome round the
// eye would need clipping at the eye, where a far-plane depth breaks down.)
inline constexpr const char* kSkyVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;  // x, y in normalised device coordinates
uniform vec3 uForward;
uniform vec3 uRight;  // scaled by tan(half horizontal field of view)
uniform vec3 uUp;     // scaled by tan(half vertical field of view)
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDirection;  // towards the sun
uniform vec3 uSunGlow;       // the glow's colour at its centre; black for none
out vec3 vColor;
void main() {
  vec3 ray = normalize(uForward + aPosition.x * uRight + aPosition.y * uUp);
  float y = ray.y;
  vColor = y >= 0.0 ? mix(uHorizon, uZenith, sqrt(y)) : mix(uHorizon, uGround, min(-y * 6.0, 1.0));
  float towards = max(dot(ray, uSunDirection), 0.0);
  vColor += uSunGlow * (0.6 * pow(towards, 64.0) + 0.25 * pow(towards, 6.0));
  gl_Position = vec4(aPosition.xy, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

// Tyre marks: dark strips on the ground, softer at their edges, fading with age and fog.
inline constexpr const char* kMarkVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aMark;  // strength (age and fade included), across the strip -1..1
uniform mat4 uViewProjection;
out vec2 vMark;
void main() {
  vMark = aMark;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kMarkFragment = R"(#version 330 core
in vec2 vMark;
uniform vec2 uFogRange;
out vec4 fragColor;
void main() {
  float edge = 1.0 - vMark.y * vMark.y * vMark.y * vMark.y;
  float fog = smoothstep(uFogRange.x, uFogRange.y, 1.0 / gl_FragCoord.w);
  fragColor = vec4(0.05, 0.05, 0.05, 0.7 * vMark.x * edge * (1.0 - fog));
}
)";

// Dust: soft round puffs facing the camera, in the light of the sky and the sun.
inline constexpr const char* kPuffVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;   // -1..1
layout(location = 1) in vec4 iPuff;     // centre, size
layout(location = 2) in vec4 iColor;    // alpha faded with age
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vCorner = aCorner;
  vColor = iColor;
  vec3 world = iPuff.xyz + (uRight * aCorner.x + uUp * aCorner.y) * (0.5 * iPuff.w);
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

inline constexpr const char* kPuffFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
uniform vec3 uLight;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;
void main() {
  float r = max(1.0 - dot(vCorner, vCorner), 0.0);
  float fog = smoothstep(uFogRange.x, uFogRange.y, 1.0 / gl_FragCoord.w);
  fragColor = vec4(mix(vColor.rgb * uLight, uFogColor, fog), vColor.a * r * r);
}
)";

#undef BG_INSTANCE_INPUTS

}  // namespace bg::shaders
