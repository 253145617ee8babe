/*
 * Checks how a picked paint colour is kept between scenes and launches, first through the text
 * format of the colour file alone and then through a running game. In the game tests a picker, its
 * persistence and a binding to a material are started from a generated scene, a colour is set, and
 * the scene change or the end of the run makes the persistence write. The results are read back
 * from the picker, the material, the file or the preference store. The last tests put unreadable,
 * unwritable or very large files in place and check that the saved colours already there are not
 * lost.
 */
#include "game_flow/color_persistence.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/engine_internals.h"
#include "engine/device/desktop_device.h"
#include "game_flow/paint_color_binding.h"
#include "game_flow/pref_keys.h"
#include "menu_world.h"
#include "platform/color_picker.h"
#include "platform/device.h"
#include "support/file_text.h"
#include "support/log_lines.h"

namespace bg {
namespace {

using test::AnyLineContains;
using test::FileText;
using test::MenuWorld;

using Entries = std::vector<ColorPersistence::SavedColor>;

// ---- the colour file's lines ----

TEST(ColorFile, NamesMayHoldHashesAndLinesMayEndAnyWay) {
  int skipped = 0, first = 0;
  const Entries entries = ColorPersistence::ParseColorFile(
      "a#b#00FF00FF\r\nplain#F00\nshort#0F08\rnohash\r\nbad#XYZ\n\n#FFFFFF", skipped, first);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].name, "a#b");
  EXPECT_EQ(entries[0].color, (Color{0, 1, 0, 1}));
  EXPECT_EQ(entries[1].name, "plain");
  EXPECT_EQ(entries[1].color, (Color{1, 0, 0, 1}));
  // Short forms double each digit: 0F08 is read as 00FF0088, so alpha is 0x88 of 255.
  EXPECT_EQ(entries[2].color, (Color{0, 1, 0, 0x88 / 255.0f}));
  EXPECT_EQ(entries[3].name, "");  // an empty name is still a name
  EXPECT_EQ(skipped, 2);
  EXPECT_EQ(first, 4);
}

TEST(ColorFile, NameGivenTwiceKeepsItsFirstPlaceAndLastColour) {
  int skipped = 0, first = 0;
  const Entries entries = ColorPersistence::ParseColorFile(
      "paint#FF0000FF\nseat#000000FF\npaint#0000FFFF", skipped, first);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "paint");
  EXPECT_EQ(entries[0].color, (Color{0, 0, 1, 1}));
}

TEST(ColorFile, IsWrittenWithCrLfBetweenLinesAndNoSessionColours) {
  const Entries entries = {{"paint", {1, 0, 0, 1}, true},
                           {"session", {0, 1, 0, 1}, false},
                           {"a#b", {0, 0, 1, 0.5f}, true}};
  // The session entry in the middle leaves no empty line behind, and no line end follows the last
  // entry. Alpha 0.5 is 127.5 of 255 and is written as 80, which is 128.
  EXPECT_EQ(ColorPersistence::FormatColorFile(entries), "paint#FF0000FF\r\na#b#0000FF80");
  int skipped = 0, first = 0;
  const Entries back =
      ColorPersistence::ParseColorFile(ColorPersistence::FormatColorFile(entries), skipped, first);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].name, "a#b");
}

TEST(DefaultSaveName, IsTheBase64OfEightBytes) {
  const std::string name = ColorPersistence::DefaultSaveName();
  // Base64 turns each started group of 3 bytes into 4 characters: 8 bytes make 3 groups, so 12
  // characters, and the last group is one byte short, which gives a single '='.
  EXPECT_EQ(name.size(), 12u);
  EXPECT_EQ(name.back(), '=');
}

// ---- components in a running game ----

struct PaintScene {
  // Choices for the generated scene: where the picker's colour is kept, whether the binding starts
  // from the material's colour, and whether there is a binding at all.
  const char* strategy = "File";
  bool fromMaterial = false;
  bool binding = true;
};

// A paint material on a bicycle, a picker with its persistence, and the binding.
std::string Scene(const PaintScene& o = {}) {
  // The pieces form one JSON text; the object list stays open until the last line so that the
  // binding can be added or left out. The strategy goes in unescaped and must be a plain name.
  std::string scene =
      R"({"assets": [{"type": "Material", "name": "Paint", "color": [0.2, 0.4, 0.6, 1]}],
    "objects": [
    {"name": "Bike", "components": [{"type": "MeshRenderer", "material": "Paint"}]},
    {"name": "Picker", "components": [{"type": "ColorPicker"},
      {"type": "ColorPersistence", "saveName": "paint", "saveStrategy": ")" +
      std::string(o.strategy) + R"("}]})";
  if (o.binding) {
    scene += std::string(R"(, {"name": "Binding", "components": [{"type": "PaintColorBinding",
      "picker": "Picker", "material": "Paint", "getStartingColorFromMaterial": )") +
             (o.fromMaterial ? "true" : "false") + "}]}";
  }
  return scene + "]}";
}

struct PaintTest : ::testing::Test {
  MenuWorld world;

  // Writes the scene file anew on each call, so one test can start again with other options. The
  // frame at the end lets the components run before the test looks at them.
  void Start(const PaintScene& o = {}) {
    world.WriteScene("Menu", Scene(o));
    world.Start("Menu");
    world.Frame();
  }
  ColorPicker& picker() const { return *world.engine.scene().FindObjectOfType<ColorPicker>(); }
  Color paint() const {
    return static_cast<Material*>(world.engine.scene().FindAsset("Paint"))->color;
  }
  std::string file() const { return world.data / std::string(ColorPersistence::kFileName); }
};

const Color kRed{1, 0, 0, 1};

TEST_F(PaintTest, FirstLaunchKeepsTheMaterialsOwnColour) {
  Start();  // no colour file: nothing restored, and the picker's scene colour is no change
  world.Frames(2);
  EXPECT_EQ(paint(), (Color{0.2f, 0.4f, 0.6f, 1}));
}

TEST_F(PaintTest, PickedColourReachesThePaintAtTheNextFrame) {
  Start();
  // Hue 0 with full saturation and full value is pure red. The picker has it at once, but the
  // material gets it only when the next frame runs.
  picker().PickHue(0);
  picker().PickSaturationValue(1, 1);
  EXPECT_EQ(picker().currentColor(), kRed);
  world.Frame();
  EXPECT_EQ(paint(), kRed);
}

struct StrategyCase {
  const char* strategy;
  bool survivesRestart;
};

class PaintStrategies : public PaintTest, public ::testing::WithParamInterface<StrategyCase> {};

// A scene change destroys the picker, so the colour can return only from what the persistence
// kept, and the three strategies all manage that. The restart separates them: a SessionOnly colour
// lives in memory and is gone.
TEST_P(PaintStrategies, ColourSurvivesASceneChangeAndARestartAsItsStrategySays) {
  PaintScene o;
  o.strategy = GetParam().strategy;
  Start(o);
  picker().SetColor(kRed);
  world.Frame();

  world.engine.LoadScene("Menu");
  world.Frames(2);
  EXPECT_EQ(picker().currentColor(), kRed) << "scene change";
  EXPECT_EQ(paint(), kRed);

  world.Restart();
  world.Start("Menu");
  world.Frame();
  // Compares two truth values, so SessionOnly also fails if the colour does come back.
  EXPECT_EQ(picker().currentColor() == kRed, GetParam().survivesRestart) << "restart";
  EXPECT_EQ(paint() == kRed, GetParam().survivesRestart);
}

INSTANTIATE_TEST_SUITE_P(Table, PaintStrategies,
                         ::testing::Values(StrategyCase{"SessionOnly", false},
                                           StrategyCase{"File", true},
                                           StrategyCase{"PreferenceStore", true}),
                         [](const auto& param) { return std::string(param.param.strategy); });

TEST_F(PaintTest, StoresTheExactFormats) {
  Start();
  picker().SetColor({1, 0, 0, 0.5f});
  // Ending the run is what writes the colour, so the file is read only afterwards.
  world.Restart();
  EXPECT_EQ(FileText(file()), "paint#FF000080");

  PaintScene prefs;
  prefs.strategy = "PreferenceStore";
  Start(prefs);
  picker().SetColor({0, 1, 0, 1});
  world.Restart();
  // The preference store holds the colour alone with a leading '#', since its name is already in
  // the key; the file puts both on one line.
  EXPECT_EQ(world.prefs().GetString(pref_keys::ColorKey("paint")), "#00FF00FF");
}

TEST_F(PaintTest, UnchangedColourDoesNotRewriteTheFile) {
  std::ofstream(file()) << "paint#ff0000ff";  // lower case: a rewrite would show
  Start();
  EXPECT_EQ(picker().currentColor(), kRed);
  // Deactivating the picker's object triggers a save without a restart. As the colour equals the
  // stored one, the collection must not be marked as changed.
  world.engine.scene().FindByName("Picker")->SetActive(false);  // saves the same colour
  EXPECT_FALSE(ColorPersistence::savedColorsDirty());
  world.Restart();
  EXPECT_EQ(FileText(file()), "paint#ff0000ff");
}

TEST_F(PaintTest, SessionColoursNeverReachTheFile) {
  // No picker in the scene uses this name, so the entry must survive the rewrite in its old place,
  // with the new "paint" line after it.
  std::ofstream(file()) << "kept#0000FFFF";
  world.WriteScene("Menu", R"({"objects": [
    {"name": "A", "components": [{"type": "ColorPicker"},
      {"type": "ColorPersistence", "saveName": "session", "saveStrategy": "SessionOnly"}]},
    {"name": "B", "components": [{"type": "ColorPicker", "color": [1, 0, 0, 1]},
      {"type": "ColorPersistence", "saveName": "paint", "saveStrategy": "File"}]}]})");
  world.Start("Menu");
  world.Frame();
  world.Restart();
  EXPECT_EQ(FileText(file()), "kept#0000FFFF\r\npaint#FF0000FF");
}

TEST_F(PaintTest, BindingFromTheMaterialReplacesARestoredColour) {
  std::ofstream(file()) << "paint#FF0000FF";
  PaintScene o;
  // Turns the direction round: the material's colour goes to the picker at the start, and the red
  // restored from the file must not win.
  o.fromMaterial = true;
  Start(o);
  EXPECT_EQ(picker().currentColor(), (Color{0.2f, 0.4f, 0.6f, 1}));
  EXPECT_EQ(paint(), (Color{0.2f, 0.4f, 0.6f, 1}));
}

struct BadStore {
  const char* name;
  const char* fileText;      // nullptr: no file
  const char* storedColour;  // nullptr: no key
  const char* strategy;
  const char* logged;
};

class PaintBadStores : public PaintTest, public ::testing::WithParamInterface<BadStore> {};

TEST_P(PaintBadStores, KeepThePickersColourAndSayWhy) {
  const BadStore& c = GetParam();
  if (c.fileText) std::ofstream(file()) << c.fileText;
  if (c.storedColour) world.prefs().SetString(pref_keys::ColorKey("paint"), c.storedColour);
  PaintScene o;
  o.strategy = c.strategy;
  // Without a binding nothing else sets the picker's colour, so white is its own starting colour,
  // kept because the restore failed.
  o.binding = false;
  Start(o);
  EXPECT_EQ(picker().currentColor(), (Color{1, 1, 1, 1}));
  EXPECT_TRUE(AnyLineContains(world.log, c.logged)) << c.logged;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PaintBadStores,
    ::testing::Values(BadStore{"NoFile", nullptr, nullptr, "File",
                               "no readable FCP_SavedColors.txt"},
                      BadStore{"BrokenLines", "paint#12345\r\npaint", nullptr, "File",
                               "2 line(s) that are not a name and a colour, first line 1"},
                      BadStore{"StoredText", nullptr, "red", "PreferenceStore",
                               "\"FCP_sc_paint\" \"red\" is not a colour"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(PaintTest, UnwritableColourFileIsReportedAndStaysDirty) {
  std::filesystem::create_directory(file());  // a folder where the file belongs
  Start();
  picker().SetColor(kRed);
  // Leaving the scene makes the picker's persistence save, and the write fails on the folder. The
  // colours stay marked as changed because they never reached the disk.
  world.engine.LoadScene("Menu");
  world.Frames(2);
  EXPECT_TRUE(AnyLineContains(world.log, "could not write FCP_SavedColors.txt"));
  EXPECT_TRUE(ColorPersistence::savedColorsDirty());
  EXPECT_EQ(picker().currentColor(), kRed);  // still in memory for this run
}

// What a player leaves behind: another picker's colour and the bicycle's paint.
constexpr const char* kSavedColours = "seat#00FF00FF\r\npaint#FFFFFFFF";

// Ends the run as the program does: the scene goes (the File picker writes), then the checks.
void EndRun(MenuWorld& world) {
  EngineInternals::Of(world.engine).Shutdown();
}

// A colour file that is there but cannot be read is never replaced by this run's colours alone,
// a read never waits on a pipe or fills memory from a device, and the run reports the colours
// it could not save.
TEST_F(PaintTest, AColourFileThatCannotBeReadIsKeptUntouched) {
  namespace fs = std::filesystem;
  // One obstacle per case. The make functions capture nothing, so they fit a plain function
  // pointer, and each receives the path where the colour file belongs.
  struct Case {
    const char* name;
    bool needsNonRoot;
    void (*make)(const std::string& path);
  };
  const Case cases[] = {
      {"a folder", false, [](const std::string& path) { fs::create_directory(path); }},
      {"a named pipe", false, [](const std::string& path) { mkfifo(path.c_str(), 0600); }},
      {"a link to an endless device", false,
       [](const std::string& path) { fs::create_symlink("/dev/zero", path); }},
      {"larger than the limit", false,
       [](const std::string& path) {
         std::ofstream(path) << kSavedColours;
         // Extends the valid text with zero bytes to one byte over the limit, so only the size can
         // be the reason for refusing it.
         fs::resize_file(path, DesktopDevice::kMaxTextFileBytes + 1);
       }},
      {"no permission", true,
       [](const std::string& path) {
         std::ofstream(path) << kSavedColours;
         fs::permissions(path, fs::perms::none);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Root can read a file without any permission bits, so the case would prove nothing there.
    if (c.needsNonRoot && geteuid() == 0) continue;
    world.Restart();
    world.log.clear();
    // Clears the previous case's obstacle, whether it was a file, a link, a pipe or a folder.
    fs::remove_all(file());
    c.make(file());
    // Looks at the link itself rather than its target, so replacing the link with a regular file
    // would be noticed below.
    const auto status = fs::symlink_status(file());
    const auto size = fs::is_regular_file(status) ? fs::file_size(file()) : 0;
    Start();
    picker().SetColor(kRed);
    EndRun(world);
    EXPECT_TRUE(ColorPersistence::unsavedFileColors());
    EXPECT_TRUE(
        AnyLineContains(world.log, "FCP_SavedColors.txt in the data folder cannot be read"));
    EXPECT_EQ(fs::symlink_status(file()).type(), status.type()) << "the same kind of file";
    if (fs::is_regular_file(status)) {
      // The no-permission case must be made readable again before its text can be compared.
      fs::permissions(file(), fs::perms::owner_all);
      EXPECT_EQ(fs::file_size(file()), size);
      // Only the short text of kSavedColours is compared in full; for the oversized file the
      // unchanged size has to do.
      if (size < 100) {
        EXPECT_EQ(FileText(file()), kSavedColours);
      }
    }
  }
}

// Replacing the file fails (a folder took its place during the run): the colours are not saved,
// which the run reports, and the folder is left as it is.
TEST_F(PaintTest, AFailedColourFileWriteIsReported) {
  std::ofstream(file()) << kSavedColours;
  Start();
  EXPECT_EQ(picker().currentColor(), (Color{1, 1, 1, 1}));
  picker().SetColor(kRed);
  // The swap comes after the file was read at the start, so reading succeeds and only the write at
  // the end can fail.
  std::filesystem::remove(file());
  // The subfolder keeps the folder from being empty, so it can be neither removed nor replaced as
  // an empty one could.
  std::filesystem::create_directories(file() + "/inside");
  EndRun(world);
  EXPECT_TRUE(AnyLineContains(world.log, "could not write FCP_SavedColors.txt"));
  EXPECT_TRUE(ColorPersistence::unsavedFileColors());
  EXPECT_TRUE(std::filesystem::is_directory(file() + "/inside"));
}

// Every name of a large file is kept, in its order, with a name given twice in its first place
// and with its last colour; the run's own colour is added at the end.
TEST_F(PaintTest, AColourFileOfManyNamesKeepsEveryOneInOrder) {
  const int kNames = 200000;
  std::string text;
  for (int i = 0; i < kNames; ++i)
    text += "name" + std::to_string(i) + (i % 2 ? "#00FF00FF\r\n" : "#0000FFFF\r\n");
  // name7 is odd and so was green; this late second line turns it red without adding an entry or
  // moving it from place 7.
  text += "name7#FF0000FF";
  std::ofstream(file()) << text;
  Start();
  picker().SetColor(kRed);
  EndRun(world);
  EXPECT_FALSE(ColorPersistence::unsavedFileColors());
  int skipped = 0, first = 0;
  const Entries back = ColorPersistence::ParseColorFile(FileText(file()), skipped, first);
  // The one extra entry is "paint", which this run added; the repeated name7 must not count.
  ASSERT_EQ(back.size(), static_cast<std::size_t>(kNames) + 1);
  EXPECT_EQ(skipped, 0);
  for (int i : {0, 1, 7, kNames - 1}) {
    EXPECT_EQ(back[static_cast<std::size_t>(i)].name, "name" + std::to_string(i));
  }
  EXPECT_EQ(back[7].color, kRed) << "its last colour";
  EXPECT_EQ(back[1].color, (Color{0, 1, 0, 1}));
  EXPECT_EQ(back.back().name, "paint");
  EXPECT_EQ(back.back().color, kRed);
}

}  // namespace
}  // namespace bg
