// What the trick tracker tells others (challenges, the trick display, the riding hints): each
// trick as it lands or is bailed, and each combo as it ends. Subscribe with
// TrickTracker::AddListener and leave with RemoveListener before the listener goes.
#pragma once

#include <string_view>

#include "platform/fields.h"

namespace bg {

enum class Landing { Clean, Sketchy, Bail };

// The size of one trick, as the detector measured it. Turns are signed degrees.
struct TrickMeasure {
  float spin = 0;         // about the vertical, + to the right (clockwise seen from above)
  float flip = 0;         // about the frame's lateral axis, + backwards (nose up)
  float roll = 0;         // about the frame's forward axis
  float airTime = 0;      // s from take-off to touch-down; 0 for a wheelie
  float height = 0;       // m the frame rose above its riding height over the ground below
  float distance = 0;     // m along the ground from take-off to touch-down (or of the wheelie)
  float wheelieTime = 0;  // s on the rear wheel alone
  bool hop = false;       // the flight began with a hop
  // At touch-down: degrees of the frame's up from the vertical, and of its heading from the
  // direction of travel (folded, so that landing backwards after a half turn counts as in line).
  float upright = 0;
  float headingOffset = 0;

  bool flight() const { return airTime > 0; }
  static void Describe(Fields<TrickMeasure>& f);
};

struct TrickEvent {
  std::string_view name;  // "360 Backflip"; valid during the call only
  int points = 0;         // after the landing's factor; 0 for a bail
  Landing landing = Landing::Clean;
  const TrickMeasure* measure = nullptr;
  bool turned = false;  // a spin, flip or roll is part of its name
  int comboCount = 0;   // tricks in the combo, this one included (0 after a bail)
  int comboPoints = 0;  // their points, before the multiplier
};

struct ComboEvent {
  int tricks = 0;
  int points = 0;  // before the multiplier
  int multiplier = 1;
  int total = 0;  // points x multiplier; what the ride's score gained (0 when lost)
  int money = 0;  // paid into the wallet for it
  int diamonds = 0;
  bool lost = false;  // ended by a bail: nothing scored, nothing paid
};

class TrickListener {
 public:
  virtual void OnTrickLanded(const TrickEvent&) {}
  virtual void OnComboEnded(const ComboEvent&) {}

 protected:
  ~TrickListener() = default;
};

}  // namespace bg
