// Particles and TyreMarks: their pools and how they change; the renderer draws them.
#include <algorithm>
#include <cmath>

#include "platform/render.h"

namespace bg {
namespace {
constexpr float kMarkSpacing = 0.05f;  // m between the points of a strip
}  // namespace

void Particles::OnCreate() {
  puffs_.reserve(static_cast<std::size_t>(std::max(capacity, 1)));
}

void Particles::Emit(Vec3 position, Vec3 velocity, float size, float life, Color color) {
  if (life <= 0 || size <= 0) return;
  const Puff puff{position, velocity, size, 0, life, color, position.y};
  // Growth stops at the reserved storage as well as at `capacity`, so emitting never reallocates
  // the pool.
  if (puffs_.size() < puffs_.capacity() && static_cast<int>(puffs_.size()) < capacity) {
    puffs_.push_back(puff);
    return;
  }
  if (puffs_.empty()) return;
  // Picks the puff furthest through its life, not the one with the greatest age: 1 s of 2 (0.5) is
  // replaced before 2 s of 10 (0.2).
  auto oldest = std::max_element(puffs_.begin(), puffs_.end(), [](const Puff& a, const Puff& b) {
    return a.age / a.life < b.age / b.life;
  });
  *oldest = puff;
}

void Particles::OnFrame() {
  const float dt = engine().time().deltaTime();
  // Held at 0 so that a long frame stops a puff instead of reversing it: drag 2 over 0.1 s keeps
  // 0.8.
  const float keep = std::max(0.0f, 1 - drag * dt);
  for (std::size_t i = 0; i < puffs_.size();) {
    Puff& p = puffs_[i];
    p.age += dt;
    if (p.age >= p.life) {
      // The last puff fills the gap, so `i` stays put to let that one be updated too; order in the
      // pool is not kept.
      p = puffs_.back();
      puffs_.pop_back();
      continue;
    }
    p.velocity = p.velocity * keep + Vec3{0, gravity * dt, 0};
    p.position = p.position + p.velocity * dt;
    p.size += growth * dt;
    p.position.y = std::max(p.position.y, p.floor + 0.45f * p.size);
    ++i;
  }
}

void TyreMarks::OnCreate() {
  segments_.reserve(static_cast<std::size_t>(std::max(capacity, 1)));
}

void TyreMarks::Mark(int track, Vec3 point, Vec3 normal, float width, float strength) {
  if (track < 0 || track >= kTracks) return;
  Track& t = tracks_[track];
  strength = Clamp01(strength);
  if (!t.down) {
    t = {true, point, strength};
    return;
  }
  // `last` stays as it was, so short moves add up until they reach the spacing.
  if (Distance(point, t.last) < kMarkSpacing) return;
  const Segment s{t.last,
                  point,
                  normal,
                  width,
                  t.strength,
                  strength,
                  static_cast<float>(engine().time().time())};
  if (static_cast<int>(segments_.size()) < capacity && segments_.size() < segments_.capacity()) {
    segments_.push_back(s);
  } else if (!segments_.empty()) {
    // A full pool is overwritten in turn, one segment per mark.
    segments_[next_ % segments_.size()] = s;
    ++next_;
  }
  t.last = point;
  t.strength = strength;
  ++revision_;
}

// The next Mark on this track only sets a starting point, so no segment bridges the gap.
void TyreMarks::Lift(int track) {
  if (track >= 0 && track < kTracks) tracks_[track].down = false;
}

}  // namespace bg
