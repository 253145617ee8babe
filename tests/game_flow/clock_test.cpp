/*
 * Drives a day clock through real physics steps and checks the time, its labels, the stored hour
 * and minute, the sun colour, the sky and the lamp against tables. Most cases store a time, load
 * the clock scene, run a counted number of steps and then compare, so the step arithmetic (0.02 s
 * a step, six steps to a minute at default speed) underlies the expectations. The class-wide flag
 * Ciclo::DayNightDetecti links the clock to the lamp's follower, which the later tests also drive
 * without a clock. The last group feeds faulty scene files to the loader and compares its error
 * text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "clock_world.h"
#include "engine/core/engine_internals.h"
#include "game_flow/pref_keys.h"

namespace bg {
namespace {

using test::ClockWorld;
using test::StoreTime;

// The channels are whole 255ths: night is 50, 0, 94, dusk is 255, 89, 15 and day is 152 in all
// three. ExpectLighting compares them with EXPECT_EQ, so a rounded literal here can fail the
// tests.
constexpr Color kNight{0.19607843f, 0, 0.36862746f, 1};
constexpr Color kDusk{1, 0.34901962f, 0.05882353f, 1};
constexpr Color kDay{0.59607846f, 0.59607846f, 0.59607846f, 1};

// One letter per hour from 00 to 23: night, dusk (and dawn) or day.
constexpr const char* kPeriodByHour = "NNNNNdDDDDDDDDDDDdddNNNN";

struct Lighting {
  Color light;
  const char* sky;
  int flag;
};

// Maps a letter of kPeriodByHour to its lighting. Any letter other than 'N' and 'd' falls through
// to day, so a typo in a table would be taken for day rather than reported.
Lighting Expected(char period) {
  if (period == 'N') return {kNight, "NightSky", 1};
  if (period == 'd') return {kDusk, "DuskSky", 0};
  return {kDay, "DaySky", 0};
}

// Checks the four outputs of a period together. The sky is compared by pointer, so it must be the
// very asset of the loaded scene; the lamp must agree with the flag, which also proves that the
// follower ran in the same frame.
void ExpectLighting(const ClockWorld& world, char period, const std::string& when) {
  const Lighting want = Expected(period);
  EXPECT_EQ(world.sunColor(), want.light) << when;
  EXPECT_EQ(world.device.sky(), world.sky(want.sky)) << when;
  EXPECT_EQ(Ciclo::DayNightDetecti, want.flag) << when;
  EXPECT_EQ(world.lamp().activeSelf(), want.flag == 1) << when;
}

TEST(DayClock, FirstLaunchStartsAtMidnightWithNightFromTheFirstStep) {
  ClockWorld world;
  world.LoadClockScene(R"(, "HoraAtual": 12)");
  world.Step();
  EXPECT_EQ(world.hour(), 0);  // the default 12 and scene data give way to the store
  EXPECT_EQ(world.minute(), 0);
  EXPECT_EQ(world.hourLabel(), "00");
  EXPECT_EQ(world.minuteLabel(), "00");
  ExpectLighting(world, 'N', "first step");
  EXPECT_EQ(world.prefs().GetInt(pref_keys::kHora), 0);
  // The minute is 0 here, which a missing key might also read as, so the key itself is checked to
  // show that the first step wrote it.
  EXPECT_TRUE(world.prefs().HasKey(pref_keys::kMinuto));
  EXPECT_TRUE(world.log.empty());
}

// The excess over a whole minute is dropped, so a minute lasts the fewest steps whose 32-bit
// increments reach 1.
struct MinuteCase {
  float speed;
  int stepsPerMinute;
};

class MinuteLength : public ::testing::TestWithParam<MinuteCase> {};

// At 0.02 s a step, speed 25 adds 0.5 and needs 2 steps, and speed 50 adds 1 and needs 1. Speed 10
// adds 0.2, but five 32-bit additions stay just under 1, so it takes 6. Three minutes in a row
// show that nothing carries over from one to the next.
TEST_P(MinuteLength, IsAWholeNumberOfSteps) {
  ClockWorld world;
  world.LoadClockScene(", \"VelocidadeDoRelogio\": " + std::to_string(GetParam().speed));
  for (int minute = 1; minute <= 3; ++minute) {
    // Stops one step short of the turn; for speed 50 this runs no step at all.
    world.Steps(GetParam().stepsPerMinute - 1);
    EXPECT_EQ(world.minute(), minute - 1);
    world.Step();
    EXPECT_EQ(world.minute(), minute);
    // At speed 10 the sixth step brings the sum to about 1.2; the 0.2 above the minute must be
    // gone, or later minutes would come early.
    EXPECT_EQ(world.progress(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(FiftyHertz, MinuteLength,
                         ::testing::Values(MinuteCase{10, 6}, MinuteCase{25, 2},
                                           MinuteCase{50, 1}));

// Pins the rounding behind the six-step minute: the sum after five steps lies strictly between
// 0.9999 and 1, so the minute has not turned yet.
TEST(DayClock, DefaultSpeedAlmostReachesAMinuteInFiveSteps) {
  ClockWorld world;
  world.LoadClockScene();
  world.Steps(5);
  EXPECT_GT(world.progress(), 0.9999f);
  EXPECT_LT(world.progress(), 1.0f);
  EXPECT_EQ(world.minute(), 0);
}

TEST(DayClock, StoppedClockStaysPut) {
  ClockWorld world;
  StoreTime(world, 13, 30);
  world.LoadClockScene(R"(, "VelocidadeDoRelogio": 0)");
  world.Steps(200);
  EXPECT_EQ(world.hour(), 13);
  EXPECT_EQ(world.minute(), 30);
}

// A whole day at 50 Hz is 8640 steps (172.8 s): every hour's lighting holds from its first step,
// and the day ends where it began.
TEST(DayClock, ADayRunsThroughEveryPeriodAndWrapsToMidnight) {
  ClockWorld world;
  world.LoadClockScene();
  constexpr int kStepsPerDay = 24 * 60 * 6;
  for (int step = 1; step <= kStepsPerDay; ++step) {
    world.Step();
    // Integer division gives the whole minutes passed: step 5 gives 0, step 6 gives 1, and step
    // 8640 gives 1440, which the remainder turns back into 0.
    const int minutes = step / 6 % (24 * 60);
    ASSERT_EQ(world.hour() * 60 + world.minute(), minutes) << "step " << step;
    // 360 steps make an hour, so this picks the step that rolls the hour and the one after it.
    // Step 1800, for example, is 05:00, where the table changes from 'N' to 'd'.
    if (step % 360 == 0 || step % 360 == 1) {
      ExpectLighting(world, kPeriodByHour[world.hour()], "step " + std::to_string(step));
      // The helper's EXPECT failures do not end the loop, so without this one wrong period could
      // be reported again at each later hour.
      if (HasFailure()) return;
    }
  }
  EXPECT_EQ(world.hour(), 0);
  EXPECT_EQ(world.minute(), 0);
  EXPECT_NEAR(world.engine.time().time(), 172.8, 1e-4);  // 0.02 s is not exact in floats
}

// hh:59 with the minute almost over: the step that rolls the hour lights the new hour at once,
// while its labels and the store still show the time before the step.
struct HourTurn {
  // The hour to start from at 59 minutes, the period letters on both sides of the turn, and the
  // hour label expected one step after it.
  int hour;
  char before, after;
  const char* nextHourLabel;
};

class TurnOfTheHour : public ::testing::TestWithParam<HourTurn> {};

TEST_P(TurnOfTheHour, LightsTheNewHourInTheSameStep) {
  const HourTurn& c = GetParam();
  ClockWorld world;
  StoreTime(world, c.hour, 59);
  world.LoadClockScene();
  // Five steps bring the minute's progress to just under 1, so the next step is the one that turns
  // the hour.
  world.Steps(5);
  ExpectLighting(world, c.before, "before the turn");

  // Labels and store lag the clock by one step. From 23:59 this step leaves "23" and "59" in both
  // while the clock is already at 0:00; the following step writes "00" and 0.
  world.Step();
  const std::string hh = (c.hour < 10 ? "0" : "") + std::to_string(c.hour);
  EXPECT_EQ(world.hourLabel(), hh);
  EXPECT_EQ(world.minuteLabel(), "59");
  EXPECT_EQ(world.prefs().GetInt(pref_keys::kHora), c.hour);
  EXPECT_EQ(world.prefs().GetInt(pref_keys::kMinuto), 59);
  EXPECT_EQ(world.hour(), (c.hour + 1) % 24);
  EXPECT_EQ(world.minute(), 0);
  ExpectLighting(world, c.after, "the turning step");

  world.Step();
  EXPECT_EQ(world.hourLabel(), c.nextHourLabel);
  EXPECT_EQ(world.minuteLabel(), "00");
  EXPECT_EQ(world.prefs().GetInt(pref_keys::kHora), (c.hour + 1) % 24);
  EXPECT_EQ(world.prefs().GetInt(pref_keys::kMinuto), 0);
  ExpectLighting(world, c.after, "the step after");
}

INSTANTIATE_TEST_SUITE_P(Periods, TurnOfTheHour,
                         ::testing::Values(HourTurn{4, 'N', 'd', "05"}, HourTurn{5, 'd', 'D', "06"},
                                           HourTurn{16, 'D', 'd', "17"},
                                           HourTurn{19, 'd', 'N', "20"},
                                           HourTurn{23, 'N', 'N', "00"}),
                         [](const auto& param) { return "At" + std::to_string(param.param.hour); });

TEST(DayClock, RestartResumesFromTheLastStoredStep) {
  ClockWorld world;
  StoreTime(world, 10, 20);
  world.LoadClockScene();
  // Twelve steps make two minutes and the other five nearly a third. Only hour and minute are
  // stored, so those five are lost at the restart.
  world.Steps(17);  // 10:22, most of the way to 10:23
  ASSERT_EQ(world.minute(), 22);
  world.Restart();

  world.LoadClockScene();
  world.Step();
  EXPECT_EQ(world.hour(), 10);
  EXPECT_EQ(world.minute(), 22);
  // With the step above this makes five since the load, again just short of a minute; the sixth
  // turns it.
  world.Steps(4);  // the minute's progress began again from 0
  EXPECT_EQ(world.minute(), 22);
  world.Step();
  EXPECT_EQ(world.minute(), 23);
}

// The store can only hold such values if something outside the game altered it.
struct StoredCase {
  const char* name;
  int hora, minuto;
  const char* horaText;  // stored instead of hora when set
  int hour, minute;
  std::vector<std::string> log;
};

class StoredTime : public ::testing::TestWithParam<StoredCase> {};

TEST_P(StoredTime, OutOfRangeIsClampedWithOneLineEach) {
  const StoredCase& c = GetParam();
  ClockWorld world;
  StoreTime(world, c.hora, c.minuto);
  // The text replaces the number StoreTime has just written under the same key, so the clock meets
  // a value of the wrong type.
  if (c.horaText) world.prefs().SetString(pref_keys::kHora, c.horaText);
  world.LoadClockScene();
  world.Step();
  EXPECT_EQ(world.hour(), c.hour);
  EXPECT_EQ(world.minute(), c.minute);
  // Compares the whole log, so an extra line fails too, and the hour's message must come before
  // the minute's.
  EXPECT_EQ(world.log, c.log);
  // The corrected values are written back by the first step, so the store is valid again for the
  // next launch.
  EXPECT_EQ(world.prefs().GetInt(pref_keys::kHora), c.hour);
  EXPECT_EQ(world.prefs().GetInt(pref_keys::kMinuto), c.minute);
}

// Numbers out of range go to the nearest bound (31 to 23, -2 to 0, 60 to 59), while text in place
// of the hour gives 0. A good value beside a bad one is kept.
const StoredCase kStoredCases[] = {
    {"InRange", 23, 59, nullptr, 23, 59, {}},
    {"HourTooBig",
     31,
     5,
     nullptr,
     23,
     5,
     {"Ciclo on 'Clock': the stored \"hora\" 31 is outside 0-23; using 23"}},
    {"BothOut",
     -2,
     60,
     nullptr,
     0,
     59,
     {"Ciclo on 'Clock': the stored \"hora\" -2 is outside 0-23; using 0",
      "Ciclo on 'Clock': the stored \"minuto\" 60 is outside 0-59; using 59"}},
    {"HourIsText",
     0,
     7,
     "noon",
     0,
     7,
     {"Ciclo on 'Clock': the stored \"hora\" is text, not a number; using 0"}},
    {"HourIsEmptyText",
     5,
     7,
     "",
     0,
     7,
     {"Ciclo on 'Clock': the stored \"hora\" is text, not a number; using 0"}},
};

INSTANTIATE_TEST_SUITE_P(Table, StoredTime, ::testing::ValuesIn(kStoredCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(DayNightFollower, ShowsAtNightHidesByDayAndIgnoresOtherValues) {
  ClockWorld world;
  world.LoadScene(R"({"objects": [{"name": "Lamp"},
    {"name": "Switch", "components": [{"type": "DayNightDetect", "Obijeto": "Lamp"}]}]})");
  Object* lamp = world.engine.scene().FindByName("Lamp");
  // Values other than 0 and 1 are tried from a shown and a hidden lamp (2) or a shown one (-1), so
  // leaving the lamp alone can be told from showing or hiding it.
  const struct {
    int flag;
    bool shownBefore, shownAfter;
  } cases[] = {{1, false, true}, {1, true, true},   {0, true, false}, {0, false, false},
               {2, true, true},  {2, false, false}, {-1, true, true}};
  for (const auto& c : cases) {
    lamp->SetActive(c.shownBefore);
    Ciclo::DayNightDetecti = c.flag;
    world.Frame();
    EXPECT_EQ(lamp->activeSelf(), c.shownAfter) << "flag " << c.flag;
  }
}

// The flag is class-wide: a scene without a clock still lights its lamps by the last clock.
TEST(DayNightFollower, FlagOutlivesTheSceneThatSetIt) {
  ClockWorld world;
  StoreTime(world, 21, 0);
  world.LoadClockScene();
  world.Step();
  ASSERT_EQ(Ciclo::DayNightDetecti, 1);

  // This scene has no Ciclo and its lamp starts hidden, so only the follower reading the flag left
  // at 1 can show it.
  world.LoadScene(R"({"objects": [{"name": "Lamp", "active": false},
    {"name": "Switch", "components": [{"type": "DayNightDetect", "Obijeto": "Lamp"}]}]})");
  EXPECT_EQ(Ciclo::DayNightDetecti, 1);
  world.Frame();
  EXPECT_TRUE(world.engine.scene().FindByName("Lamp", true)->activeSelf());

  // Back in a clock scene the new clock resumes from the store and sets the flag by its hour.
  StoreTime(world, 12, 0);
  world.LoadClockScene();
  world.Step();
  EXPECT_EQ(Ciclo::DayNightDetecti, 0);
  EXPECT_FALSE(world.lamp().activeSelf());
}

struct BadScene {
  const char* what;
  const char* json;
  const char* message;  // the message after the file name
};

class BadClockScene : public ::testing::TestWithParam<BadScene> {};

TEST_P(BadClockScene, IsRefusedNamingTheField) {
  ClockWorld world;
  const std::string path = world.folder / "bad.json";
  {
    // The inner block closes the stream, so the text is on disk before the loader opens the file.
    std::ofstream out(path);
    out << GetParam().json;
  }
  std::string error;
  EXPECT_FALSE(EngineInternals::Of(world.engine).LoadSceneNow(path, error));
  // A trailing "*" stands for the range text of the field registry.
  std::string want = path + ": " + GetParam().message;
  // With the star removed, the error is cut to the same length, which makes this a comparison of
  // beginnings. The min keeps a shorter error from being padded with null characters.
  if (want.ends_with('*')) {
    want.pop_back();
    error.resize(std::min(error.size(), want.size()));
  }
  EXPECT_EQ(error, want);
}

// The two range cases also lack the clock's references, yet the number is what their messages
// name: a field's range is refused before missing references are. ClockWithoutSun fills in the
// other references so that luz is the one missing.
const BadScene kBadScenes[] = {
    {"ClockWithoutSun",
     R"({"assets": [{"type": "SkyMaterial", "name": "S"}], "objects": [{"name": "T",
       "components": [{"type": "Text"}]}, {"components": [{"type": "Ciclo", "Dia": "S",
       "Tarde": "S", "Noite": "S", "Hora": "T", "Minuto": "T"}]}]})",
     "/objects/1/components/0/luz: missing required reference, expected a path to an object "
     "with Light"},
    {"HourOutOfRange", R"({"objects": [{"components": [{"type": "Ciclo", "HoraAtual": 24}]}]})",
     "/objects/0/components/0/HoraAtual: *"},
    {"NegativeSpeed",
     R"({"objects": [{"components": [{"type": "Ciclo", "VelocidadeDoRelogio": -1}]}]})",
     "/objects/0/components/0/VelocidadeDoRelogio: *"},
    {"FollowerWithoutObject", R"({"objects": [{"components": [{"type": "DayNightDetect"}]}]})",
     "/objects/0/components/0/Obijeto: missing required reference, expected a path to an "
     "object"},
    {"FollowerHidingItsOwnParent",
     R"({"objects": [{"name": "Lamp", "children": [{"name": "Switch", "components": [
       {"type": "DayNightDetect", "Obijeto": "Lamp"}]}]}]})",
     "/objects/0/children/0/components/0/Obijeto: \"Lamp\" carries this DayNightDetect or is "
     "above it: hiding it by day would stop the component, so it could never show it again; put "
     "the component on another object"},
};

INSTANTIATE_TEST_SUITE_P(Table, BadClockScene, ::testing::ValuesIn(kBadScenes),
                         [](const auto& param) { return std::string(param.param.what); });

}  // namespace
}  // namespace bg
