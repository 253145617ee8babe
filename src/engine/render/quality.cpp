#include "engine/render/quality.h"

namespace bg {

namespace {
// Software GL pays for every shadow texel a pixel reads from memory: maps past 1024 texels a side
// miss the cache on most lookups, so only the levels meant for real GPUs go beyond. A shorter
// shadow distance keeps texels small instead.
// The near cascade gives the rider's and the bicycle's shadows texels of about 2 cm (1 at the top
// levels) where the far one has 7 to 9. Clearing and filling a map costs software GL by its
// texels, so the levels it runs at keep the near square small and its slice short: the first
// eight metres, which hold the rider and the ground round the bicycle.
constexpr QualityLevel kLevels[kQualityLevels] = {
    // shadow map, samples, scale, draw distance, shadow distance, soft taps, split, near map
    {512, 0, 0.5f, 150, 20, 1, 0, 0},   {768, 0, 0.75f, 250, 30, 1, 0, 0},
    {1024, 0, 1, 350, 30, 1, 8, 1024},  {1024, 0, 1, 500, 40, 1, 8, 1024},
    {1536, 2, 1, 700, 50, 4, 10, 2048}, {2048, 4, 1, 1000, 60, 4, 12, 2048},
};
}  // namespace

const QualityLevel& QualityFor(int level) {
  if (level < 0) level = 0;
  if (level >= kQualityLevels) level = kQualityLevels - 1;
  return kLevels[level];
}

}  // namespace bg
