#include "engine/render/quality.h"

namespace bg {

namespace {
// Software GL pays for every shadow texel a pixel reads from memory: maps past 1024 texels a side
// miss the cache on most lookups, so only the levels meant for real GPUs go beyond. A shorter
// shadow distance keeps texels small instead.
constexpr QualityLevel kLevels[kQualityLevels] = {
    // shadow map, samples, scale, draw distance, shadow distance, soft shadow taps
    {512, 0, 0.5f, 150, 20, 1}, {768, 0, 0.75f, 250, 30, 1}, {1024, 0, 1, 350, 30, 1},
    {1024, 0, 1, 500, 40, 1},   {1536, 2, 1, 700, 50, 4},    {2048, 4, 1, 1000, 60, 4},
};
}  // namespace

const QualityLevel& QualityFor(int level) {
  if (level < 0) level = 0;
  if (level >= kQualityLevels) level = kQualityLevels - 1;
  return kLevels[level];
}

}  // namespace bg
