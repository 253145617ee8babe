/*
 * Exercises the bicycle menu and the ride scene's loader together, through the preferences that
 * connect them: the menu stores the choice and the lock table, and the loader reads the choice to
 * decide which bicycle stays active. The fixture writes both scenes before each test, and a test
 * then starts one, presses keys or buttons and runs frames, since much of the display is brought
 * up to date by the menu's frame. Restarts check what survives in the store. Further tables feed
 * damaged stores and bad scene data and check both the fallback value and the message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine_internals.h"
#include "game_flow/carregar_moto.h"
#include "game_flow/pref_keys.h"
#include "game_flow/select_moto.h"
#include "menu_world.h"
#include "platform/ui.h"

// The clock's allocation test of this program replaces operator new; this file counts with it.
#define BG_ALLOCATION_COUNTER_CLASS_ONLY
#include "support/allocation_counter.h"

namespace bg {
namespace {

using test::MenuWorld;

// Counts the activations of the object it sits on, so that a bicycle switched off and on again
// within one frame shows up.
class ActivationProbe : public Component {
 public:
  int enables = 0, disables = 0;
  void OnEnable() override { ++enables; }
  void OnDisable() override { ++disables; }
  static void Describe(Fields<ActivationProbe>&) {}
};

// Three bicycles on display, the reward button, the menu and one button per operation.
std::string MenuScene(const std::string& flags = "[0, 1, 1]", int selected = 0) {
  // Builds the scene text in pieces: the "objects" array stays open while the buttons are appended
  // and is closed by the return statement. `flags` is pasted in as it stands and must be a JSON
  // array with one entry per bicycle.
  std::string scene = R"({"objects": [
    {"name": "Bike0", "components": [{"type": "ActivationProbe"}]},
    {"name": "Bike1", "components": [{"type": "ActivationProbe"}]},
    {"name": "Bike2", "components": [{"type": "ActivationProbe"}]},
    {"name": "RewardButton"},
    {"name": "Menu", "components": [{"type": "SelectMoto", "bike": ["Bike0", "Bike1", "Bike2"],
      "buttonReward": "RewardButton", "selectLabel": "SelectButton", "selectedBikeIndex": )" +
                      std::to_string(selected) + R"(, "IdUnlocked": )" + flags + "}]}";
  // Pairs of object name and the `SelectMoto` operation its click calls. The names are the ones
  // tests pass to `Click`.
  const char* buttons[][2] = {{"RightArrow", "RightArrowButton"},
                              {"LeftArrow", "LeftArrowButton"},
                              {"SelectButton", "SelectMotoButton"},
                              {"PlayButton", "PlayGame"},
                              {"QuitButton", "QuitGame"}};
  for (const auto& b : buttons) {
    // Every button gets a Text as well, because the menu writes its label into the one on
    // "SelectButton".
    scene += std::string(R"(, {"name": ")") + b[0] + R"(", "components": [{"type": "Text"}, )" +
             R"({"type": "Button", "onClick": [{"target": "Menu", "method": "SelectMoto.)" + b[1] +
             R"("}]}]})";
  }
  return scene + "]}";
}

// All three bicycles start active, so the loader has to switch two of them off.
const char* const kRideScene = R"({"objects": [
  {"name": "Bike0", "components": [{"type": "ActivationProbe"}]},
  {"name": "Bike1", "components": [{"type": "ActivationProbe"}]},
  {"name": "Bike2", "components": [{"type": "ActivationProbe"}]},
  {"name": "Loader", "components": [{"type": "CarregarMoto",
    "bike": ["Bike0", "Bike1", "Bike2"]}]}]})";

struct BikeMenuTest : ::testing::Test {
  MenuWorld world;

  BikeMenuTest() {
    // The registry is shared by the whole program while a fixture is built for each test. The
    // static initialiser runs once, so the probe is registered a single time, before any scene
    // that uses it is loaded.
    static const bool registered = [] {
      ComponentRegistry::Get().Add<ActivationProbe>("ActivationProbe");
      return true;
    }();
    (void)registered;
    world.WriteScene("Menu", MenuScene());
    world.WriteScene("Ride", kRideScene);
  }
  SelectMoto& menu() const {
    SelectMoto* m = world.engine.scene().FindObjectOfType<SelectMoto>();
    // An exception fails the test with a readable message, where dereferencing the null pointer
    // would end the whole program.
    if (!m) throw std::runtime_error("no bike menu in the scene");
    return *m;
  }
  // Presses the button component directly, with no pointer position and no frame. The operation
  // runs at once, but what the menu does in its own frame still needs a `Frame()` afterwards.
  void Click(const std::string& button) { world.Find(button).GetComponent<Button>()->Click(); }
  // Which of Bike0..2 are active, as "010".
  std::string Shown() const {
    std::string s;
    for (int i = 0; i < 3; ++i)
      s += world.Find("Bike" + std::to_string(i)).activeSelf() ? '1' : '0';
    return s;
  }
  bool RewardShown() const { return world.Find("RewardButton").activeSelf(); }
  std::vector<int> StoredFlags() {
    std::vector<int> flags;
    // Reads as many flags as the stored count announces, so a wrong count shows up as a list of
    // the wrong length. A zero or negative count gives an empty list.
    for (int i = 0; i < world.prefs().GetInt(pref_keys::kIdUnlockLength); ++i)
      flags.push_back(world.prefs().GetInt(pref_keys::IdUnlockKey(i)));
    return flags;
  }
  // Starts the ride scene as the game does: by build index 1, at the end of a frame.
  void RideFromMenu() {
    // The scene changes at the end of the first frame; the second one runs the ride scene before
    // its bicycles are examined.
    Click("PlayButton");
    world.Frame();
    ASSERT_EQ(world.engine.scene().buildIndex(), 1);
    world.Frame();
  }
};

TEST_F(BikeMenuTest, FirstLaunchShowsBicycleZeroWithTheSceneFlagsAndRidesIt) {
  // The scene data asks for bicycle 2 and nothing is stored. Bicycle 0 must still appear, since
  // the menu takes its start from the store and not from the scene's index.
  world.WriteScene("Menu", MenuScene("[0, 1, 1]", 2));
  world.Start("Menu");
  world.Frame();
  EXPECT_EQ(menu().selectedBikeIndex, 0);
  EXPECT_EQ(Shown(), "100");
  EXPECT_FALSE(RewardShown());
  EXPECT_EQ(menu().IdUnlocked, (std::vector<int>{0, 1, 1}));
  EXPECT_FALSE(world.prefs().HasKey(pref_keys::kIdBike));

  RideFromMenu();
  EXPECT_EQ(Shown(), "100");
  // The text after `<<` is evaluated only when the check fails, so `front()` is never called on an
  // empty log.
  EXPECT_TRUE(world.log.empty()) << world.log.front();
}

// Browsing by keys and by buttons, from a stored index; never past either end, no wrap-around.
struct BrowseCase {
  const char* name;
  // The index put into the store before the menu starts; it also has to be there unchanged
  // afterwards.
  int stored;
  // R/L: arrow key in a frame of its own, B: both keys in one frame, r/l: arrow button.
  const char* steps;
  int expected;
};

class Browse : public BikeMenuTest, public ::testing::WithParamInterface<BrowseCase> {};

TEST_P(Browse, StepsWithinTheBicycles) {
  const BrowseCase& c = GetParam();
  world.prefs().SetInt(pref_keys::kIdBike, c.stored);
  world.Start("Menu");
  world.Frame();
  // Each letter is one step. Key steps use up a frame of their own, while button steps run between
  // frames, so several clicks can fall before the next frame.
  for (const char* s = c.steps; *s; ++s) {
    switch (*s) {
      case 'R':
        world.Frame({Key::Right});
        break;
      case 'L':
        world.Frame({Key::Left});
        break;
      case 'B':
        world.Frame({Key::Right, Key::Left});
        break;
      case 'r':
        Click("RightArrow");
        break;
      case 'l':
        Click("LeftArrow");
        break;
    }
  }
  // Lets the menu bring the display up to date after steps that ended with button clicks.
  world.Frame();
  EXPECT_EQ(menu().selectedBikeIndex, c.expected);
  std::string shown = "000";
  shown[static_cast<std::size_t>(c.expected)] = '1';
  EXPECT_EQ(Shown(), shown);
  EXPECT_EQ(world.prefs().GetInt(pref_keys::kIdBike), c.stored) << "browsing stores nothing";
}

// Steps are clamped at both ends: "RRRR" from 0 goes 1, 2, 2, 2, and "rrrllll" from 1 goes 2, 2,
// 2, 1, 0, 0, 0. With both keys down on bicycle 2 the right key still takes precedence and is
// stopped by the end, so the left key does not step back to 1.
const BrowseCase kBrowseCases[] = {
    {"RightTwice", 0, "RR", 2},
    {"RightPastTheLast", 0, "RRRR", 2},
    {"LeftOnTheFirst", 0, "LL", 0},
    {"LeftFromStored", 2, "L", 1},
    {"HeldKeyStepsOnce", 0, "R", 1},
    {"BothKeysRightWins", 1, "B", 2},
    {"BothKeysOnTheLastDoNothing", 2, "B", 2},
    {"ButtonsPastBothEnds", 1, "rrrllll", 0},
    {"ButtonsAndKeys", 0, "rRl", 1},
};

INSTANTIATE_TEST_SUITE_P(Table, Browse, ::testing::ValuesIn(kBrowseCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(BikeMenuTest, RewardButtonFollowsTheLockFlagOfTheBicycleOnDisplay) {
  // The -3 shows that a lock flag is not limited to 0 and 1: any value but 0 used here counts as
  // locked, so bicycle 2 shows the button as bicycle 1 does.
  world.WriteScene("Menu", MenuScene("[0, 1, -3]"));
  world.Start("Menu");
  std::vector<bool> shown;
  world.Frame();
  shown.push_back(RewardShown());
  for (int i = 0; i < 2; ++i) {
    world.Frame({Key::Right});
    shown.push_back(RewardShown());
  }
  EXPECT_EQ(shown, (std::vector<bool>{false, true, true}));
}

TEST_F(BikeMenuTest, UnlockHidesTheButtonAndStoresTheWholeTable) {
  world.Start("Menu");
  world.Frame();
  world.Frame({Key::Right});
  ASSERT_TRUE(RewardShown());

  // Bicycle 1 is on display, so its flag alone goes from 1 to 0. The count and all three flags are
  // stored, including those that did not change.
  menu().UnlockedMoto();
  EXPECT_FALSE(RewardShown());
  EXPECT_EQ(menu().IdUnlocked, (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(StoredFlags(), (std::vector<int>{0, 0, 1}));
  EXPECT_FALSE(world.prefs().HasKey(pref_keys::kIdBike)) << "only the select button stores it";
  world.Frame();
  // Checked again after a frame, because the menu sets the button's visibility anew from the
  // flags.
  EXPECT_FALSE(RewardShown());
}

// A reward for a bicycle that is already unlocked stores the flags unchanged and shows the
// button until the menu's next frame.
TEST_F(BikeMenuTest, UnlockOfAnUnlockedBicycleShowsTheButtonForOneFrame) {
  // With no choice stored, bicycle 0 is on display and its flag is already 0, so the stored table
  // equals the scene's [0, 1, 1].
  world.Start("Menu");
  world.Frame();
  menu().UnlockedMoto();
  EXPECT_TRUE(RewardShown());
  EXPECT_EQ(StoredFlags(), (std::vector<int>{0, 1, 1}));
  world.Frame();
  EXPECT_FALSE(RewardShown());
}

// Three sessions in a row. The first unlocks and selects bicycle 1, the second unlocks bicycle 2
// without selecting it, and the third must find the flags [0, 0, 0] with bicycle 1 still the
// choice. The second unlock must build on the stored table, not on the scene's, or bicycle 1 would
// be locked again.
TEST_F(BikeMenuTest, LockTableAndChoiceSurviveRestartsIncludingEarlierUnlocks) {
  world.Start("Menu");
  world.Frame();
  world.Frame({Key::Right});
  menu().UnlockedMoto();
  Click("SelectButton");
  world.Restart();

  world.Start("Menu");
  world.Frame();
  EXPECT_EQ(menu().selectedBikeIndex, 1);
  EXPECT_EQ(Shown(), "010");
  EXPECT_EQ(menu().IdUnlocked, (std::vector<int>{0, 0, 1}));
  world.Frame({Key::Right});
  menu().UnlockedMoto();
  world.Restart();

  world.Start("Menu");
  world.Frame();
  EXPECT_EQ(menu().IdUnlocked, (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(StoredFlags(), (std::vector<int>{0, 0, 0}));
  RideFromMenu();
  EXPECT_EQ(Shown(), "010");
}

TEST_F(BikeMenuTest, PlayRidesTheStoredChoiceNotTheBicycleOnDisplay) {
  world.Start("Menu");
  world.Frame();
  world.Frame({Key::Right});
  world.Frame({Key::Right});
  // Stores bicycle 2; the two steps back to the left change only the display, so the menu shows 0
  // while the store holds 2.
  Click("SelectButton");
  world.Frame({Key::Left});
  world.Frame({Key::Left});
  ASSERT_EQ(Shown(), "100");

  RideFromMenu();
  EXPECT_EQ(world.engine.scene().name(), "Ride");
  EXPECT_EQ(world.engine.scene().FindObjectOfType<CarregarMoto>()->selectedBikeIndex, 2);
  EXPECT_EQ(Shown(), "001");
}

// Select shows what it did: its button reads "Selected" on the bicycle Play will ride, from the
// stored choice at start, and on no other.
TEST_F(BikeMenuTest, TheSelectButtonReadsSelectedOnTheChosenBicycleOnly) {
  world.prefs().SetInt(pref_keys::kIdBike, 1);
  world.Start("Menu");
  std::string seen;
  // Appends the label and the bicycle on display to one string, which lets a single comparison
  // cover the whole sequence. Bicycle 1 is chosen at first, so moving to 2 reads "Select",
  // clicking there makes it "Selected", and going back to 1 reads "Select" because the choice has
  // moved.
  auto label = [&] {
    seen += world.Find("SelectButton").GetComponent<Text>()->text + "@" + Shown() + " ";
  };
  world.Frame();
  label();
  world.Frame({Key::Right});
  label();
  Click("SelectButton");
  world.Frame();
  label();
  world.Frame({Key::Left});
  label();
  EXPECT_EQ(seen, "Selected@010 Select@001 Selected@001 Select@010 ");
  EXPECT_EQ(menu().chosenBikeIndex, 2);
  world.Restart();
  world.Start("Menu");
  world.Frame();
  world.Frame();
  EXPECT_EQ(world.Find("SelectButton").GetComponent<Text>()->text, "Selected");
  EXPECT_EQ(Shown(), "001");
}

TEST_F(BikeMenuTest, PlayLoadsBuildIndexOneAtTheEndOfTheFrame) {
  world.Start("Menu");
  world.Frame();
  // Refers to an object of the menu scene, so it may be used only until the frame that changes the
  // scene. That is why `alive()` is checked before that frame runs.
  Object& probeBike = world.Find("Bike0");
  Click("PlayButton");
  EXPECT_EQ(world.engine.scene().name(), "Menu");
  EXPECT_TRUE(probeBike.alive());
  world.Frame();
  EXPECT_EQ(world.engine.scene().name(), "Ride");
  EXPECT_EQ(world.engine.scene().buildIndex(), 1);
  EXPECT_EQ(world.engine.scene().FindObjectOfType<SelectMoto>(true), nullptr);
}

TEST_F(BikeMenuTest, QuitAsksTheDeviceToQuit) {
  world.Start("Menu");
  world.Frame();
  EXPECT_FALSE(world.device.quitRequested());
  Click("QuitButton");
  EXPECT_TRUE(world.device.quitRequested());
}

// The loader leaves exactly the chosen bicycle active, whatever the scene data had active.
TEST_F(BikeMenuTest, LoaderActivatesOnlyTheChosenBicycle) {
  // Neither the active states nor the index 2 in this data may decide the result; the stored
  // choice has to override both for each of the three bicycles.
  world.WriteScene("Ride", R"({"objects": [
    {"name": "Bike0"}, {"name": "Bike1", "active": false}, {"name": "Bike2"},
    {"name": "Loader", "components": [{"type": "CarregarMoto",
      "bike": ["Bike0", "Bike1", "Bike2"], "selectedBikeIndex": 2}]}]})");
  for (int chosen = 0; chosen < 3; ++chosen) {
    world.prefs().SetInt(pref_keys::kIdBike, chosen);
    // Starts the scene by its build index, given as text; index 1 is "Ride".
    world.Start("1");
    world.Frame();
    std::string expected = "000";
    expected[static_cast<std::size_t>(chosen)] = '1';
    EXPECT_EQ(Shown(), expected) << "chosen " << chosen;
  }
}

// The chosen bicycle is never switched off and on again: its components (bodies, joints) would
// leave and re-enter the world every frame.
TEST_F(BikeMenuTest, SteadyMenuFramesNeitherToggleTheBicycleNorAllocate) {
  world.prefs().SetInt(pref_keys::kIdBike, 1);
  world.Start("Menu");
  // Two frames let the menu settle first, so that work done once at the start does not count as
  // steady-state switching or allocation.
  world.Frame();
  world.Frame();
  auto* probe = world.Find("Bike1").GetComponent<ActivationProbe>();
  const int enables = probe->enables, disables = probe->disables;
  test::AllocationCounter::Start();
  // A deliberate allocation proves that the counter is connected. Without it, the zero expected
  // below would also be met by a counter that never counts.
  int* volatile probeAllocation = new int(1);  // volatile: the pair cannot be elided
  delete probeAllocation;
  ASSERT_EQ(test::AllocationCounter::Stop(), 1) << "no counting operator new in this program";
  test::AllocationCounter::Start();
  // Ticks the engine directly, so the count covers the frames themselves and not the test's frame
  // helper.
  for (int i = 0; i < 30; ++i)
    world.engine.Tick(1.0f / 60);
  EXPECT_EQ(test::AllocationCounter::Stop(), 0);
  EXPECT_EQ(probe->enables, enables);
  EXPECT_EQ(probe->disables, disables);
  EXPECT_EQ(Shown(), "010");
}

// Calls from code with an index the arrays lack change nothing but the log; an index field put
// out of range by code falls back to bicycle 0 once, not a line every frame.
TEST_F(BikeMenuTest, OutOfRangeIndicesFromCodeNeverIndexPastTheArrays) {
  world.prefs().SetInt(pref_keys::kIdBike, 2);
  world.Start("Menu");
  world.Frame();
  // Valid indices are 0 to 2, so 3 is the first one past the end; the display has to stay on
  // bicycle 2.
  menu().SelectCharacter(3);
  EXPECT_EQ(Shown(), "001");
  // The first frame replaces -5 with 0 and logs it. The second finds a valid index and logs
  // nothing, so the log holds exactly two lines, in the order of the calls.
  menu().selectedBikeIndex = -5;
  world.Frame();
  world.Frame();
  EXPECT_EQ(menu().selectedBikeIndex, 0);
  EXPECT_EQ(Shown(), "100");
  EXPECT_EQ(world.log, (std::vector<std::string>{
                           "SelectMoto on 'Menu': SelectCharacter: 3 is not a bicycle index; "
                           "display kept",
                           "SelectMoto on 'Menu': selectedBikeIndex -5 is not a bicycle index; "
                           "showing bicycle 0"}));

  // Cleared so that only the loader's line is compared. The store still holds 2, since neither
  // step above selected a bicycle, and the ride therefore starts on "001".
  world.log.clear();
  world.Start("Ride");
  world.Frame();
  world.engine.scene().FindObjectOfType<CarregarMoto>()->ActivateBike(3);
  EXPECT_EQ(Shown(), "001");
  EXPECT_EQ(world.log, (std::vector<std::string>{"CarregarMoto on 'Loader': ActivateBike: 3 is "
                                                 "not a bicycle index; nothing changed"}));
}

// A damaged store (an index the scene does not have, a count past the table, text for a number)
// keeps the game running on the nearest sound value and says so in one line.
struct DamagedCase {
  const char* name;
  // A plain function pointer, so the lambdas of the table must not capture anything.
  void (*damage)(Prefs&);
  int menuIndex;
  std::vector<int> flags;  // scene data: 0, 1, 1
  int rideIndex;
  const char* menuLogMentions;  // "" when the menu logs nothing
  const char* rideLogMentions;
};

void SetBike(Prefs& p, int i) {
  p.SetInt(pref_keys::kIdBike, i);
}
// `count` is written independently of how many flags follow, which allows a stored length that
// disagrees with the flags.
void SetFlags(Prefs& p, int count, std::vector<int> flags) {
  p.SetInt(pref_keys::kIdUnlockLength, count);
  for (std::size_t i = 0; i < flags.size(); ++i)
    p.SetInt(pref_keys::IdUnlockKey(static_cast<int>(i)), flags[i]);
}

// The expected values follow one rule: a damaged entry falls back and the valid ones are kept. A
// missing flag within the count is not treated as damage, so a stored length of 3 with no flags
// gives 0, unlocked, for every bicycle and no log line.
const DamagedCase kDamagedCases[] = {
    {"IndexPastTheEnd",
     [](Prefs& p) { SetBike(p, 3); },
     0,
     {0, 1, 1},
     0,
     "SelectMoto on 'Menu': the stored \"IdBike\" 3 is not an index of the 3 bicycles here; using "
     "bicycle 0",
     "CarregarMoto on 'Loader': the stored \"IdBike\" 3 is not an index of the 3 bicycles here; "
     "using bicycle 0"},
    {"NegativeIndex",
     [](Prefs& p) { SetBike(p, -1); },
     0,
     {0, 1, 1},
     0,
     "\"IdBike\" -1",
     "\"IdBike\" -1"},
    {"IndexAsText",
     [](Prefs& p) { p.SetString(pref_keys::kIdBike, "2"); },
     0,
     {0, 1, 1},
     0,
     "SelectMoto on 'Menu': the stored \"IdBike\" is text, not a number; using bicycle 0",
     "is text"},
    {"IndexAsEmptyText",
     [](Prefs& p) { p.SetString(pref_keys::kIdBike, ""); },
     0,
     {0, 1, 1},
     0,
     "SelectMoto on 'Menu': the stored \"IdBike\" is text, not a number; using bicycle 0",
     "is text"},
    {"CountPastTheTable",
     [](Prefs& p) {
       // Of the five stored flags only the first three have a bicycle here. They are read as 0, 0,
       // 0, and the two 1s behind them are ignored.
       SetFlags(p, 5, {0, 0, 0, 1, 1});
     },
     0,
     {0, 0, 0},
     0,
     "SelectMoto on 'Menu': the stored \"IdUnlock.Length\" 5 exceeds the 3 lock flags here; "
     "reading 3",
     ""},
    {"NegativeCount",
     [](Prefs& p) {
       // Zeros are stored as well, to show that a negative count stops the menu from reading them:
       // the scene's 0, 1, 1 stays.
       SetFlags(p, -2, {0, 0, 0});
     },
     0,
     {0, 1, 1},
     0,
     "\"IdUnlock.Length\" -2 is negative; keeping the scene's lock flags",
     ""},
    {"ShortCountKeepsTheRest",
     [](Prefs& p) {
       // A count of 2 covers bicycles 0 and 1. The stored 0 for bicycle 2 lies outside it, so the
       // scene's 1 remains; a short table is accepted without a log line.
       SetFlags(p, 2, {0, 0, 0});
     },
     0,
     {0, 0, 1},
     0,
     "",
     ""},
    {"FlagAsTextStaysLocked",
     [](Prefs& p) {
       SetFlags(p, 3, {0, 0, 0});
       // Overwrites the number just stored under the same key with text. Only that flag falls back
       // to the scene's 1; the other two are read as stored.
       p.SetString(pref_keys::IdUnlockKey(2), "no");
     },
     0,
     {0, 0, 1},
     0,
     "the stored \"IdUnlock2\" is text, not a number; keeping the scene's flag for bicycle 2",
     ""},
    {"FlagAsEmptyTextStaysLocked",
     [](Prefs& p) {
       SetFlags(p, 3, {0, 0, 0});
       // Empty text must be treated like other text: if it passed for the number 0, the bicycle
       // would be unlocked.
       p.SetString(pref_keys::IdUnlockKey(2), "");
     },
     0,
     {0, 0, 1},
     0,
     "the stored \"IdUnlock2\" is text, not a number; keeping the scene's flag for bicycle 2",
     ""},
    {"MissingFlagWithinTheCountReadsUnlocked",
     [](Prefs& p) { p.SetInt(pref_keys::kIdUnlockLength, 3); },
     0,
     {0, 0, 0},
     0,
     "",
     ""},
};

class DamagedStore : public BikeMenuTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedStore, FallsBackWithOneLine) {
  const DamagedCase& c = GetParam();
  // The damage is done before the start, because the menu takes the choice and the flags from the
  // store when its scene begins.
  c.damage(world.prefs());
  world.Start("Menu");
  world.Frame();
  world.Frame();
  EXPECT_EQ(menu().selectedBikeIndex, c.menuIndex);
  EXPECT_EQ(menu().IdUnlocked, c.flags);
  // Checks that the log is empty for an empty `mentions`, and otherwise that it holds a single
  // line containing that text. The menu has run two frames by then, so a message repeated per
  // frame would fail. A failed ASSERT here leaves only the lambda, and the ride checks still run.
  auto expectLog = [&](const char* mentions, const char* where) {
    if (!*mentions) {
      EXPECT_TRUE(world.log.empty()) << where << ": " << world.log.front();
      return;
    }
    ASSERT_EQ(world.log.size(), 1u) << where;
    EXPECT_NE(world.log[0].find(mentions), std::string::npos) << where << ": " << world.log[0];
  };
  expectLog(c.menuLogMentions, "menu");

  // The ride scene reads the same damaged store; clearing the log first lets its own lines be
  // counted from zero.
  world.log.clear();
  world.Start("Ride");
  world.Frame();
  std::string shown = "000";
  shown[static_cast<std::size_t>(c.rideIndex)] = '1';
  EXPECT_EQ(Shown(), shown);
  expectLog(c.rideLogMentions, "ride");
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedStore, ::testing::ValuesIn(kDamagedCases),
                         [](const auto& p) { return std::string(p.param.name); });

// Scene data that would index past the arrays is refused where it enters, naming the field.
TEST_F(BikeMenuTest, SceneDataOutsideTheArraysIsRefusedByTheLoad) {
  // `mentions` begins with the path of the field inside the component, followed in some rows by
  // the message, and is matched as part of the error text.
  struct Case {
    const char* components;
    const char* mentions;
  };
  const Case cases[] = {
      {R"({"type": "SelectMoto", "bike": ["B0", "B1"], "buttonReward": "R",
           "IdUnlocked": [0, 1], "selectedBikeIndex": 2})",
       "/selectedBikeIndex: 2 is not an index of the 2 bicycles of \"bike\""},
      {R"({"type": "SelectMoto", "bike": ["B0", "B1"], "buttonReward": "R",
           "IdUnlocked": [0, 1], "selectedBikeIndex": -1})",
       "/selectedBikeIndex"},
      {R"({"type": "SelectMoto", "bike": ["B0", "B1"], "buttonReward": "R", "IdUnlocked": [0]})",
       "/IdUnlocked: has 1 lock flags for 2 bicycles; give one per bicycle"},
      {R"({"type": "SelectMoto", "bike": [], "buttonReward": "R", "IdUnlocked": []})",
       "/bike: a bike menu needs at least one bicycle"},
      {R"({"type": "SelectMoto", "bike": ["B0", null], "buttonReward": "R", "IdUnlocked": [0, 0]})",
       "/bike/1"},
      {R"({"type": "SelectMoto", "bike": ["B0"], "IdUnlocked": [0]})", "/buttonReward"},
      {R"({"type": "CarregarMoto", "bike": []})",
       "/bike: the ride scene's loader needs at least one bicycle"},
      {R"({"type": "CarregarMoto", "bike": ["B0"], "selectedBikeIndex": -4})",
       "/selectedBikeIndex"},
  };
  for (const Case& c : cases) {
    // Three plain objects come first, so "M" is object 3 and the component under test is its
    // component 0. Each expected path therefore starts with "/objects/3/components/0".
    world.WriteScene("Bad", std::string(R"({"objects": [{"name": "B0"}, {"name": "B1"},
      {"name": "R"}, {"name": "M", "components": [)") +
                                c.components + "]}]}");
    std::string error;
    EXPECT_FALSE(world.Load("Bad", error)) << c.components;
    EXPECT_NE(error.find(std::string("/objects/3/components/0") + c.mentions), std::string::npos)
        << error;
  }
}

}  // namespace
}  // namespace bg
