/*
 * Turns a clip's JSON text into an AnimationClip and samples the resulting key lists at a given
 * time. Parsing is strict: ClipReader goes through the tracks and their keys and throws a
 * SceneError at the first mistake. It makes key times strictly increasing within each list, which
 * the binary search behind SampleRotation and SamplePosition relies on. Sampling holds the first
 * and last values outside the keys and blends between the two neighbours inside them.
 */
#include "engine/animation/animation_clip.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>

#include "engine/scene_io/json_document.h"

namespace bg {
namespace {

using nlohmann::json;

// Index of the first key later than `time`. For keys at 0, 1 and 2, time -0.5 gives 0, time 1
// gives 2, and time 2 gives 3, the size of the list.
template <class Key>
std::size_t SegmentAfter(const std::vector<Key>& keys, float time) {
  auto it = std::upper_bound(keys.begin(), keys.end(), time,
                             [](float t, const Key& k) { return t < k.time; });
  return static_cast<std::size_t>(it - keys.begin());
}

// How far `time` lies between the two keys: 1.5 between keys at 1 and 3 gives 0.25. A span of zero
// gives 1, the later key, instead of a division by zero.
template <class Key>
float SegmentFraction(const Key& a, const Key& b, float time) {
  const float span = b.time - a.time;
  return span > 0 ? (time - a.time) / span : 1.0f;
}

// Reading one clip file; every failure names the JSON pointer of the value at fault.
class ClipReader {
 public:
  // Keeps a reference to the file name, so the string must outlive the reader.
  explicit ClipReader(const std::string& file) : file_(file) {}

  AnimationClip Read(const json& doc, const std::string& defaultName) {
    if (!doc.is_object()) Fail("", "expected an object with \"tracks\", got " + DescribeJson(doc));
    CheckKeys(doc, "", {"name", "length", "tracks"});
    AnimationClip clip;
    clip.file = file_;
    clip.name = defaultName;
    if (auto it = doc.find("name"); it != doc.end()) {
      if (!it->is_string()) Fail("/name", "expected a string, got " + DescribeJson(*it));
      clip.name = it->get<std::string>();
    }
    auto tracks = doc.find("tracks");
    if (tracks == doc.end()) Fail("", "missing \"tracks\"");
    if (!tracks->is_array()) Fail("/tracks", "expected an array, got " + DescribeJson(*tracks));
    // Passed through every track and key list, so it ends as the latest key time of the whole
    // clip, which is the length unless the file gives one.
    float lastKey = 0;
    for (std::size_t i = 0; i < tracks->size(); ++i) {
      clip.tracks.push_back(ReadTrack((*tracks)[i], PointerJoin("/tracks", i), lastKey));
    }
    clip.length = lastKey;
    if (auto it = doc.find("length"); it != doc.end()) {
      if (!it->is_number() || !(it->get<double>() > 0) || !std::isfinite(it->get<double>()))
        Fail("/length", "expected a number of seconds above 0, got " + DescribeJson(*it));
      // A tiny length such as 1e-50 is above 0 as a double but becomes 0 as a float; the check
      // below catches that too.
      clip.length = it->get<float>();
    }
    // A clip of a single pose still has a length, so normalised time is defined.
    if (!(clip.length > 0)) clip.length = 1.0f / 30.0f;
    return clip;
  }

 private:
  // Never returns, so code after a failed check can rely on the condition, as when an iterator is
  // used right after the test against end().
  [[noreturn]] void Fail(const std::string& pointer, const std::string& message) const {
    throw SceneError(file_, pointer, message);
  }

  // Refuses keys outside the list, so that a misspelt one such as "rotation" is reported instead
  // of leaving its values silently unused.
  void CheckKeys(const json& object, const std::string& pointer,
                 std::initializer_list<std::string_view> known) const {
    for (auto it = object.begin(); it != object.end(); ++it) {
      if (std::find(known.begin(), known.end(), it.key()) == known.end())
        Fail(PointerJoin(pointer, it.key()), "unknown key");
    }
  }

  ClipTrack ReadTrack(const json& entry, const std::string& pointer, float& lastKey) const {
    if (!entry.is_object()) Fail(pointer, "expected a track object, got " + DescribeJson(entry));
    CheckKeys(entry, pointer, {"bone", "rotations", "positions"});
    ClipTrack track;
    auto bone = entry.find("bone");
    if (bone == entry.end() || !bone->is_string() || bone->get<std::string>().empty())
      Fail(PointerJoin(pointer, "bone"), "expected a bone name");
    track.bone = bone->get<std::string>();
    if (auto it = entry.find("rotations"); it != entry.end())
      ReadKeys(*it, PointerJoin(pointer, "rotations"), true, track, lastKey);
    if (auto it = entry.find("positions"); it != entry.end())
      ReadKeys(*it, PointerJoin(pointer, "positions"), false, track, lastKey);
    // Empty arrays count as missing. A track may have just one of the two lists, so the other must
    // be tested for emptiness before it is sampled.
    if (track.rotations.empty() && track.positions.empty())
      Fail(pointer, "a track needs \"rotations\" or \"positions\" keys");
    return track;
  }

  void ReadKeys(const json& keys, const std::string& pointer, bool rotations, ClipTrack& track,
                float& lastKey) const {
    if (!keys.is_array()) Fail(pointer, "expected an array of keys, got " + DescribeJson(keys));
    // Lets the first key have any valid time, 0 included.
    float previous = -INFINITY;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const std::string at = PointerJoin(pointer, i);
      const json& key = keys[i];
      const float time = ReadTime(key, at, rotations);
      // Compared as floats, so two times that differ in the file but round to the same float are
      // refused as well.
      if (!(time > previous))
        Fail(PointerJoin(at, 0),
             "key times must increase (previous key at " + std::to_string(previous) + ")");
      previous = time;
      lastKey = std::max(lastKey, time);
      if (rotations) {
        track.rotations.push_back({time, ReadRotation(key, at)});
      } else {
        track.positions.push_back({time, ReadValue(key, at, 3, nullptr)});
      }
    }
  }

  // A key is [time, value...] or [time, [value...]].
  float ReadTime(const json& key, const std::string& at, bool rotation) const {
    // The two forms cannot be confused: a nested key has 2 elements, a flat one 4 (time and three
    // numbers) or, for rotations only, 5 (time and a quaternion).
    const bool nested = key.is_array() && key.size() == 2 && key[1].is_array();
    const bool flat = key.is_array() && (key.size() == 4 || (rotation && key.size() == 5));
    if (!(nested || flat) || !key[0].is_number())
      Fail(at, std::string("expected [time, ") +
                   (rotation ? "x, y, z (Euler degrees) or x, y, z, w" : "x, y, z") + "], got " +
                   DescribeJson(key));
    const double time = key[0].get<double>();
    if (!(time >= 0) || !std::isfinite(time))
      Fail(PointerJoin(at, 0), "expected a time of at least 0");
    return static_cast<float>(time);
  }

  // The key's value as numbers: from index 1 of a flat key, or the nested array.
  Vec3 ReadValue(const json& key, const std::string& at, std::size_t size, float* w) const {
    // ReadTime has already refused a key of two elements whose second is not an array, so size 2
    // means the nested form here.
    if (key.size() == 2) return ReadVector(key[1], PointerJoin(at, 1), 0, size, w);
    if (key.size() != size + 1)
      Fail(at, "expected " + std::to_string(size) + " numbers after the time, got " +
                   DescribeJson(key));
    return ReadVector(key, at, 1, size, w);
  }

  // Reads `size` numbers starting at index `first`, which is 1 for a flat key to skip its time and
  // 0 for a nested array. Adding `first` to the index makes an error point at the element's real
  // place in the file.
  Vec3 ReadVector(const json& v, const std::string& pointer, std::size_t first, std::size_t size,
                  float* w) const {
    if (!v.is_array() || v.size() != first + size) {
      Fail(pointer, "expected " + std::to_string(size) + " numbers, got " + DescribeJson(v));
    }
    float out[4] = {0, 0, 0, 0};
    for (std::size_t i = 0; i < size; ++i) {
      const json& n = v[first + i];
      if (!n.is_number() || !std::isfinite(n.get<double>()))
        Fail(PointerJoin(pointer, first + i), "expected a number, got " + DescribeJson(n));
      out[i] = n.get<float>();
    }
    // Only a quaternion has a fourth number; callers reading three pass null.
    if (w) *w = out[3];
    return {out[0], out[1], out[2]};
  }

  // Euler degrees (x, y, z) or a quaternion (x, y, z, w).
  Quat ReadRotation(const json& key, const std::string& at) const {
    // The count of numbers after the time picks the meaning: [0.5, 0, 90, 0] has three and is
    // Euler degrees, [0.5, 0, 0, 0, 1] has four and is a quaternion. Any other count takes the
    // Euler path and fails there.
    const std::size_t size = key.size() == 2 ? key[1].size() : key.size() - 1;
    if (size == 4) {
      float w = 0;
      const Vec3 xyz = ReadValue(key, at, 4, &w);
      const Quat q{xyz.x, xyz.y, xyz.z, w};
      // Dot(q, q) is the squared length, so lengths up to about 1e-6 are refused; normalising them
      // would divide by almost nothing.
      if (!(Dot(q, q) > 1e-12f))
        Fail(key.size() == 2 ? PointerJoin(at, 1) : at, "a quaternion must not be zero");
      // The file need not hold unit quaternions: (0, 0, 0, 2) becomes (0, 0, 0, 1).
      return q.Normalized();
    }
    return Quat::Euler(ReadValue(key, at, 3, nullptr));
  }

  const std::string& file_;
};

}  // namespace

// `keys` must not be empty, since front() and back() are read without a check. At or after the
// last key its value is held, so keys[after] exists whenever the blend is reached.
Quat SampleRotation(const std::vector<RotationKey>& keys, float time) {
  const std::size_t after = SegmentAfter(keys, time);
  if (after == 0) return keys.front().value;
  if (after == keys.size()) return keys.back().value;
  const RotationKey& a = keys[after - 1];
  const RotationKey& b = keys[after];
  return Nlerp(a.value, b.value, SegmentFraction(a, b, time));
}

// Works like SampleRotation, with the same need for at least one key. With x = 0 at time 0 and x =
// 10 at time 2, time 0.5 gives `after` 1, a fraction of 0.25 and x = 2.5.
Vec3 SamplePosition(const std::vector<PositionKey>& keys, float time) {
  const std::size_t after = SegmentAfter(keys, time);
  if (after == 0) return keys.front().value;
  if (after == keys.size()) return keys.back().value;
  const PositionKey& a = keys[after - 1];
  const PositionKey& b = keys[after];
  return Lerp(a.value, b.value, SegmentFraction(a, b, time));
}

// `defaultName` is used when the document has no "name"; `file` only labels the clip and its
// errors, since the text is already in memory.
AnimationClip ParseClip(const std::string& text, const std::string& file,
                        const std::string& defaultName) {
  const json doc = ParseJsonDocument(text, file);
  return ClipReader(file).Read(doc, defaultName);
}

}  // namespace bg
