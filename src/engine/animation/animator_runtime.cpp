/*
 * Plays an animator's states and writes the resulting pose to the bones. Bind resolves names to
 * indexes and pointers once: bones get slots, states get clips, and transitions get state and
 * parameter numbers. Evaluate then advances the playheads, finishes a fade that is due, tests
 * transitions, samples one or two states, blends them and writes the bones. Slot i means the same
 * bone in `bones`, `poseA`, `poseB` and `snapshot`, and `states` runs parallel to the owner's
 * list, so those orders must stay fixed after Bind.
 */
#include "engine/animation/animator_runtime.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/clip_library.h"
#include "platform/device.h"
#include "platform/engine.h"

namespace bg::detail {
namespace {

// Searches depth first, so with duplicate names a match deep below the first child wins over the
// second child itself. The starting object is not tested.
Object* FindDescendant(const Object& parent, const std::string& name) {
  for (Object* child : parent.children()) {
    if (child->name() == name) return child;
    if (Object* found = FindDescendant(*child, name)) return found;
  }
  return nullptr;
}

void Log(const Animator& a, const std::string& line) {
  if (Device* device = a.engine().services().device) device->Log(line);
}

}  // namespace

void AnimatorRuntime::Bind(ClipLibrary* clips) {
  if (bound) return;
  bound = true;
  states.assign(owner.states.size(), State{});
  for (std::size_t i = 0; i < states.size(); ++i)
    BindState(i, clips);
  // The bone list is complete only once each state has been bound, so the buffers are sized here;
  // Sample and the blend index them without checks.
  poseA.resize(bones.size());
  poseB.resize(bones.size());
  snapshot.resize(bones.size());
  for (std::size_t i = 0; i < bones.size(); ++i)
    poseA[i] = poseB[i] = snapshot[i] = bones[i].bind;
  CompileTransitions();
  int start = owner.defaultState.empty() ? 0 : FindState(owner.defaultState);
  if (start < 0) {
    ReportUnknown("default state", owner.defaultState);
    start = 0;
  }
  // Without states, `current.state` stays -1 and Evaluate returns at once.
  if (!states.empty()) Play(start);
}

void AnimatorRuntime::BindState(std::size_t index, ClipLibrary* clips) {
  const AnimatorState& def = owner.states[index];
  State& state = states[index];
  // Resolved before the clip, because a state without a clip still has a playhead that moves at
  // this speed.
  if (!def.speedParameter.empty()) {
    state.speedParameter = FindParameter(def.speedParameter);
    if (state.speedParameter < 0) ReportUnknown("float parameter", def.speedParameter);
  }
  if (def.clip.empty() || !clips) return;
  state.clip = clips->Find(def.clip);
  if (!state.clip) return;
  std::size_t firstMissing = 0, missing = 0;
  for (std::size_t t = 0; t < state.clip->tracks.size(); ++t) {
    const ClipTrack& track = state.clip->tracks[t];
    Object* bone = FindBone(track.bone);
    if (!bone) {
      if (missing++ == 0) firstMissing = t;
      continue;
    }
    const int slot = BoneSlot(*bone);
    // The flags collect over all the animator's clips. A bone rotated by just one of them is
    // therefore also written while another state plays, which returns it to its bind pose.
    bones[slot].animatesRotation |= !track.rotations.empty();
    bones[slot].animatesPosition |= !track.positions.empty();
    // The stored pointer leads into the clip's track list, so the clip has to stay in the library
    // as long as this state is used.
    state.tracks.push_back({&track, slot});
  }
  // One line per clip: a clip put on the wrong skeleton misses most of its bones.
  if (missing == 0) return;
  std::string line = state.clip->file + ": /tracks/" + std::to_string(firstMissing) +
                     "/bone: no bone \"" + state.clip->tracks[firstMissing].bone + "\" below " +
                     owner.object().path();
  // The first missing bone is already named, so 4 missing tracks give "nor for 3 more tracks".
  if (missing > 1) line += " (nor for " + std::to_string(missing - 1) + " more tracks)";
  Log(owner, line);
}

int AnimatorRuntime::BoneSlot(Object& bone) {
  for (std::size_t i = 0; i < bones.size(); ++i) {
    if (bones[i].object == &bone) return static_cast<int>(i);
  }
  // The bind pose is the local pose the bone has at this moment, before this animator has written
  // to it.
  bones.push_back({&bone, {bone.localPosition(), bone.localRotation()}});
  return static_cast<int>(bones.size() - 1);
}

Object* AnimatorRuntime::FindBone(const std::string& nameOrPath) const {
  if (nameOrPath.find('/') != std::string::npos) return owner.object().Find(nameOrPath);
  return FindDescendant(owner.object(), nameOrPath);
}

// Any-state transitions come first, each group in file order. Ones that name nothing known are
// left out (scene files cannot hold them; code-made animators may).
void AnimatorRuntime::CompileTransitions() {
  // TryTransitions takes the first transition that holds, so the order built here is the priority.
  for (int pass = 0; pass < 2; ++pass) {
    for (const AnimatorTransition& def : owner.transitions) {
      const bool any = def.from == "*";
      if (any != (pass == 0)) continue;
      Transition t{any ? -1 : FindState(def.from),
                   FindState(def.to),
                   {},
                   def.hasExitTime,
                   def.exitTime,
                   def.duration};
      // -1 in `from` stands both for any state and for a name not found, so `any` must tell the
      // two apart.
      bool usable =
          t.to >= 0 && (any || t.from >= 0) && (def.hasExitTime || !def.conditions.empty());
      for (const AnimatorCondition& c : def.conditions) {
        const int p = FindParameter(c.parameter);
        // Holds indexes the parameters unchecked, so an index of -1 must not get past this point.
        usable &= p >= 0;
        t.conditions.push_back({p, c.mode, c.threshold});
      }
      if (usable) {
        transitions.push_back(std::move(t));
      } else {
        Log(owner, "Animator on " + owner.object().path() + ": transition \"" + def.from +
                       "\" -> \"" + def.to +
                       "\" names an unknown state or parameter or can never fire");
      }
    }
  }
}

int AnimatorRuntime::FindState(std::string_view name) const {
  for (std::size_t i = 0; i < owner.states.size(); ++i) {
    if (owner.states[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorRuntime::FindParameter(std::string_view name) const {
  for (std::size_t i = 0; i < owner.parameters.size(); ++i) {
    if (owner.parameters[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

void AnimatorRuntime::ReportUnknown(const char* what, std::string_view name) {
  for (const std::string& r : reported) {
    if (r == name) return;
  }
  reported.emplace_back(name);
  Log(owner,
      "Animator on " + owner.object().path() + ": no " + what + " \"" + std::string(name) + "\"");
}

// State speed times parameter: a speed of 1.5 with a parameter of 2 plays at 3. A result that is
// not finite holds the playhead still.
float AnimatorRuntime::Speed(const Playing& p) const {
  const State& s = states[p.state];
  float speed = owner.states[p.state].speed;
  if (s.speedParameter >= 0) speed *= owner.parameters[s.speedParameter].floatValue;
  // A NaN parameter would poison the playhead for good.
  return std::isfinite(speed) ? speed : 0.0f;
}

void AnimatorRuntime::Advance(Playing& p, float dt) const {
  p.time += dt;
  p.playhead += static_cast<double>(dt) * Speed(p);
  // A clip that does not loop stops at its end, or at 0 when played backwards. Looping playheads
  // run on unwrapped so that NormalizedTime can count past 1.
  const AnimationClip* clip = states[p.state].clip;
  if (clip && !owner.states[p.state].loop)
    p.playhead = std::clamp(p.playhead, 0.0, double{clip->length});
}

float AnimatorRuntime::NormalizedTime(const Playing& p) const {
  if (p.state < 0) return 0;
  const AnimationClip* clip = states[p.state].clip;
  // A state without a clip counts as one second long.
  return static_cast<float>(clip ? p.playhead / clip->length : p.playhead);
}

// The exit time is measured in clip lengths: 0.75 on a 2 second clip is reached at playhead 1.5.
// For a loop played forwards it stays reached in later rounds, since the time is not wrapped.
bool AnimatorRuntime::Holds(const Transition& t) const {
  if (t.hasExitTime && NormalizedTime(current) < t.exitTime) return false;
  for (const Condition& c : t.conditions) {
    const AnimatorParameter& p = owner.parameters[c.parameter];
    switch (c.mode) {
      case AnimatorConditionMode::Greater:
        // Written as a negated comparison so that a NaN value fails the condition instead of
        // meeting it.
        if (!(p.floatValue > c.threshold)) return false;
        break;
      case AnimatorConditionMode::Less:
        if (!(p.floatValue < c.threshold)) return false;
        break;
      case AnimatorConditionMode::True:
        if (!p.boolValue) return false;
        break;
      case AnimatorConditionMode::False:
        if (p.boolValue) return false;
        break;
    }
  }
  return true;
}

void AnimatorRuntime::TryTransitions() {
  for (const Transition& t : transitions) {
    // A transition from any state skips its own target; otherwise it would restart that state on
    // each frame its conditions hold.
    if (t.from >= 0 ? t.from != current.state : t.to == current.state) continue;
    if (!Holds(t)) continue;
    CrossFade(t.to, t.duration);
    return;
  }
}

void AnimatorRuntime::Play(int state) {
  // Must be set before Speed is asked, which looks up the state by `current.state`.
  current = {state, 0, 0};
  const AnimationClip* clip = states[state].clip;
  // Played backwards, a state starts from its end.
  if (clip && Speed(current) < 0) current.playhead = clip->length;
  next = {};
  fadeElapsed = fadeDuration = 0;
  fadeFromSnapshot = false;
  PublishNames();
}

void AnimatorRuntime::CrossFade(int state, float seconds) {
  // A zero, negative, NaN or infinite duration becomes a cut. This also keeps `fadeDuration` above
  // 0 for the division in Evaluate.
  if (!(seconds > 0) || !std::isfinite(seconds)) return Play(state);
  if (next.state >= 0) {
    // Interrupted: fade on from the pose last shown.
    snapshot = poseA;
    fadeFromSnapshot = true;
    // The former target takes over as `current`, so names and times report it, though its pose is
    // not sampled while the snapshot is in use.
    current = next;
  }
  next = {state, 0, 0};
  const AnimationClip* clip = states[state].clip;
  if (clip && Speed(next) < 0) next.playhead = clip->length;
  fadeElapsed = 0;
  fadeDuration = seconds;
  PublishNames();
}

void AnimatorRuntime::Evaluate(float dt) {
  if (!bound || current.state < 0) return;
  Advance(current, dt);
  if (next.state >= 0) {
    Advance(next, dt);
    fadeElapsed += dt;
    // `next` has already been advanced by this frame's dt, so it takes over without losing time.
    if (fadeElapsed >= fadeDuration) {
      current = next;
      next = {};
      fadeFromSnapshot = false;
      PublishNames();
    }
  }
  // Transitions wait until no fade is running; a running fade can be interrupted by a direct
  // CrossFade or Play. One that ended just above lets a transition start in the same frame.
  if (next.state < 0) TryTransitions();
  // Tested again because TryTransitions may have started a fade. Its elapsed time is still 0, so
  // this frame shows the old pose at full weight.
  if (next.state < 0) {
    Sample(current, poseA);
  } else {
    if (fadeFromSnapshot) {
      // The blend below overwrites `poseA`, so it has to be refilled each frame; otherwise the
      // weights would pile up on an already blended pose.
      poseA = snapshot;
    } else {
      Sample(current, poseA);
    }
    Sample(next, poseB);
    // 0.1 seconds into a fade of 0.4 gives a weight of 0.25 for the next state.
    const float w = Clamp01(fadeElapsed / fadeDuration);
    for (std::size_t i = 0; i < poseA.size(); ++i) {
      poseA[i].position = Lerp(poseA[i].position, poseB[i].position, w);
      poseA[i].rotation = Nlerp(poseA[i].rotation, poseB[i].rotation, w);
    }
  }
  WriteBones(poseA);
}

void AnimatorRuntime::Sample(const Playing& p, std::vector<LocalPose>& out) const {
  // Bones the clip has no keys for go back to their bind pose, rather than keep what another state
  // left in the buffer.
  for (std::size_t i = 0; i < bones.size(); ++i)
    out[i] = bones[i].bind;
  const State& s = states[p.state];
  if (!s.clip) return;
  const double length = s.clip->length;
  double t = p.playhead;
  if (owner.states[p.state].loop) {
    // fmod keeps the sign, so backward play needs the added length: in a 2 second clip, 5 becomes
    // 1, and -0.5 becomes 1.5.
    t = std::fmod(t, length);
    if (t < 0) t += length;
  } else {
    t = std::clamp(t, 0.0, length);
  }
  const float at = static_cast<float>(t);
  for (const BoundTrack& b : s.tracks) {
    if (!b.track->rotations.empty()) out[b.bone].rotation = SampleRotation(b.track->rotations, at);
    if (!b.track->positions.empty()) out[b.bone].position = SamplePosition(b.track->positions, at);
  }
}

void AnimatorRuntime::WriteBones(const std::vector<LocalPose>& pose) const {
  for (std::size_t i = 0; i < bones.size(); ++i) {
    const Bone& b = bones[i];
    // A bone's object may be gone since binding. Its slot remains, because the tracks refer to
    // bones by index.
    if (!b.object->alive()) continue;
    // Channels that no clip has keys for are left alone, so values set by other code survive.
    if (b.animatesRotation) b.object->setLocalRotation(pose[i].rotation);
    if (b.animatesPosition) b.object->setLocalPosition(pose[i].position);
  }
}

void AnimatorRuntime::PublishNames() {
  auto nameOf = [this](const Playing& p) -> const std::string& {
    // Static, since the lambda returns a reference that must outlive the call.
    static const std::string none;
    return p.state >= 0 ? owner.states[p.state].name : none;
  };
  owner.currentState_.assign(nameOf(current));
  const AnimationClip* clip = current.state >= 0 ? states[current.state].clip : nullptr;
  if (clip) {
    owner.currentClip_.assign(clip->name);
  } else {
    owner.currentClip_.clear();
  }
  owner.nextState_.assign(nameOf(next));
}

}  // namespace bg::detail
