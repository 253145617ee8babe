// An animator's run-time side: the bound skeleton, the compiled state machine and the pose
// buffers, all made when the animator binds, so that a frame only reads and writes them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "platform/animation.h"

namespace bg {

class ClipLibrary;

namespace detail {

struct LocalPose {
  Vec3 position;
  Quat rotation;
};

struct AnimatorRuntime {
  struct Bone {
    Object* object;
    LocalPose bind;
    bool animatesPosition = false, animatesRotation = false;  // by any clip of the animator
  };
  struct BoundTrack {
    const ClipTrack* track;
    int bone;
  };
  struct State {
    const AnimationClip* clip = nullptr;
    std::vector<BoundTrack> tracks;
    int speedParameter = -1;
  };
  struct Condition {
    int parameter;
    AnimatorConditionMode mode;
    float threshold;
  };
  struct Transition {
    int from;  // -1: any state
    int to;
    std::vector<Condition> conditions;
    bool hasExitTime;
    float exitTime, duration;
  };
  // A state playing: seconds in it and the clip's playhead (seconds, unwrapped).
  struct Playing {
    int state = -1;
    double time = 0, playhead = 0;  // double: a loop that runs for hours keeps its precision
  };

  explicit AnimatorRuntime(Animator& animator) : owner(animator) {}
  void Bind(ClipLibrary* clips);
  void Evaluate(float dt);
  void Play(int state);
  void CrossFade(int state, float seconds);
  int FindState(std::string_view name) const;
  int FindParameter(std::string_view name) const;
  float NormalizedTime(const Playing& p) const;
  // Reports a name once per animator.
  void ReportUnknown(const char* what, std::string_view name);

 private:
  void BindState(std::size_t index, ClipLibrary* clips);
  int BoneSlot(Object& bone);
  Object* FindBone(const std::string& nameOrPath) const;
  void CompileTransitions();
  void Advance(Playing& p, float dt) const;
  float Speed(const Playing& p) const;
  bool Holds(const Transition& t) const;
  void TryTransitions();
  void Sample(const Playing& p, std::vector<LocalPose>& out) const;
  void WriteBones(const std::vector<LocalPose>& pose) const;
  void PublishNames();

 public:
  Animator& owner;
  std::vector<Bone> bones;
  std::vector<State> states;
  std::vector<Transition> transitions;
  Playing current, next;
  float fadeElapsed = 0, fadeDuration = 0;
  bool fadeFromSnapshot = false;  // the fade starts from `snapshot`, not from `current`
  std::vector<LocalPose> poseA, poseB, snapshot;
  std::vector<std::string> reported;
  bool bound = false;
};

}  // namespace detail
}  // namespace bg
