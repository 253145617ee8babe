// The rider's rig on its real content: feet on the pedals and hands on the grips all round the
// crank, which is what the bone lengths and targets were chosen for.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "rider_world.h"

namespace bg::test {
namespace {

TEST(RiderRig, FeetStayOnThePedalsAndHandsOnTheGripsWhilePedallingAndTurning) {
  RiderWorld w;
  w.world.Hold(Key::Up);
  w.world.Run(4);  // the left foot has moved to its pedal
  w.world.Hold(Key::Left);
  struct Reach {
    const char* tip;
    const char* target;
    float worst = 0;
  };
  Reach reaches[] = {
      {"mixamorig:LeftFoot", "Bike/LeftPedal/LeftFootTarget"},
      {"mixamorig:RightFoot", "Bike/RightPedal/RightFootTarget"},
      {"mixamorig:LeftHand", "Bike/Handles/GripL/LeftHandTarget"},
      {"mixamorig:RightHand", "Bike/Handles/GripR/RightHandTarget"},
  };
  float crankTravel = 0, lastCrank = w.world.bike().crankSpeed;
  for (int frame = 0; frame < 120; ++frame) {
    w.world.Frame();
    crankTravel += std::fabs(DeltaAngle(lastCrank, w.world.bike().crankSpeed));
    lastCrank = w.world.bike().crankSpeed;
    for (Reach& r : reaches) {
      Object* tip = w.world.engine.scene().FindByName(r.tip);
      const float miss = Distance(tip->position(), w.world.find(r.target).position());
      r.worst = std::max(r.worst, miss);
    }
  }
  EXPECT_GT(crankTravel, 360) << "a whole turn of the crank";
  for (const Reach& r : reaches)
    EXPECT_LT(r.worst, 0.01f) << r.tip;
}

}  // namespace
}  // namespace bg::test
