// What the player is doing, in one place: which bicycle is in play, and whether the player rides
// it, walks beside it, or has just been thrown off it. Everything that needs to know asks here
// (cameras, the rider, the mount buttons, hints, heads-up displays) instead of looking for "the"
// bicycle or reading rider flags of its own.
//
// It is also the one switch between riding and walking. The on-screen Mount and Get off buttons
// (through the game flow's Enter), the Return key on foot and the rider's Return key at a
// standstill (a gamepad's B) all call Mount() or Dismount(), which set the rider and the bicycle
// and then tell every joined Listener (the game flow switches its object sets there). So whatever
// order a player uses them in, the result is a rider on a bicycle or a walker beside a parked one.
//
// Use it from a component:
//   PlayerMode* mode = PlayerMode::Of(scene());          // once, at start; null: no ride here
//   if (mode && mode->riding()) { BicycleController* bike = mode->controller(); ... }
// Scenes without one (test benches with a bicycle alone) still answer "which bicycle" through
// PlayerMode::BicycleIn(scene()).
#pragma once

#include <vector>

#include "platform/engine.h"
#include "platform/fields.h"

namespace bg {

class BicycleController;
class BicycleStatus;
class CyclistAnimController;

class PlayerMode : public Component {
 public:
  enum class Mode { Walking, Riding, Thrown };

  // Told after every switch, and again when a switch is asked for the mode already in force
  // (the game flow's Mount and Get off are idempotent: they re-apply their object set). A
  // component follows the scene's PlayerMode from OnStart and stops in OnDestroy.
  class Listener {
   public:
    virtual void ModeSwitched(Mode now) = 0;
    // Just before a switch changes anything (the spawn point takes its place beside the
    // bicycle here, before the game flow puts the walker there).
    virtual void ModeSwitching(Mode /*next*/) {}
    // Joins the scene's PlayerMode and gives it (null: the scene has none).
    PlayerMode* Follow(const Scene& scene);
    void Unfollow();
    PlayerMode* followed() const { return followed_; }

   protected:
    ~Listener() = default;

   private:
    PlayerMode* followed_ = nullptr;
  };

  // Scene data, optional: the walking character (without one, the rider's walking character,
  // else the active object tagged "Player" at start). A scene without a walker is always riding.
  Object* walker = nullptr;
  // State, for traces: the bicycle in play and the mode at the end of the last frame.
  Object* bicycle = nullptr;
  Mode mode = Mode::Riding;
  int switches = 0;  // mounts and dismounts done

  static void Describe(Fields<PlayerMode>& f);

  // The scene's PlayerMode, or null.
  static PlayerMode* Of(const Scene& scene);
  // The bicycle in play in any scene: the PlayerMode's, or without one the first active bicycle.
  static BicycleController* BicycleIn(const Scene& scene);

  // ---- answers ----
  Mode Current() const;
  bool riding() const { return Current() == Mode::Riding; }
  bool walking() const { return Current() == Mode::Walking; }
  bool thrown() const { return Current() == Mode::Thrown; }
  // Of the bicycle in play; null while there is none.
  Object* bicycleObject() const;
  BicycleController* controller() const;
  BicycleStatus* status() const;
  CyclistAnimController* rider() const;
  Object* walkerObject() const { return walker; }

  // The bike loader's choice of the bicycle in play (before it, the first active bicycle).
  void SetBicycle(Object* chosen);

  // ---- the switch ----
  // Onto the bicycle in play, where it stands. False when there is nothing to mount.
  bool Mount();
  // Off it: the walker appears beside the bicycle, which is parked at rest. Asked while thrown,
  // it happens when the rider is back. False when it did not happen now.
  bool Dismount();
  // The Return key's: at most one switch per frame, so that the press that got the player off
  // does not get them on again in the same frame.
  bool MountByKey();
  bool DismountByKey();

  void Join(Listener& listener);
  void Leave(Listener& listener);

  void OnStart() override;
  void OnFrame() override;
  void OnAfterFrame() override;
  void OnDestroy() override;

 private:
  void Tell(Mode now);
  void Warn(Mode next);
  void StopBicycle();
  bool KeyAllowed() const;

  std::vector<Listener*> listeners_;
  bool onBicycle_ = true;  // what the last switch chose (the mode unless thrown)
  bool dismountPending_ = false;
  long lastKeySwitchFrame_ = -1;
};

BG_ENUM_NAMES(PlayerMode::Mode, Walking, Riding, Thrown);

}  // namespace bg
