// A keyframed clip as loaded from its file: per-bone tracks of local rotations and positions.
#pragma once

#include <string>
#include <vector>

#include "platform/math.h"

namespace bg {

struct RotationKey {
  float time;
  Quat value;
};

struct PositionKey {
  float time;
  Vec3 value;
};

struct ClipTrack {
  std::string bone;  // a name, or a path with '/' below the animator's object
  std::vector<RotationKey> rotations;
  std::vector<PositionKey> positions;
};

struct AnimationClip {
  std::string name;
  std::string file;  // for messages
  float length = 0;  // seconds, > 0
  std::vector<ClipTrack> tracks;
};

// The track's value at `time` (clip seconds): the key's value before the first and after the last
// key, linear (rotations: nlerp) in between. The track must have keys of that kind.
Quat SampleRotation(const std::vector<RotationKey>& keys, float time);
Vec3 SamplePosition(const std::vector<PositionKey>& keys, float time);

// Reads a clip document; throws SceneError naming `file` and the JSON pointer at fault.
AnimationClip ParseClip(const std::string& text, const std::string& file,
                        const std::string& defaultName);

}  // namespace bg
