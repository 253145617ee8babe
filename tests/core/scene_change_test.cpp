/*
 * Checks when a requested scene replaces the running one and what becomes of the old scene's
 * components and routines. The scenes are JSON files written into a temporary folder, from which a
 * JsonSceneSource feeds a real Engine. A witness component in the scenes asks for the next one and
 * keeps its counts in static members, since they must outlive the scene. A test writes its files,
 * loads the first scene at once through Start, steps frames with Tick and then compares the counts
 * and the scene's name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/engine_internals.h"
#include "engine/scene_io/json_scene_source.h"
#include "platform/engine.h"
#include "support/temp_folder.h"

namespace bg {
namespace {

// Counts what happens to the scene it sits in; its routine marks the frame it resumes in.
class SceneWitness : public Component {
 public:
  std::string next;  // a scene to ask for in its first frame; "" asks for none
  // Moves the request from the first frame to OnCreate, so that it is made while the load of its
  // own scene is still running.
  bool loadOnCreate = false;

  static inline int destroyed = 0;
  static inline int routineResumes = 0;
  // Created minus destroyed: 1 after a change of scene means that the new witness exists and the
  // old one is gone.
  static inline int live = 0;

  static void Describe(Fields<SceneWitness>& f) {
    f("next", &SceneWitness::next)("loadOnCreate", &SceneWitness::loadOnCreate);
  }
  void OnCreate() override {
    ++live;
    if (loadOnCreate && !next.empty()) engine().LoadScene(next);
  }
  void OnStart() override { StartRoutine(Linger()); }
  void OnFrame() override {
    if (!asked && !next.empty() && !loadOnCreate) {
      asked = true;
      engine().LoadScene(next);
      // Read after the request: a LoadScene that swapped scenes on the spot would leave the new
      // scene's name here.
      sceneAtRequest = engine().scene().name();
    }
  }
  void OnDestroy() override {
    ++destroyed;
    --live;
  }
  // Class-wide, so that it outlives the scene that asked.
  static inline std::string sceneAtRequest;

 private:
  // Keeps a witness to one request. After a failed load the scene lives on, and without this it
  // would ask again in each frame and renew the error.
  bool asked = false;
  Routine Linger() {
    co_await WaitSeconds{0.1f};
    ++routineResumes;
  }
};

struct SceneChangeFixture : ::testing::Test {
  test::TempFolder folder;
  // Built from the folder's path, so folder must be declared first. The engine comes last and is
  // therefore destroyed while its source still exists.
  JsonSceneSource source{folder.path()};
  Engine engine;

  SceneChangeFixture() {
    // A fixture is constructed for each test, but the registry is shared by the process; the
    // static makes the registration run once.
    static const bool registered = [] {
      ComponentRegistry::Get().Add<SceneWitness>("SceneWitness");
      return true;
    }();
    (void)registered;
    // An ofstream creates no folders, so without this the scene files would silently not be
    // written.
    std::filesystem::create_directories(folder / "scenes");
    EngineInternals::Of(engine).setSceneSource(&source);
    SceneWitness::destroyed = SceneWitness::routineResumes = SceneWitness::live = 0;
    SceneWitness::sceneAtRequest.clear();
  }
  void Write(const std::string& relative, const std::string& text) {
    std::ofstream(folder / relative) << text;
  }
  // A scene of one object carrying a witness with those fields.
  void WriteScene(const std::string& name, const std::string& witnessFields = "") {
    Write("scenes/" + name + ".json",
          R"({"objects": [{"name": ")" + name + R"(Root", "components": [{"type": "SceneWitness")" +
              (witnessFields.empty() ? "" : ", " + witnessFields) + "}]}]}");
  }
  void Start(const std::string& name) {
    std::string error;
    // A failed ASSERT returns from Start only; the calling test goes on.
    ASSERT_TRUE(EngineInternals::Of(engine).LoadSceneNow(name, error)) << error;
  }
};

TEST_F(SceneChangeFixture, LoadHappensAtTheEndOfTheFrameAndTheOldSceneDiesWithItsRoutines) {
  WriteScene("First", R"("next": "Second")");
  WriteScene("Second");
  Start("First");
  engine.Tick(0.02f);
  EXPECT_EQ(SceneWitness::sceneAtRequest, "First") << "the request waits for the end of the frame";
  EXPECT_EQ(engine.scene().name(), "Second");
  EXPECT_EQ(SceneWitness::destroyed, 1);
  EXPECT_EQ(SceneWitness::live, 1);
  // Each scene's witness started a 0.1 s routine; only the new scene's may ever resume.
  for (int i = 0; i < 20; ++i)
    engine.Tick(0.02f);
  // Twenty more frames are 0.4 s, well past the 0.1 s wait. Had the first scene's routine
  // survived, the count would be 2.
  EXPECT_EQ(SceneWitness::routineResumes, 1);
  EXPECT_EQ(EngineInternals::Of(engine).routineCount(), 0u);
}

TEST_F(SceneChangeFixture, LoadByBuildIndexNamesTheSceneAndItsIndex) {
  Write("scenes/build_index.json", R"(["Menu", "Ride"])");
  // A request made of digits is a position in the list above: "0" is Menu, "1" is Ride.
  WriteScene("Menu", R"("next": "1")");
  WriteScene("Ride");
  Start("0");
  EXPECT_EQ(engine.scene().name(), "Menu");
  EXPECT_EQ(engine.scene().buildIndex(), 0);
  engine.Tick(0.02f);
  EXPECT_EQ(engine.scene().name(), "Ride");
  EXPECT_EQ(engine.scene().buildIndex(), 1);
  EXPECT_NE(engine.scene().FindByName("RideRoot"), nullptr);
}

TEST_F(SceneChangeFixture, FailingLoadKeepsTheCurrentSceneAndReportsItsErrorOnce) {
  Write("scenes/build_index.json", R"(["Menu"])");
  struct Case {
    const char* request;
    const char* errorMentions;
  };
  const Case cases[] = {
      {"Missing", "Missing.json"},
      {"7", "build index 7"},
      {"Broken", "Broken.json"},
  };
  Write("scenes/Broken.json", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
  for (const Case& c : cases) {
    WriteScene("Here", std::string(R"("next": ")") + c.request + "\"");
    Start("Here");
    // Looked up before the frame, to show that the very same object survives and not a reloaded
    // scene of the same name.
    Object* root = engine.scene().FindByName("HereRoot");
    engine.Tick(0.02f);
    EXPECT_EQ(engine.scene().name(), "Here") << c.request;
    EXPECT_TRUE(root->alive()) << c.request;
    const std::string error = EngineInternals::Of(engine).TakeLoadError();
    EXPECT_NE(error.find(c.errorMentions), std::string::npos) << c.request << ": " << error;
    engine.Tick(0.02f);
    EXPECT_EQ(EngineInternals::Of(engine).TakeLoadError(), "") << "reported once";
  }
}

TEST_F(SceneChangeFixture, LoadAskedForDuringALoadWaitsForTheEndOfTheNextFrame) {
  WriteScene("Loader", R"("next": "Target", "loadOnCreate": true)");
  WriteScene("Target");
  Start("Loader");
  EXPECT_EQ(engine.scene().name(), "Loader") << "never replaced while its OnCreate runs";
  EXPECT_EQ(SceneWitness::live, 1);
  engine.Tick(0.02f);
  EXPECT_EQ(engine.scene().name(), "Target");
  EXPECT_EQ(SceneWitness::live, 1);
}

TEST_F(SceneChangeFixture, BuildIndexZeroIsThereOnlyWhenItNamesAnExistingSceneFile) {
  EXPECT_FALSE(source.Has("0")) << "no build index file";
  Write("scenes/build_index.json", R"(["Menu", "Ride"])");
  EXPECT_FALSE(source.Has("0")) << "Menu.json missing";
  WriteScene("Menu");
  EXPECT_TRUE(source.Has("0"));
  EXPECT_FALSE(source.Has("2"));
  EXPECT_FALSE(source.Has("../Menu"));
  // Valid JSON of the wrong shape counts as having no build index, even though Menu.json exists by
  // now.
  Write("scenes/build_index.json", R"({"not": "a list"})");
  EXPECT_FALSE(source.Has("0"));
}

}  // namespace
}  // namespace bg
