// What each of the six quality levels buys. Lower levels exist for software GL and small
// devices: shadow resolution and multisampling cost the most fragments there.
#pragma once

namespace bg {

struct QualityLevel {
  int shadowMapSize;      // texels per side of the (far) shadow map
  int msaaSamples;        // 0 = none
  float renderScale;      // scene resolution relative to the window; the interface stays sharp
  float drawDistance;     // metres; objects beyond it are not drawn and fog reaches full
  float shadowDistance;   // metres along the view that shadows reach; they fade over the last fifth
  int softShadowTaps;     // 1: bilinear depth comparison; 4: smoother edges at four times the cost
  float shadowSplit;      // metres of view the fine near cascade covers; 0: one map for everything
  int nearShadowMapSize;  // texels per side of the near cascade
};

inline constexpr int kQualityLevels = 6;

// Levels outside 0..5 are clamped.
const QualityLevel& QualityFor(int level);

}  // namespace bg
