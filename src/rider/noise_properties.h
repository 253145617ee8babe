// The rider's idle glance: how far and how often the chest, hips and head turn to look around.
#pragma once

#include "platform/fields.h"

namespace bg {

struct NoiseProperties {
  bool useNoise = false;
  float noiseRange = 0;  // full width of the glance value; a glance lies within about +-range/2
  float speedScale = 0;  // 1/speedScale s is the shortest hold of a glance (the longest is 1.1 s)

  static void Describe(Fields<NoiseProperties>& f) {
    using N = NoiseProperties;
    f("useNoise", &N::useNoise)("noiseRange", &N::noiseRange).Min(0);
    f("speedScale", &N::speedScale).Above(0);
  }
};

}  // namespace bg
