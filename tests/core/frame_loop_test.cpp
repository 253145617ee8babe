/*
 * Drives Engine::Tick with chosen frame lengths and checks what runs, how often and in what order.
 * Recorder components and a SimHook write into one shared log, which shows how component callbacks
 * interleave with simulation and animation. Small probe components count steps or sample the time
 * from inside a callback instead. Tests that need OnCreate and OnEnable in the log build their
 * objects between BeginBuild and EndBuild, set the log, and then call ActivateTree.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine_internals.h"
#include "platform/engine.h"

namespace bg {
namespace {

// Records every callback it gets, with the frame it came in.
class Recorder : public Component {
 public:
  std::vector<std::string>* log = nullptr;
  void Note(const char* what) {
    if (log) log->push_back(object().name() + "." + what);
  }
  void OnCreate() override { Note("create"); }
  void OnEnable() override { Note("enable"); }
  void OnStart() override { Note("start"); }
  void OnPhysicsStep() override { Note("step"); }
  void OnFrame() override { Note("frame"); }
  void OnAfterFrame() override { Note("after"); }
  void OnGui() override { Note("gui"); }
  void OnDisable() override { Note("disable"); }
  void OnDestroy() override { Note("destroy"); }
};

// Stands in for the subsystems that the loop calls between component phases. Unlike Recorder it
// does not check for a null log.
class SimHook : public EngineHook {
 public:
  std::vector<std::string>* log = nullptr;
  void Simulate(float) override { log->push_back("simulate"); }
  void DeliverStepEvents() override { log->push_back("events"); }
  void Animate(float) override { log->push_back("animate"); }
};

struct LoopFixture : ::testing::Test {
  // Declared before the engine: its destructor still calls them while unloading the scene.
  std::vector<std::string> log;
  SimHook hook;
  Engine engine;
  void SetUp() override {
    EngineInternals::Of(engine).NewEmptyScene("Test");
    // Has to come before AddHook and the first Tick, because the hook writes through this pointer
    // unconditionally.
    hook.log = &log;
    EngineInternals::Of(engine).AddHook(&hook);
  }
  // The returned recorder has no log yet. Outside a build its OnCreate and OnEnable have already
  // gone by unrecorded when the caller sets one.
  Recorder* Make(const char* name, Object* parent = nullptr) {
    Object* o = engine.scene().CreateObject(name, parent);
    auto* r = o->AddComponent<Recorder>();
    // Components added outside a build get OnCreate/OnEnable at once; give them a log first.
    return r;
  }
};

TEST_F(LoopFixture, OneFrameRunsThePhasesInOrder) {
  // Inside the build the callbacks are held back until ActivateTree, which leaves time to set the
  // log before OnCreate.
  EngineInternals::Of(engine).BeginBuild();
  Recorder* r = Make("A");
  r->log = &log;
  EngineInternals::Of(engine).EndBuild();
  EngineInternals::Of(engine).ActivateTree(r->object());
  // The frame is as long as the default physics step, so exactly one step runs.
  engine.Tick(0.02f);
  std::vector<std::string> expected = {"A.create", "A.enable", "A.start", "A.step",
                                       "simulate", "events",   "A.frame", "animate",
                                       "A.after",  "A.gui",    "A.gui"};
  EXPECT_EQ(log, expected);
}

// Each frame adds its time to what is left over, and a step runs for each full 0.02 s. Sixty
// frames of 1/60 s make one second and so 50 steps, though single frames get none or one.
TEST_F(LoopFixture, PhysicsStepsPerFrameFollowTheAccumulator) {
  struct Case {
    float frame;
    int frames;
    int expectedSteps;
  };
  const Case cases[] = {
      {1.0f / 60, 60, 50},    // 60 Hz frames over 50 Hz physics
      {1.0f / 30, 30, 50},    // two steps in some frames
      {1.0f / 144, 144, 50},  // most frames have none
      {0.02f, 10, 10},        // one each
      {1.0f, 3, 3 * 16},      // a stall is clamped to 0.333 s
  };
  for (const Case& c : cases) {
    // A new engine per case starts with no leftover time from the case before.
    Engine e;
    EngineInternals::Of(e).NewEmptyScene();
    struct Counter : Component {
      int steps = 0;
      void OnPhysicsStep() override { ++steps; }
    };
    auto* counter = e.scene().CreateObject("C")->AddComponent<Counter>();
    for (int i = 0; i < c.frames; ++i)
      e.Tick(c.frame);
    // Rounding and leftovers can shift the total by one. Three frames of 0.333 s hold 49.95 steps,
    // so 49 may run where the table says 3 * 16 = 48.
    EXPECT_NEAR(counter->steps, c.expectedSteps, 1) << "frame " << c.frame;
  }
}

// deltaTime depends on who asks: the fixed step in OnPhysicsStep, the scaled frame time in
// OnFrame. At half speed the ten frames add up to about 0.083 s of game time, enough for four
// steps.
TEST_F(LoopFixture, TimeInsideAStepIsTheFixedStep) {
  struct Probe : Component {
    float stepDt = 0, frameDt = 0;
    void OnPhysicsStep() override { stepDt = engine().time().deltaTime(); }
    void OnFrame() override { frameDt = engine().time().deltaTime(); }
  };
  auto* p = engine.scene().CreateObject("P")->AddComponent<Probe>();
  engine.time().setTimeScale(0.5f);
  for (int i = 0; i < 10; ++i)
    engine.Tick(1.0f / 60);
  EXPECT_FLOAT_EQ(p->stepDt, 0.02f);
  EXPECT_FLOAT_EQ(p->frameDt, 0.5f / 60);
  EXPECT_FLOAT_EQ(engine.time().unscaledDeltaTime(), 1.0f / 60);
  EXPECT_EQ(engine.time().frameCount(), 10);
}

TEST_F(LoopFixture, DisabledComponentsGetNoFrameOrStepCallbacks) {
  Recorder* r = Make("A");
  r->log = &log;
  engine.Tick(0.02f);
  // Drops the first frame, including OnStart. That it does not reappear after the re-enabling
  // below shows that OnStart runs once.
  log.clear();
  r->SetEnabled(false);
  engine.Tick(0.02f);
  r->SetEnabled(true);
  engine.Tick(0.02f);
  // The hook entries go on in the frame where the component is disabled; only its own callbacks
  // stop.
  std::vector<std::string> expected = {"A.disable", "simulate", "events", "animate", "A.enable",
                                       "A.step",    "simulate", "events", "A.frame", "animate",
                                       "A.after",   "A.gui",    "A.gui"};
  EXPECT_EQ(log, expected);
}

TEST_F(LoopFixture, DeactivatingAParentDisablesChildrenAndReactivationEnablesThem) {
  EngineInternals::Of(engine).BeginBuild();
  Object* parent = engine.scene().CreateObject("P");
  Recorder* child = Make("C", parent);
  child->log = &log;
  // Set within the build, so that the tree is already inactive when ActivateTree reaches it.
  parent->SetActive(false);
  EngineInternals::Of(engine).EndBuild();
  EngineInternals::Of(engine).ActivateTree(*parent);
  EXPECT_TRUE(log.empty()) << "an inactive tree gets no OnCreate";
  EXPECT_FALSE(child->object().activeInHierarchy());
  EXPECT_TRUE(child->object().activeSelf());

  // The first activation brings the postponed OnCreate together with OnEnable. Switching the
  // parent off again only disables the child.
  parent->SetActive(true);
  EXPECT_TRUE(child->object().activeInHierarchy());
  parent->SetActive(false);
  std::vector<std::string> expected = {"C.create", "C.enable", "C.disable"};
  EXPECT_EQ(log, expected);
}

// Destroy only marks the object during the phase. It still reports itself alive right after the
// call, and by the end of the Tick it and everything below it are gone.
TEST_F(LoopFixture, DestroyTakesEffectAtTheEndOfThePhase) {
  struct Killer : Component {
    Object* victim = nullptr;
    bool victimAliveDuringFrame = false;
    void OnFrame() override {
      engine().Destroy(victim);
      victimAliveDuringFrame = victim->alive();
    }
  };
  EngineInternals::Of(engine).BeginBuild();
  Object* victim = engine.scene().CreateObject("V");
  Recorder* r = victim->AddComponent<Recorder>();
  r->log = &log;
  Recorder* grandchild = Make("G", engine.scene().CreateObject("Child", victim));
  grandchild->log = &log;
  auto* killer = engine.scene().CreateObject("K")->AddComponent<Killer>();
  killer->victim = victim;
  EngineInternals::Of(engine).EndBuild();
  // Walks a copy of the root list, so that nothing that activation does to the list can disturb
  // the loop.
  for (Object* root : std::vector<Object*>(engine.scene().roots()))
    EngineInternals::Of(engine).ActivateTree(*root);
  engine.Tick(1.0f / 60);

  EXPECT_TRUE(killer->victimAliveDuringFrame);
  // The object can still be asked after its destruction; the pointer stays readable while the
  // engine lives.
  EXPECT_FALSE(victim->alive());
  EXPECT_FALSE(victim->Find("Child")) << "destroyed children are gone from lookups";
  EXPECT_EQ(engine.scene().FindByName("V"), nullptr);
  // The grandchild goes before its parent; each disables before it is destroyed.
  auto pos = [&](const std::string& s) {
    return std::find(log.begin(), log.end(), s) - log.begin();
  };
  EXPECT_LT(pos("G.disable"), pos("G.destroy"));
  EXPECT_LT(pos("G.destroy"), pos("V.destroy"));
  EXPECT_EQ(std::count(log.begin(), log.end(), "V.frame"), 1) << "it still ran in its frame";
}

}  // namespace
}  // namespace bg

namespace bg {
namespace {

// When a frame wants more steps than the cap allows, game time advances only as far as the steps
// that ran. Without that, physics would fall further behind with each frame. At a time scale of
// 100, a 1/60 s frame wants 1.667 / 0.02 = 83 steps, gets the cap, and its deltaTime shrinks to
// match.
TEST(StepCapTest, AFrameRunsAtMostTheCapOfStepsAndGameTimeSlowsToMatch) {
  struct Case {
    float fixedDt, frame, timeScale;
    int expectedSteps;  // per frame
  };
  constexpr int kCap = Time::kMaxStepsPerFrame;
  const Case cases[] = {
      {1e-30f, 1.0f / 60, 1, kCap},   // once a hang: 10^28 steps per frame
      {0.001f, 0.1f, 1, kCap},        // 100 wanted
      {0.02f, 1.0f / 60, 100, kCap},  // 83 wanted at a huge time scale
      {0.02f, 1.0f, 1, 16},           // a stall: clamped to 0.333 s, under the cap
      {0.005f, 0.3f, 1, 60},          // just under the cap: untouched
  };
  for (const Case& c : cases) {
    Engine e;
    EngineInternals::Of(e).NewEmptyScene();
    struct Probe : Component {
      int steps = 0;
      double stepTime = 0, frameTime = 0;
      void OnPhysicsStep() override {
        ++steps;
        // Overwritten by each step, so OnFrame can be compared with the game time of the last one.
        stepTime = engine().time().time();
      }
      void OnFrame() override { frameTime = engine().time().time(); }
    };
    auto* probe = e.scene().CreateObject("P")->AddComponent<Probe>();
    e.time().setFixedDeltaTime(c.fixedDt);
    e.time().setTimeScale(c.timeScale);
    for (int frame = 1; frame <= 3; ++frame) {
      // Counted afresh for each frame: the cap is per frame, and steps dropped in one frame must
      // not pile up into the next.
      probe->steps = 0;
      e.Tick(c.frame);
      EXPECT_NEAR(probe->steps, c.expectedSteps, 1) << "fixed " << c.fixedDt << " frame " << frame;
      // The factor leaves room for float rounding only.
      EXPECT_LE(e.time().deltaTime(), kCap * c.fixedDt * 1.0001) << "fixed " << c.fixedDt;
      // The time not yet covered by a step is less than one step, so the two clocks may differ by
      // that much.
      EXPECT_NEAR(probe->frameTime, probe->stepTime, c.fixedDt)
          << "physics keeps up with game time";
    }
    // The step cap slows game time alone. Unscaled time still follows the frame length after the
    // stall limit, so three one-second frames count as about 1 s.
    const float unscaled = std::min(c.frame, Time::kMaxFrameDuration);
    EXPECT_FLOAT_EQ(e.time().unscaledTime(), 3 * unscaled) << "real time is never dropped";
  }
}

}  // namespace
}  // namespace bg
