#include "engine/render/quality.h"

namespace bg {

namespace {
constexpr QualityLevel kLevels[kQualityLevels] = {
    // shadow map, samples, scale, draw distance, shadow distance, soft shadow taps
    {512, 0, 0.5f, 150, 25, 1}, {1024, 0, 0.75f, 250, 35, 1}, {1024, 0, 1, 350, 45, 1},
    {2048, 0, 1, 500, 60, 1},   {2048, 2, 1, 700, 80, 4},     {4096, 4, 1, 1000, 100, 4},
};
}  // namespace

const QualityLevel& QualityFor(int level) {
  if (level < 0) level = 0;
  if (level >= kQualityLevels) level = kQualityLevels - 1;
  return kLevels[level];
}

}  // namespace bg
