#include "engine/render/quality.h"

namespace bg {

namespace {
// Software GL pays for every shadow texel a pixel reads from memory: maps past 1024 texels a side
// miss the cache on most lookups, so only the levels meant for real GPUs go beyond. A shorter
// shadow distance keeps texels small instead.
// The near cascade gives the rider's and the bicycle's shadows texels of 1 to 2 cm where the
// far one has 6 to 8; its lookups stay close together, so its larger map costs little.
constexpr QualityLevel kLevels[kQualityLevels] = {
    // shadow map, samples, scale, draw distance, shadow distance, soft taps, split, near map
    {512, 0, 0.5f, 150, 20, 1, 0, 0},   {768, 0, 0.75f, 250, 30, 1, 0, 0},
    {1024, 0, 1, 350, 30, 1, 10, 1536}, {1024, 0, 1, 500, 40, 1, 12, 2048},
    {1536, 2, 1, 700, 50, 4, 14, 2048}, {2048, 4, 1, 1000, 60, 4, 16, 2048},
};
}  // namespace

const QualityLevel& QualityFor(int level) {
  if (level < 0) level = 0;
  if (level >= kQualityLevels) level = kQualityLevels - 1;
  return kLevels[level];
}

}  // namespace bg
