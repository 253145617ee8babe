/*
 * Checks the order in which the engine calls components within one phase. Noter subclasses
 * registered with orders -100, 0 and 50 append "name.phase" to a log shared through the fixture, a
 * test calls Tick, and Only picks one phase out of the log for comparison. The tests go from a
 * fixed set of components, through re-enabling between frames and enabling in the middle of a
 * phase, to a long run of toggles that must not allocate.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine_internals.h"
#include "platform/engine.h"
#include "support/allocation_counter.h"

namespace bg {
namespace {

using Log = std::vector<std::string>;

// Notes every per-frame callback as "name.phase".
class Noter : public Component {
 public:
  // Stays null until Make or a test sets it; callbacks before that leave no trace.
  Log* log = nullptr;
  void Note(const char* phase) {
    if (log) log->push_back(object().name() + "." + phase);
  }
  void OnPhysicsStep() override { Note("step"); }
  void OnFrame() override { Note("frame"); }
  void OnAfterFrame() override { Note("after"); }
  void OnGui() override { Note("gui"); }
};
// The three subclasses add no behaviour. They are separate types because the execution order
// belongs to the registered type, not to the instance.
struct EarlyNoter : Noter {
  static void Describe(Fields<EarlyNoter>&) {}
};
struct LateNoter : Noter {
  static void Describe(Fields<LateNoter>&) {}
};
struct PlainNoter : Noter {
  static void Describe(Fields<PlainNoter>&) {}
};

// Registered once for the whole program, as the game registers its types at start.
void RegisterOrderTypes() {
  // SetUp calls this before each test, but a static local is initialized once per process, so the
  // registrations are not repeated.
  static const bool once = [] {
    ComponentRegistry& r = ComponentRegistry::Get();
    r.Add<EarlyNoter>("OrderTestEarly", -100);
    r.Add<LateNoter>("OrderTestLate", 50);
    r.Add<PlainNoter>("OrderTestPlain");
    return true;
  }();
  (void)once;
}

struct OrderFixture : ::testing::Test {
  Log log;
  // Declared after the log and therefore destroyed before it, as the components hold pointers to
  // the log.
  Engine engine;
  void SetUp() override {
    RegisterOrderTypes();
    EngineInternals::Of(engine).NewEmptyScene("Order");
  }
  template <class T>
  T* Make(const char* name) {
    auto* c = engine.scene().CreateObject(name)->AddComponent<T>();
    c->log = &log;
    return c;
  }
  // Keeps the call order. The dot in the suffix makes the whole phase name count.
  Log Only(const std::string& phase) const {
    Log out;
    for (const std::string& s : log)
      if (s.ends_with("." + phase)) out.push_back(s);
    return out;
  }
};

// Objects are created as L, A, E, B, U, so creation order alone would fail. The orders 50, 0,
// -100, 0, 0 give E, A, B, U, L.
TEST_F(OrderFixture, LowerOrderRunsFirstInEveryPhaseAndTiesKeepTheOrderOfEnabling) {
  Make<LateNoter>("L");
  Make<PlainNoter>("A");
  Make<EarlyNoter>("E");
  Make<PlainNoter>("B");
  Make<Noter>("U");  // unregistered: order 0
  engine.Tick(0.02f);
  for (const char* phase : {"step", "frame", "after"}) {
    const std::string p = phase;
    EXPECT_EQ(Only(p), (Log{"E." + p, "A." + p, "B." + p, "U." + p, "L." + p})) << phase;
  }
  // Five components noted in two GUI passes make 10 entries. Entries 0 to 4 are the first pass, so
  // index 4 is its last component.
  EXPECT_EQ(Only("gui").size(), 10u);
  EXPECT_EQ(Only("gui")[0], "E.gui");
  EXPECT_EQ(Only("gui")[4], "L.gui");
}

TEST_F(OrderFixture, ReEnabledComponentGoesBehindItsEqualsAndStaysAheadOfHigherOrders) {
  PlainNoter* a = Make<PlainNoter>("A");
  Make<PlainNoter>("B");
  Make<LateNoter>("L");
  engine.Tick(0.02f);
  a->SetEnabled(false);
  a->SetEnabled(true);
  log.clear();
  engine.Tick(0.02f);
  EXPECT_EQ(Only("frame"), (Log{"B.frame", "A.frame", "L.frame"}));
}

// Enables an early component from inside the frame phase: it must neither shift the running list
// (which would run this component twice) nor be inserted twice when toggled within the phase.
struct Enabler : Noter {
  Noter* target = nullptr;
  bool toggleTwice = false;
  void OnFrame() override {
    Noter::OnFrame();
    // The counter is still 0 during the first Tick, so the target is switched only in that frame.
    if (engine().time().frameCount() != 0) return;
    target->SetEnabled(true);
    if (!toggleTwice) return;
    // The target is then enabled, disabled and enabled again before the running phase has ended,
    // and must still end up in the list once.
    target->SetEnabled(false);
    target->SetEnabled(true);
  }
};

TEST_F(OrderFixture, ComponentEnabledDuringItsPhaseJoinsAtItsPlaceFromTheNextRun) {
  for (bool toggleTwice : {false, true}) {
    Engine e;
    EngineInternals::Of(e).NewEmptyScene();
    log.clear();
    auto* enabler = e.scene().CreateObject("N")->AddComponent<Enabler>();
    enabler->log = &log;
    enabler->toggleTwice = toggleTwice;
    e.scene().CreateObject("M")->AddComponent<PlainNoter>()->log = &log;
    auto* early = e.scene().CreateObject("E")->AddComponent<EarlyNoter>();
    early->log = &log;
    // Starts the first frame switched off, so that the Enabler is what brings it in.
    early->SetEnabled(false);
    enabler->target = early;
    e.Tick(0.02f);
    // E belongs before N, which is already running, so E has to wait for the next frame, where it
    // comes first.
    EXPECT_EQ(Only("frame"), (Log{"N.frame", "M.frame"})) << "toggled twice: " << toggleTwice;
    log.clear();
    e.Tick(0.02f);
    EXPECT_EQ(Only("frame"), (Log{"E.frame", "N.frame", "M.frame"}))
        << "toggled twice: " << toggleTwice;
  }
}

TEST_F(OrderFixture, TogglingComponentsInASteadyGameAllocatesNothing) {
  std::vector<Noter*> all;
  for (int i = 0; i < 20; ++i) {
    all.push_back(Make<PlainNoter>("P"));
    all.push_back(Make<EarlyNoter>("E"));
    all.push_back(Make<LateNoter>("L"));
  }
  // A frame with one physics step logs at most 60 * 5 = 300 notes, so the log itself never has to
  // grow while allocations are counted.
  log.reserve(1000);
  auto frame = [&](int i) {
    log.clear();
    // 7 and 60 share no factor, so both indices visit all 60 components in 60 frames. Frame 2
    // disables number 2 and enables number 14; in frame 10 both indices are 10, which toggles one
    // component off and on.
    all[i % all.size()]->SetEnabled(false);
    all[(i * 7) % all.size()]->SetEnabled(true);
    engine.Tick(0.02f);
  };
  // One full cycle of the pattern lets the engine's lists reach their working size before counting
  // starts.
  for (int i = 0; i < 60; ++i)
    frame(i);
  test::AllocationCounter::Start();
  for (int i = 60; i < 240; ++i)
    frame(i);
  EXPECT_EQ(test::AllocationCounter::Stop(), 0);
}

}  // namespace
}  // namespace bg
