// Skeletal animation: keyframed clips played by an animator's state machine on a skeleton of named
// bone objects. The constraint layer that runs after it is in platform/rigging.h.
//
// A skeleton is an ordinary object tree: each bone is an object, posed by its local position and
// rotation. An Animator on an object plays clips on the bones below that object.
//
// Frame order: the animator advances and writes its bones once per frame, after OnFrame and the
// routines and before the rig and OnAfterFrame (platform/engine.h). Parameters set and states
// played from OnFrame or a routine therefore show in the same frame's pose.
//
// Clip files, content/animations/<file>.json (the state's "clip" names <file>):
//
//   { "name": "Idle",            clip name reported by Animator::currentClipName(); default <file>
//     "length": 1.0,             seconds; default the last key's time (at least one key's worth)
//     "tracks": [
//       { "bone": "mixamorig:Spine",          a bone's name, found anywhere below the animator's
//                                             object (first depth-first match), or a path with
//                                             '/' from that object ("Hips/Spine")
//         "rotations": [[0, 0, 10, 0],        [time, local Euler degrees x, y, z] or
//                       [0.5, 0, 0, 0, 1]],   [time, local quaternion x, y, z, w]
//         "positions": [[0, 0, 1, 0]] } ] }   [time, local position x, y, z]
//
//   A key may also nest its value: [time, [x, y, z]] (and [time, [x, y, z, w]]).
//   Key times are seconds from 0, strictly increasing within a track. Between keys rotations are
//   interpolated by nlerp on the shorter arc and positions linearly; before the first key and after
//   the last a track holds that key. A bone that a clip does not animate takes its pose from when
//   the animator bound the skeleton (its bind pose), so that blends between clips are defined.
//   A malformed file (broken JSON, unknown key, wrong kind, unordered times) or a bone that is not
//   found gives one developer-log line naming the file and the JSON pointer; the state then plays
//   without that clip (or track). scripts/make-clips builds clip files from key poses.
//
// The state machine is the Animator's scene data:
//
//   { "type": "Animator",
//     "parameters": [{"name": "Speed", "type": "Float", "floatValue": 0},
//                    {"name": "isAirborne", "type": "Bool", "boolValue": false}],
//     "states": [{"name": "Idle", "clip": "rider_idle", "loop": true, "speed": 1},
//                {"name": "Ride", "clip": "rider_ride", "speedParameter": "Speed"}],
//     "transitions": [
//       {"from": "Idle", "to": "Ride", "duration": 0.25,
//        "conditions": [{"parameter": "Speed", "mode": "Greater", "threshold": 0.1}]},
//       {"from": "*", "to": "Idle", "hasExitTime": true, "exitTime": 1, "duration": 0.1}],
//     "defaultState": "Idle" }
//
//   - A state plays its clip at `speed` times the value of the float parameter `speedParameter`
//     (when one is named). Negative speeds play backwards. A looping clip wraps; a non-looping one
//     holds its last (or, backwards, first) frame.
//   - Transitions are tried each frame after the states' time advanced, in file order, those from
//     "*" (any state) first; the first whose conditions all hold (and whose exit time, when
//     `hasExitTime`, has come) starts a cross-fade of `duration` seconds (0: an immediate switch).
//     Conditions: "Greater" / "Less" compare a float parameter with `threshold` (strictly);
//     "True" / "False" test a bool parameter. Exit time is in normalised time: the state's time
//     times its speed over the clip length, which keeps growing past 1 while a clip loops. An
//     any-state transition never fires into the state that is playing or fading in. While a
//     cross-fade runs, no transition is tried; Play and CrossFade from code always act.
//   - A transition needs conditions or an exit time; names of states and parameters must exist
//     and conditions must suit the parameter's type: otherwise the scene fails to load.
//   - The animator starts in `defaultState` (the first state when empty) at time 0.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"

namespace bg {

class Animator;
class Rig;

enum class AnimatorParameterType : int { Float, Bool };
BG_ENUM_NAMES(AnimatorParameterType, Float, Bool);

enum class AnimatorConditionMode : int { Greater, Less, True, False };
BG_ENUM_NAMES(AnimatorConditionMode, Greater, Less, True, False);

// A parameter and, at run time, its current value (the trace shows `Animator.parameters`).
struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float floatValue = 0;  // Float parameters: the start value, then the current one
  bool boolValue = false;
  static void Describe(Fields<AnimatorParameter>& f);
};

struct AnimatorState {
  std::string name;
  std::string clip;  // clip file below content/animations/, without ".json"; "" plays nothing
  bool loop = true;
  float speed = 1;             // playback rate factor
  std::string speedParameter;  // float parameter multiplying `speed`; "" for none
  static void Describe(Fields<AnimatorState>& f);
};

struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::Greater;
  float threshold = 0;  // Greater / Less only
  static void Describe(Fields<AnimatorCondition>& f);
};

struct AnimatorTransition {
  std::string from;  // a state's name, or "*" for any state
  std::string to;
  std::vector<AnimatorCondition> conditions;  // all must hold
  bool hasExitTime = false;
  float exitTime = 1;      // normalised time of the `from` state; >= 0
  float duration = 0.25f;  // seconds of cross-fade; >= 0
  static void Describe(Fields<AnimatorTransition>& f);
};

namespace detail {
struct AnimatorRuntime;
}

// Plays the state machine on the bones below its object. Names unknown at run time (a parameter,
// a state) give one developer-log line per name and animator, and the call does nothing (Get*
// then return 0 / false).
class Animator : public Component {
 public:
  Animator();
  ~Animator() override;

  // Scene data (see the format above).
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::string defaultState;

  void SetFloat(std::string_view parameter, float value);
  void SetBool(std::string_view parameter, bool value);
  float GetFloat(std::string_view parameter) const;
  bool GetBool(std::string_view parameter) const;

  // Switches to the state at once, from its start, ending any cross-fade.
  void Play(std::string_view state);
  // Fades from what plays now to the state (from its start) over `seconds` (<= 0: Play).
  void CrossFade(std::string_view state, float seconds);

  // The state that plays now; during a cross-fade the one being faded from (a fade started during
  // another fade counts that fade's destination as the state faded from). "" before the start.
  const std::string& currentStateName() const { return currentState_; }
  // The name of the first clip of the base layer's current state ("" when it has no clip).
  const std::string& currentClipName() const { return currentClip_; }
  // The state being faded to ("" when no cross-fade runs).
  const std::string& nextStateName() const { return nextState_; }
  bool isInTransition() const { return !nextState_.empty(); }
  // Seconds since the current state started, and its normalised time (see exit time above).
  float currentStateTime() const;
  float currentNormalizedTime() const;

  // Advances by dt and writes the pose to the bones. Called by the animation system each frame;
  // tests may call it directly.
  void Evaluate(float dt);

  static void Describe(Fields<Animator>& f);
  static bool Validate(const Animator& a, std::string& where, std::string& error);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend struct detail::AnimatorRuntime;
  std::unique_ptr<detail::AnimatorRuntime> runtime_;
  // Trace-readable state ("currentState", "currentClip", "nextState"), kept equal to the runtime's
  // (strings keep their capacity: a steady frame does not allocate).
  std::string currentState_, currentClip_, nextState_;
};

// The engine's animation service (engine().services().animation). Animators and rigs add
// themselves while enabled; the service evaluates every animator, then every rig, each frame.
class Animation {
 public:
  virtual ~Animation() = default;
  virtual void Add(Animator& animator) = 0;
  virtual void Remove(Animator& animator) = 0;
  virtual void Add(Rig& rig) = 0;
  virtual void Remove(Rig& rig) = 0;
};

// Animator, Rig and the constraint types of platform/rigging.h.
void RegisterAnimationTypes(ComponentRegistry& components);

}  // namespace bg
