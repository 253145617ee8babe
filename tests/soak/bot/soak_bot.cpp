/*
 * Plays the game from a seeded random source, one timed move at a time. Apply runs the frame: it
 * lifts a pending click, handles a scene change and calls Observe to count outcomes. Until the
 * time in until_ it then calls Continue; after that EndMove lets everything go and Decide weighs
 * the moves that fit what is showing and starts one. The start methods press keys or put fingers
 * down and set until_ through For. Keys and fingers held are listed in keys_ and pointers_, and
 * EndMove can release only what is listed there.
 */
#include "soak/bot/soak_bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/input_script.h"
#include "engine/core/engine_internals.h"
#include "engine/input/input_state.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "rider/bicycle_status.h"

namespace bg::soak {

namespace {

// Apart from the ids the input script and real fingers use.
constexpr int kClickPointer = 2000;
// HoldAt adds the number of fingers already down, so two fingers held together get 2001 and 2002.
constexpr int kFirstHeldPointer = 2001;

// Indexed by int(move), so the order must match the Move enum. A name left out would shift the
// later ones and leave a null pointer at the end.
constexpr const char* kMoveNames[kMoveCount] = {
    "Walk",    "WalkStick",     "MountButton",    "MountReturn",    "Pedal",      "Brake",
    "Steer",   "Hop",           "Wheelie",        "Sprint",         "Look",       "Camera",
    "Reset",   "Crash",         "DismountButton", "DismountReturn", "Pause",      "Resume",
    "Quality", "SoundDropdown", "ShadowDropdown", "Reload",         "BackToMenu", "Browse",
    "Select",  "Reward",        "Shop",           "Paint",          "Play"};

// The picks in StartPaused and StartInMenu have the lengths of these lists, 3 and 6, written into
// them; change both together.
const char* const kQualityButtons[] = {"QualityLow", "QualityMedium", "QualityUltra"};
const char* const kShopButtons[] = {"Skin0", "Skin1",          "Skin2",
                                    "Skin3", "ExchangeButton", "UnlockSkinsButton"};

}  // namespace

const char* MoveName(Move move) {
  return kMoveNames[int(move)];
}

// The hook brings the SceneUnloading calls. The engine must outlive the bot, because the
// destructor goes back to it to remove the hook.
SoakBot::SoakBot(Engine& engine, uint64_t seed, bool touch)
    : engine_(engine), random_(seed), touch_(touch) {
  EngineInternals::Of(engine_).AddHook(this);
}

SoakBot::~SoakBot() {
  EngineInternals::Of(engine_).RemoveHook(this);
}

std::string SoakBot::Summary() const {
  std::string out;
  for (int i = 0; i < kMoveCount; ++i)
    out += std::string(i ? ", " : "") + kMoveNames[i] + " " + std::to_string(moves_[i]);
  out += "; crashes " + std::to_string(outcomes_.crashes) + ", mounts " +
         std::to_string(outcomes_.mounts) + ", dismounts " + std::to_string(outcomes_.dismounts) +
         ", ride scenes " + std::to_string(outcomes_.rideScenes) + ", menu scenes " +
         std::to_string(outcomes_.menuScenes);
  return out;
}

// The scene's objects go: whatever was held on them is let go, and the next frame starts afresh.
void SoakBot::SceneUnloading(Scene&) {
  // Only a flag is set here; the letting go waits for the next Apply, which brings the input and
  // the interface to do it with. The flag starts out true, so the first scene takes the same path.
  sceneChanged_ = true;
}

void SoakBot::Apply(double now, InputState& input, ScriptTarget& ui) {
  // Press, Click, Hold and For work on these three, so they are stored before anything else
  // happens in the frame.
  now_ = now;
  input_ = &input;
  ui_ = &ui;
  // This comes before a new move can start: the next click uses the same pointer id and overwrites
  // clickAt_.
  if (clickUp_) {  // a click is a press and, a frame later, its release
    ui.PointerUp(kClickPointer, clickAt_);
    clickUp_ = false;
  }
  if (sceneChanged_) {
    sceneChanged_ = false;
    EndMove();
    if (!firstScene_) {
      if (engine_.scene().name() == "Menu") ++outcomes_.menuScenes;
      if (engine_.scene().name() == "Ride") ++outcomes_.rideScenes;
    }
    firstScene_ = false;
    // Makes Observe take the new scene's state as its starting point. Without it, leaving a ride
    // for the menu would drop the riding count from 2 to 0 and pass for a dismount.
    fresh_ = true;
    until_ = now + 0.5;  // let the scene settle
  }
  // Observed on every frame, also in the middle of a move, so that a short fall between two
  // decisions is still counted.
  Observe();
  if (now_ < until_) {
    Continue();
    return;
  }
  EndMove();
  Decide();
}

// Mounting shows twice: the riding set of the interface comes on, and the rider's own flag (Return
// beside the bicycle sets only the latter). Each step up is a mount, each step down a dismount.
void SoakBot::Observe() {
  const BicycleStatus* status = ActiveBicycle();
  // Gives 0, 1 or 2. When both signs come on in one frame, 0 to 2 adds one mount; when they come
  // on in different frames, 0 to 1 and 1 to 2 add two.
  const int riding = int(Shows("DismountButton")) + int(status && status->onBike);
  const bool dislodged = status && status->dislodged;
  if (!fresh_) {
    if (riding > wasRiding_) ++outcomes_.mounts;
    if (riding < wasRiding_) ++outcomes_.dismounts;
    // Only the change to dislodged counts, so a rider lying there for many frames is one crash.
    if (dislodged && !wasDislodged_) ++outcomes_.crashes;
  }
  fresh_ = false;
  wasRiding_ = riding;
  wasDislodged_ = dislodged;
}

// Returns the first enabled status on an active object, or null where there is none, as callers
// must expect.
BicycleStatus* SoakBot::ActiveBicycle() const {
  BicycleStatus* found = nullptr;
  engine_.scene().ForEachObject([&](Object& o) {
    if (found || !o.alive() || !o.activeInHierarchy()) return;
    if (auto* s = o.GetComponent<BicycleStatus>(); s && s->isActiveAndEnabled()) found = s;
  });
  return found;
}

void SoakBot::EndMove() {
  ReleaseKeys();
  ReleasePointers();
  // Has to follow ReleaseKeys: pressed earlier, the key would be let go again in the same frame
  // and the tap lost.
  if (tapAtEnd_ != Key::Unknown) {
    Press(tapAtEnd_);  // released when the next move ends
    tapAtEnd_ = Key::Unknown;
  }
  crashing_ = looking_ = false;
}

// A move given to OpenWith stays pending until it is among the choices, then runs once ahead of
// the random pick. Setting first_ to kCount ends this, as no choice carries that value.
void SoakBot::Decide() {
  const std::vector<Choice> choices = Choices();
  for (const Choice& c : choices) {
    if (c.move != first_) continue;
    first_ = Move::kCount;
    Start(c.move);
    return;
  }
  if (choices.empty()) {
    For(0.25);  // nothing to do here yet (a loading panel, an ad)
    return;
  }
  Start(Pick(choices));
}

// Draws a move in proportion to its weight; the list must not be empty. With the pause panel's
// weights 2, 1, 1, 3, 1.2 and 1.4 the total is 9.6. A draw of 3.5 passes the first two, leaving
// 1.5 and then 0.5, and lands on the third, ShadowDropdown.
Move SoakBot::Pick(const std::vector<Choice>& choices) {
  double total = 0;
  for (const Choice& c : choices)
    total += c.weight;
  double pick = Uniform(0, total);
  for (const Choice& c : choices) {
    if (pick < c.weight) return c.move;
    pick -= c.weight;
  }
  // Reached only if rounding in the subtractions carries the draw past the last weight.
  return choices.back().move;
}

// What the game shows decides what makes sense: the pause panel first, then the menu, then on
// foot or on the bicycle.
std::vector<SoakBot::Choice> SoakBot::Choices() const {
  // An empty list makes Decide wait a quarter of a second and look again.
  if (Shows("LoadingPanel")) return {};
  if (Shows("PausePanel"))
    return {{2, Move::Quality}, {1, Move::SoundDropdown}, {1, Move::ShadowDropdown},
            {3, Move::Resume},  {1.2, Move::Reload},      {1.4, Move::BackToMenu}};
  if (engine_.scene().name() == "Menu") {
    std::vector<Choice> c = {{3, Move::Browse},
                             {2, Move::Select},
                             {1.5, Move::Shop},
                             {1, Move::Paint},
                             {0.6, Move::Play}};
    if (Shows("RewardButton") || Shows("AdOfferPanel")) c.push_back({3, Move::Reward});
    return c;
  }
  const BicycleStatus* status = ActiveBicycle();
  const bool pausable = Shows("PauseButton");
  if (Shows("MountButton") || (!status && Shows("WalkingInterface"))) {
    std::vector<Choice> c = {{3, touch_ ? Move::WalkStick : Move::Walk},
                             {1, Move::MountButton},
                             {1, Move::MountReturn},
                             {0.5, Move::Look}};
    if (pausable) c.push_back({0.5, Move::Pause});
    return c;
  }
  if (!status) return {};
  // Weights count only relative to each other. With the dismount and pause moves added they come
  // to 25, so Pedal is picked about 6 times in 25.
  std::vector<Choice> c = {{6, Move::Pedal},  {2, Move::Brake},    {4, Move::Steer},
                           {3, Move::Hop},    {2, Move::Wheelie},  {2, Move::Sprint},
                           {1, Move::Look},   {0.6, Move::Camera}, {0.4, Move::Reset},
                           {1.2, Move::Crash}};
  if (Shows("DismountButton")) {
    c.push_back({0.5, Move::DismountButton});
    c.push_back({0.8, Move::DismountReturn});
  }
  // Pause is offered in the Ride scene even without its button, since StartRiding can fall back on
  // Escape.
  if (pausable || engine_.scene().name() == "Ride") c.push_back({1.5, Move::Pause});
  return c;
}

// The ranges below rest on the order of the Move enum, so a new move must go into the block whose
// method handles it. Look and Pause are offered on foot too, but lie in the riding block and so
// run through StartRiding. A move whose element can't be found clears counted_ and is left out of
// the totals, though it is still logged.
void SoakBot::Start(Move move) {
  move_ = move;
  counted_ = true;
  if (move <= Move::MountReturn) {
    StartOnFoot(move);
  } else if (move <= Move::Pause) {
    StartRiding(move);
  } else if (move <= Move::BackToMenu) {
    StartPaused(move);
  } else {
    StartInMenu(move);
  }
  if (counted_) ++moves_[int(move)];
  if (logMoves_) std::fprintf(stderr, "soak %.3f s: %s\n", now_, MoveName(move));
}

void SoakBot::StartOnFoot(Move move) {
  switch (move) {
    case Move::Walk:
      Press(Key::W);
      if (Chance(0.5)) Press(Chance(0.5) ? Key::A : Key::D);
      if (Chance(0.3)) Press(Key::Shift);
      For(Uniform(0.5, 3));
      return;
    case Move::WalkStick:
      // The finger goes down in the middle of the stick and is dragged to either side in x, but
      // always by a negative amount in y.
      Hold("MoveStick", {float(Uniform(-90, 90)), float(Uniform(-110, -20))});
      For(Uniform(0.5, 3));
      return;
    case Move::MountButton:
      counted_ = Click("MountButton");
      For(1.5);
      return;
    default:  // Return mounts from wherever the walker stands beside the bicycle
      Press(Key::Return);
      For(1.5);
      return;
  }
}

void SoakBot::StartRiding(Move move) {
  // Drawn for every riding move, though only Steer uses it. Drawing it elsewhere would change the
  // random sequence that a given seed produces.
  const bool left = Chance(0.5);
  switch (move) {
    case Move::Pedal:
      touch_ ? Hold("Forward") : Press(Key::Up);
      For(Uniform(1, 5));
      return;
    case Move::Brake:
      touch_ ? Hold("Backward") : Press(Key::Down);
      For(Uniform(0.3, 2.5));  // long enough to roll backwards at times
      return;
    case Move::Steer:
      if (Chance(0.6)) touch_ ? Hold("Forward") : Press(Key::Up);
      touch_ ? Hold(left ? "Left" : "Right") : Press(left ? Key::Left : Key::Right);
      For(Uniform(0.1, 2.5));
      return;
    case Move::Hop:
      touch_ ? Hold("BHop") : Press(Key::Space);
      For(Uniform(0.05, 0.8));
      return;
    case Move::Wheelie:
      Press(Key::Up);
      Press(Key::X);
      For(Uniform(0.5, 3));
      return;
    case Move::Sprint:
      touch_ ? Hold("Sprint") : Press(Key::Shift);
      if (!touch_) Press(Key::Up);
      For(Uniform(1, 4));
      return;
    case Move::Look:
      // With keys, Continue turns the view by mouse movement each frame; in touch mode the drag
      // and the finger's later jitter do it.
      looking_ = true;
      if (touch_) LookByDrag();
      For(0.5);
      return;
    case Move::Camera:
      // Half the time the button is tried. If it isn't tried, or isn't found, the key is pressed
      // instead, so the move counts either way.
      if (!(Chance(0.5) && Click("CameraButton"))) Press(Key::C);
      For(0.5);
      return;
    case Move::Reset:
      Press(Key::R);
      For(1);
      return;
    case Move::Crash:  // full speed at the nearest wall, until thrown off or out of time
      crashing_ = true;
      Press(Key::Up);
      Press(Key::Shift);
      // An upper bound only: Continue cuts the move short once the rider is thrown off or the
      // bicycle is gone.
      For(14);
      return;
    case Move::DismountButton:
      counted_ = Click("DismountButton");
      For(1.5);
      return;
    case Move::DismountReturn:  // slow down first: Return dismounts only at walking speed
      Press(Key::Down);
      tapAtEnd_ = Key::Return;
      For(1.5);
      return;
    default:
      if (!(Chance(0.5) && Click("PauseButton"))) Press(Key::Escape);
      For(Uniform(0.3, 1));
      return;
  }
}

void SoakBot::StartPaused(Move move) {
  std::string error;
  // Truncation gives 0, 1 or 2; a draw of 2.7 becomes 2.
  const int option = int(Uniform(0, 3));
  switch (move) {
    case Move::Resume:
      if (!(Chance(0.5) && Click("ResumeButton"))) Press(Key::Escape);
      For(0.5);
      return;
    case Move::Quality:
      // The remainder keeps the index in range should rounding ever make the draw return its upper
      // bound, 3.
      counted_ = Click(kQualityButtons[int(Uniform(0, 3)) % 3]);
      For(0.4);
      return;
    case Move::SoundDropdown:
    case Move::ShadowDropdown: {
      const char* name = move == Move::SoundDropdown ? "SoundDropdown" : "ShadowDropdown";
      // If the drawn option is refused, the first one is tried; the move goes uncounted only when
      // both fail.
      counted_ = ui_->Choose(name, option, error) || ui_->Choose(name, 0, error);
      For(0.4);
      return;
    }
    case Move::Reload:
      counted_ = Click("ReloadButton");
      For(3);
      return;
    default:
      counted_ = Click("BackToMenuButton");
      For(3);
      return;
  }
}

void SoakBot::StartInMenu(Move move) {
  switch (move) {
    case Move::Browse:
      if (!(Chance(0.5) && Click(Chance(0.5) ? "LeftArrow" : "RightArrow")))
        Press(Chance(0.5) ? Key::Left : Key::Right);
      For(Uniform(0.3, 1.5));
      return;
    case Move::Select:
      if (!(Chance(0.5) && Click("SelectButton"))) Press(Key::Return);
      For(0.5);
      return;
    case Move::Reward:  // the offer of an advertisement, or the reward button of a locked bike
      counted_ = Click("AdOfferPanel") ? Click(Chance(0.7) ? "AdOfferWatch" : "AdOfferClose")
                                       : Click("RewardButton");
      For(Uniform(1, 4));  // the advertisement plays
      return;
    case Move::Shop:
      // With the shop open, seven times in ten one of its buttons is clicked; otherwise the click
      // goes to the button named ShopButton.
      counted_ = Shows("ShopPanel") && Chance(0.7) ? Click(kShopButtons[int(Uniform(0, 6)) % 6])
                                                   : Click("ShopButton");
      For(0.5);
      return;
    case Move::Paint:
      if (Shows("PaintPicker") && Chance(0.6)) {
        Hold("PaintPicker", {float(Uniform(-60, 60)), float(Uniform(-60, 60))});
      } else {
        counted_ = Click("PaintButton");
      }
      For(0.5);
      return;
    default:
      if (!(Chance(0.5) && Click("PlayButton"))) Press(Key::Space);
      For(3);
      return;
  }
}

// Moves that act every frame: the view turned, the bicycle aimed, a finger dragged.
void SoakBot::Continue() {
  if (looking_ && !touch_)
    input_->AddMouseDelta(float(Uniform(-0.4, 0.4)), float(Uniform(-0.1, 0.1)));
  if (crashing_) {
    const BicycleStatus* status = ActiveBicycle();
    if (!status || status->dislodged) {
      until_ = now_ + 3;  // lying there, then the game picks the rider up
      crashing_ = false;
      ReleaseKeys();
      return;
    }
    SteerAtNearestHouse();
  }
  for (Held& h : pointers_) {  // a finger is never quite still
    // The shift is added to the stored position, so the finger wanders from where it was and
    // ReleasePointers lifts it at the last place it moved to.
    h.at += Vec2{float(Uniform(-2, 2)), float(Uniform(-2, 2))};
    ui_->PointerMove(h.id, h.at);
  }
}

// Needs an active bicycle, as the status is used without a test; Continue checks for one just
// before the call.
void SoakBot::SteerAtNearestHouse() {
  const BicycleStatus* status = ActiveBicycle();
  const Object& bike = status->object();
  const Vec3 from = bike.position();
  Vec3 best;
  float bestDistance = 1e9f;
  for (const char* name : {"House0", "House1", "House2"}) {
    const Object* house = engine_.scene().FindByName(name);
    if (!house) continue;
    const Vec3 d = house->position() - from;
    // Distance over the ground: height is left out, so a house's vertical offset doesn't matter.
    const float distance = std::sqrt(d.x * d.x + d.z * d.z);
    if (distance < bestDistance) bestDistance = distance, best = d;
  }
  if (bestDistance > 1e8f) return;  // nothing to hit: straight on
  const Vec3 right = bike.right();
  // The house's offset along the bicycle's right-hand axis. An offset of (3, 0, 4) with right at
  // (1, 0, 0) gives 3, so Right is held and Left let go. Within 0.5 either way both are up and the
  // bicycle runs straight.
  const float side = best.x * right.x + best.z * right.z;
  input_->SetKey(Key::Left, side < -0.5f);
  input_->SetKey(Key::Right, side > 0.5f);
  // These keys were set without Press, so they are listed here; otherwise ReleaseKeys would leave
  // them down after the crash.
  for (Key k : {Key::Left, Key::Right})
    if (input_->GetKey(k) && std::find(keys_.begin(), keys_.end(), k) == keys_.end())
      keys_.push_back(k);
}

void SoakBot::Press(Key key) {
  input_->SetKey(key, true);
  if (std::find(keys_.begin(), keys_.end(), key) == keys_.end()) keys_.push_back(key);
}

void SoakBot::ReleaseKeys() {
  // No input is known before the first Apply.
  if (!input_) return;
  for (Key k : keys_)
    input_->SetKey(k, false);
  keys_.clear();
}

bool SoakBot::Shows(const char* element) const {
  const Object* o = engine_.scene().FindByName(element);
  return o && o->activeInHierarchy();
}

// Presses now and leaves the release to the next Apply. Returns false, with nothing pressed, if
// the element has no centre to give.
bool SoakBot::Click(const char* element) {
  Vec2 at;
  if (!ui_->ElementCenter(element, at)) return false;
  ui_->PointerDown(kClickPointer, at);
  clickAt_ = at;
  clickUp_ = true;
  return true;
}

void SoakBot::Hold(const char* element, Vec2 by) {
  Vec2 at;
  if (!ui_->ElementCenter(element, at)) {
    counted_ = false;
    return;
  }
  HoldAt(at, by);
}

// A finger on free screen area above the controls turns the view as it drags.
void SoakBot::LookByDrag() {
  const Device* device = engine_.services().device;
  if (!device) return;
  const Vec2 at{float(device->screenWidth()) * 0.5f, float(device->screenHeight()) * 0.3f};
  HoldAt(at, {float(Uniform(-120, 120)), float(Uniform(-40, 40))});
}

// Goes down at the starting point first, so that the press lands on the intended element, and only
// then moves. Ids stay distinct because pointers_ only grows until ReleasePointers empties it.
void SoakBot::HoldAt(Vec2 at, Vec2 by) {
  const Held h{kFirstHeldPointer + int(pointers_.size()), at};
  ui_->PointerDown(h.id, h.at);
  pointers_.push_back({h.id, at + by});
  ui_->PointerMove(h.id, at + by);
}

void SoakBot::ReleasePointers() {
  if (!ui_) return;
  for (const Held& h : pointers_)
    ui_->PointerUp(h.id, h.at);
  pointers_.clear();
}

// Every random choice of the bot draws from this one generator, so adding or removing a call
// changes all later moves for the same seed.
double SoakBot::Uniform(double low, double high) {
  return std::uniform_real_distribution<double>(low, high)(random_);
}

bool SoakBot::Chance(double p) {
  return Uniform(0, 1) < p;
}

}  // namespace bg::soak
