// Which rides throw the rider off: the contact speeds of the bicycle's frame against the
// threshold the template sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>

#include "bike_world.h"
#include "rider/bicycle_status.h"

namespace bg::test {
namespace {

// The hardest contact the frame body has seen.
class ContactProbe : public Component {
 public:
  // Starts at 0 and can only rise, so it ends as the peak since the probe was added, or 0 if
  // nothing touched.
  float hardest = 0;
  void OnContactBegin(const Collision& c) override {
    // The length of the whole relative velocity, so speed along a surface counts as much as speed
    // into it.
    hardest = std::max(hardest, c.relativeVelocity.Length());
  }
  static void Describe(Fields<ContactProbe>&) {}
};

struct Ride {
  const char* name;
  Vec3 start;
  float seconds;
  // Keys for the frame about to run, from the time and the bicycle's position.
  std::function<void(BikeWorld&, float t, Vec3 at)> drive;
  bool throwsRider;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of Ride;
// without it a failing case would print the raw bytes of the struct.
void PrintTo(const Ride& ride, std::ostream* os) {
  *os << ride.name;
}

// Holds come before releases, so a key named in both lists ends up released.
void Keys(BikeWorld& w, std::initializer_list<Key> down, std::initializer_list<Key> up) {
  for (Key k : down)
    w.Hold(k);
  for (Key k : up)
    w.Release(k);
}

const Ride kRides[] = {
    {"relaxed cap into the wall",
     {5, 0.33f, 100},
     10,
     [](BikeWorld& w, float, Vec3) { Keys(w, {Key::Up}, {}); },
     true},
    {"sprint into the wall",
     {5, 0.33f, 60},
     10,
     [](BikeWorld& w, float, Vec3) {
       Keys(w, {Key::Up, Key::Shift}, {});
     },
     true},
    {"kicker at sprint speed",
     {0, 0.33f, 0},
     12,
     [](BikeWorld& w, float, Vec3 at) {
       // The place and not the time decides, so a slower bicycle also keeps pedalling up to z =
       // 36.
       if (at.z < 36)
         Keys(w, {Key::Up, Key::Shift}, {});
       else
         Keys(w, {}, {Key::Up, Key::Shift});  // no pedalling in the air: that flips the bike
     },
     false},
    {"kicker coasting",
     {0, 0.33f, 0},
     11,
     [](BikeWorld& w, float t, Vec3) {
       if (t < 5.3f)
         Keys(w, {Key::Up}, {});
       else
         Keys(w, {}, {Key::Up});
     },
     false},
    {"hop at the relaxed cap",
     {0, 0.33f, -100},
     8,
     [](BikeWorld& w, float t, Vec3) {
       Keys(w, {Key::Up}, {});
       // Space is down for about 24 frames (0.4 s at 60 a second) and up otherwise, while Up stays
       // held.
       if (t > 4 && t < 4.4f)
         Keys(w, {Key::Space}, {});
       else
         Keys(w, {}, {Key::Space});
     },
     false},
    {"turning and braking",
     {0, 0.33f, -100},
     12,
     [](BikeWorld& w, float t, Vec3) {
       if (t < 8)
         Keys(w, {Key::Up, t > 3 ? Key::Left : Key::Unknown}, {});
       else
         Keys(w, {Key::Down}, {Key::Up, Key::Left});
     },
     false},
};

class ImpactSpeeds : public ::testing::TestWithParam<std::tuple<const char*, Ride>> {};

TEST_P(ImpactSpeeds, OnlyWallsThrowTheRiderOff) {
  // The initialiser of a function-local static runs once per process, while this body runs for 18
  // combinations, so the type is registered a single time.
  static const bool registered = [] {
    ComponentRegistry::Get().Add<ContactProbe>("ContactProbe");
    return true;
  }();
  (void)registered;
  const auto& [bicycle, ride] = GetParam();
  BikeWorld world;
  world.LoadLab(bicycle, "{}", ride.start);
  auto* status = world.bikeObject().GetComponent<BicycleStatus>();
  auto* probe = world.bikeObject().AddComponent<ContactProbe>();
  // Settles with no keys pressed; the probe is already attached, so contacts from this stretch
  // count towards hardest too.
  world.Run(0.3f);
  bool thrown = false;
  for (float t = 0; t < ride.seconds; t += 1.0f / 60) {
    ride.drive(world, t, world.bikeObject().position());
    world.Frame();
    // Latched frame by frame, so a throw still counts if the flag is cleared before the ride ends.
    thrown |= status->dislodged;
  }
  // Recorded outside the check, so the test report carries both speeds for passing rides as well.
  RecordProperty("hardestContact", std::to_string(probe->hardest));
  RecordProperty("impactThreshold", std::to_string(status->impactThreshold));
  EXPECT_EQ(thrown, ride.throwsRider)
      << bicycle << ", " << ride.name << ": hardest contact " << probe->hardest << " m/s against "
      << status->impactThreshold;
}

INSTANTIATE_TEST_SUITE_P(Rides, ImpactSpeeds,
                         ::testing::Combine(::testing::Values("bicycle_allround",
                                                              "bicycle_mountain", "bicycle_road"),
                                            ::testing::ValuesIn(kRides)),
                         [](const auto& param) {
                           // Test names may hold only letters, digits and underscores:
                           // bicycle_road with "kicker coasting" becomes
                           // bicycle_road_kicker_coasting.
                           std::string name = std::string(std::get<0>(param.param)) + "_" +
                                              std::get<1>(param.param).name;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

}  // namespace
}  // namespace bg::test
