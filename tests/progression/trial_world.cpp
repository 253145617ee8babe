/*
 * Sets up the course scene and moves its bicycle by writing positions, one frame of 0.02 s per
 * step, so that a test's times follow from distance and speed alone. The constructor and the
 * restart take the same path: load the ground, build the objects, then run a frame in which the
 * components start. Each build replaces the public pointers, so a pointer a test copied before a
 * restart must be read again.
 */
#include "trial_world.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/type_registry.h"
#include "bicycle/bicycle_controller.h"
#include "game_flow/bicycle_reset.h"
#include "game_flow/dinheiro_carteira.h"
#include "game_flow/enter.h"
#include "platform/physics.h"
#include "progression/challenge_table.h"
#include "progression/challenges.h"
#include "progression/ghost_rider.h"
#include "progression/time_trial.h"
#include "progression/trial_gate.h"
#include "rider/bicycle_status.h"

namespace bg::test {

namespace {
constexpr float kStep = 0.02f;  // one physics step per frame
// The box is 1 m thick and centred at y = -0.5, which puts its top at y = 0. Along z it reaches
// from -150 to 250.
constexpr const char* kGround = R"({"objects": [
  {"name": "Ground", "position": [0, -0.5, 50],
   "components": [{"type": "BoxCollider", "size": [400, 1, 400]}]}]})";
}  // namespace

// Needs at least one gate, because the restart place is measured from the first.
TrialWorld::TrialWorld(std::vector<float> gateZs) : gateZs_(std::move(gateZs)) {
  RegisterAllTypes();
  StartRide(kGround);
  Build();
  FrameOf(kStep);  // the starts
}

void TrialWorld::RestartGame() {
  Restart();
  StartRide(kGround);
  Build();
  FrameOf(kStep);
}

// Must run after the ride scene is loaded and before the next frame, so that the trial has its
// gates, ghost and start place when it starts.
void TrialWorld::Build() {
  Scene& scene = engine.scene();
  wallet = scene.CreateObject("Wallet")->AddComponent<DinheiroCarteira>();
  bike = scene.CreateObject("Bike");
  bike->setTag(std::string(Enter::kBikeTag));
  bike->setPosition({0, 0.33f, 0});
  controller = bike->AddComponent<BicycleController>();
  status = bike->AddComponent<BicycleStatus>();
  reset = bike->AddComponent<BicycleReset>();
  Object* course = scene.CreateObject("Course");
  startPlace = scene.CreateObject("StartPlace", course);
  startPlace->setPosition({0, 0.33f, gateZs_.front() - 5});
  // The old entries belong to the scene before a restart.
  gates.clear();
  for (std::size_t i = 0; i < gateZs_.size(); ++i) {
    Object* g = scene.CreateObject("Gate" + std::to_string(i), course);
    g->setPosition({0, 0, gateZs_[i]});
    gates.push_back(g->AddComponent<TrialGate>());
  }
  ghost = scene.CreateObject("Ghost")->AddComponent<GhostRider>();
  trial = course->AddComponent<TimeTrial>();
  trial->course = "test";
  trial->gates = gates;
  trial->startPlace = startPlace;
  trial->ghost = ghost;
}

Challenges* TrialWorld::AddChallenges(std::vector<ChallengeDef> challenges) {
  auto table = std::make_unique<ChallengeTable>();
  table->setName("TestChallenges");
  table->challenges = std::move(challenges);
  // The scene takes ownership of the table in the next statement and leaves the unique_ptr null,
  // so the plain pointer is taken first.
  ChallengeTable* kept = table.get();
  engine.scene().AddAsset(std::move(table));
  auto* c = engine.scene().CreateObject("Challenges")->AddComponent<Challenges>();
  c->table = kept;
  c->timeTrial = trial;
  FrameOf(kStep);  // its start
  return c;
}

// The speed must be above zero. 40 m at 10 m/s is 0.2 m a frame, so 200 frames; a ride of no
// length still runs one.
void TrialWorld::RideTo(Vec3 to, float speed) {
  const Vec3 from = bike->position();
  const float length = Distance(from, to);
  // Rounded, not raised: a float distance a hair over a whole number of steps is that number.
  const int steps = std::max(1, static_cast<int>(std::lround(length / (speed * kStep))));
  for (int i = 1; i <= steps; ++i) {
    // Measured from the fixed start each time, so rounding does not add up and the last step lands
    // on the target.
    bike->setPosition(Lerp(from, to, static_cast<float>(i) / static_cast<float>(steps)));
    FrameOf(kStep);
  }
}

// Part of a step takes a whole frame: 0.05 s runs three.
void TrialWorld::Wait(float seconds) {
  for (float t = 0; t < seconds; t += kStep)
    FrameOf(kStep);
}

void TrialWorld::Place(Vec3 at) {
  bike->setPosition(at);
  FrameOf(kStep);
}

}  // namespace bg::test
