// The game as a player gets it: installed into a prefix by the build's install rules, started from
// some other folder, finding its content through its own location only.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stb_image.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "run_game.h"

// POSIX leaves this declaration to the program. It is handed to the spawned tools so that they run
// in the test's own environment.
extern char** environ;

namespace bg::testing {
namespace {

namespace fs = std::filesystem;

// An exitCode of -1 means the tool never started, for instance because it isn't on PATH.
struct Command {
  int exitCode = -1;
  std::string output;
};

// Runs a tool found on PATH with its output (stdout and stderr) collected.
Command RunTool(std::vector<std::string> argv, const std::string& outputFile) {
  // The spawn call wants writable char pointers ended by a null. They point into argv, which was
  // taken by value and outlives the call.
  std::vector<char*> args;
  for (std::string& a : argv)
    args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  // Must follow the opening of descriptor 1, since actions run in the order added. Sharing one
  // open file gives both streams one write position, so neither overwrites the other.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  Command result;
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A tool killed by a signal is reported as a shell would, so signal 11 gives 139 and can't
    // pass for success.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  // Read only after waitpid, when the tool has finished writing.
  std::ifstream in(outputFile);
  std::stringstream text;
  text << in.rdbuf();
  result.output = text.str();
  return result;
}

struct Png {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  static Png Load(const std::string& path) {
    Png png;
    int channels = 0;
    // The 4 asks for RGBA whatever channels the file has, so the pixel arithmetic elsewhere can
    // count on four bytes. A file that can't be read gives null and leaves rgba empty.
    unsigned char* data = stbi_load(path.c_str(), &png.width, &png.height, &channels, 4);
    if (data) png.rgba.assign(data, data + static_cast<std::size_t>(png.width) * png.height * 4);
    stbi_image_free(data);
    return png;
  }
  // Distinct colours in a coarse grid of samples: a drawn scene has many, a blank frame one.
  int SampledColours() const {
    std::vector<unsigned> seen;
    // A 1280 x 720 image is stepped by 80 and 45, which makes 16 x 16 samples. The lower limit of
    // 1 keeps the loop moving for images under 16 pixels.
    for (int y = 0; y < height; y += std::max(1, height / 16)) {
      for (int x = 0; x < width; x += std::max(1, width / 16)) {
        const unsigned char* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        // Keeps the top five bits of each channel and ignores alpha, so values 0 to 7 count as one
        // shade and faint differences don't raise the count.
        const unsigned c = (p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3);
        if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
      }
    }
    return static_cast<int>(seen.size());
  }
};

// The installation is made anew for each test, so one may rename or copy from its prefix without
// upsetting the next.
class Installed : public ::testing::Test {
 protected:
  void SetUp() override {
    prefix_ = g_.Path("prefix");
    const Command install =
        RunTool({BG_CMAKE_COMMAND, "--install", BG_BINARY_DIR, "--prefix", prefix_},
                g_.Path("install.log"));
    ASSERT_EQ(install.exitCode, 0) << install.output;
    fs::create_directories(g_.Path("elsewhere"));
  }
  // Returns the screenshot's path even when the run fails. The check is an EXPECT because ASSERT
  // can't be used in a function that returns a value.
  std::string Shoot(const std::string& program, const std::string& name) {
    const RunResult run =
        g_.RunProgram(program, g_.Path("elsewhere"),
                      {"--headless", "--frames", "3", "--screenshot", g_.Path(name) + "@0.03"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return g_.Path(name);
  }

  GameRunner g_;
  std::string prefix_;
};

TEST_F(Installed, TheProgramRunsFromAnotherFolderAndStillAfterTheInstallationMoves) {
  const Png shot = Png::Load(Shoot(prefix_ + "/bin/bikegame", "installed.png"));
  EXPECT_EQ(shot.width, 1280);
  EXPECT_EQ(shot.height, 720);
  EXPECT_GT(shot.SampledColours(), 20) << "the menu scene is drawn, not an empty frame";

  // The old path no longer exists after this, so a program relying on the prefix given at install
  // time would find no content.
  fs::rename(prefix_, g_.Path("moved"));
  const Png moved = Png::Load(Shoot(g_.Path("moved/bin/bikegame"), "moved.png"));
  EXPECT_EQ(moved.rgba, shot.rgba) << "the same menu from the moved installation";
}

TEST_F(Installed, ItHoldsTheContentTheDesktopEntryTheMetainfoAndEveryIcon) {
  const std::string share = prefix_ + "/share/";
  for (const char* file : {"bikegame/scenes/build_index.json", "bikegame/scenes/Ride.json",
                           "bikegame/templates/bicycle_base.json", "bikegame/sounds/bell.wav",
                           "applications/bikegame.desktop", "metainfo/" BG_APP_ID ".metainfo.xml"})
    EXPECT_TRUE(fs::is_regular_file(share + file)) << file;
  EXPECT_FALSE(fs::exists(share + "bikegame/sounds/make_sounds.py")) << "tools stay in the source";
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    const Png icon = Png::Load(share + "icons/hicolor/" + name + "/apps/bikegame.png");
    EXPECT_EQ(icon.width, size) << name;
    EXPECT_EQ(icon.height, size) << name;
    // An icon that failed to load has already failed the size checks; indexing its empty pixels
    // would crash the test instead of going on to the next size.
    if (icon.rgba.empty()) continue;
    EXPECT_EQ(icon.rgba[3], 0) << name << ": the corners are cut away";
    // Byte offset of the middle pixel: for size 16 it is (8 * 16 + 8) * 4 = 544, with its alpha at
    // 547.
    const std::size_t centre = (static_cast<std::size_t>(size / 2) * size + size / 2) * 4;
    EXPECT_EQ(icon.rgba[centre + 3], 255) << name;
  }
  EXPECT_GT(Png::Load(share + "icons/hicolor/256x256/apps/bikegame.png").SampledColours(), 20)
      << "a picture of the bicycle, not a flat square";
}

TEST_F(Installed, TheDesktopEntryAndTheMetainfoPassTheirValidators) {
  const std::string share = prefix_ + "/share/";
  const Command desktop =
      RunTool({"desktop-file-validate", share + "applications/bikegame.desktop"}, g_.Path("d.log"));
  EXPECT_EQ(desktop.exitCode, 0) << desktop.output;
  // A validator can print warnings and still exit with 0, so the output is checked as well as the
  // code.
  EXPECT_EQ(desktop.output, "") << "no warnings either";
  // --no-net: the screenshots' addresses are where the game's page publishes them, not here.
  const Command metainfo = RunTool({"appstreamcli", "validate", "--no-net", "--pedantic",
                                    share + "metainfo/" BG_APP_ID ".metainfo.xml"},
                                   g_.Path("m.log"));
  EXPECT_EQ(metainfo.exitCode, 0) << metainfo.output;
}

// A program copied without its content has nothing to run; it says where it looked, in one line.
TEST_F(Installed, AProgramWithoutItsContentSaysWhereItLookedAndStops) {
  fs::create_directories(g_.Path("lonely/bin"));
  // Only the executable is copied, so the share folder expected beside bin is absent and the
  // message must name that path.
  fs::copy_file(prefix_ + "/bin/bikegame", g_.Path("lonely/bin/bikegame"));
  const RunResult run = g_.RunProgram(g_.Path("lonely/bin/bikegame"), g_.Path("elsewhere"),
                                      {"--headless", "--frames", "3"});
  EXPECT_EQ(run.exitCode, 2) << run.output;
  EXPECT_EQ(LineCount(run.output), 1) << run.output;
  for (const std::string& part : {g_.Path("lonely/share/bikegame"), g_.Path("lonely/bin/content"),
                                  std::string("--content DIR")})
    EXPECT_NE(run.output.find(part), std::string::npos) << part << " in " << run.output;

  // The same lone copy runs once it is told where the content is, which shows that nothing else
  // was lacking.
  const RunResult given =
      g_.RunProgram(g_.Path("lonely/bin/bikegame"), g_.Path("elsewhere"),
                    {"--headless", "--frames", "3", "--content", prefix_ + "/share/bikegame"});
  EXPECT_EQ(given.exitCode, 0) << given.output;
}

}  // namespace
}  // namespace bg::testing
