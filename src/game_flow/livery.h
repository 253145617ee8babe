// A skin's look on a bicycle, as scene data gives it ({"type": "Livery", ...} among the assets):
// colours for the frame's accents (stays, fork, swing arm) and the wheels' spokes, and bands of
// a decal colour round the main tubes. The paint colour the player picks stays on the main
// tubes: a livery is worn with it.
#pragma once

#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/math.h"

namespace bg {

class Livery : public Asset {
 public:
  static constexpr int kMaxStripes = 4;

  Color accent;
  Color rims;
  Color decal;
  int stripes = 0;  // bands round each striped tube, 0 to kMaxStripes

  static void Describe(Fields<Livery>& f) {
    f("accent", &Livery::accent)("rims", &Livery::rims)("decal", &Livery::decal);
    f("stripes", &Livery::stripes).Range(0, kMaxStripes);
  }
};

}  // namespace bg
