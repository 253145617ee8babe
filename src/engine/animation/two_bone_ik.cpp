#include "engine/animation/two_bone_ik.h"

#include <algorithm>
#include <cmath>

namespace bg {
namespace {

constexpr float kTiny = 1e-6f;

bool Finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The turn from `from` to `to` about `axis` when they are opposite (FromToRotation would choose
// its own axis there).
Quat TurnAbout(Vec3 from, Vec3 to, Vec3 axis) {
  if (Dot(from.Normalized(), to.Normalized()) < -0.9999f) return Quat::AngleAxis(180, axis);
  return Quat::FromToRotation(from, to);
}

// The plane the chain bends in: its current one, else the hint's, else the target's, else any.
Vec3 BendNormal(Vec3 ab, Vec3 bc, Vec3 toHint, bool hasHint, Vec3 toTarget) {
  Vec3 n = Cross(ab, bc);
  if (n.SqrLength() > kTiny * ab.SqrLength() * bc.SqrLength()) return n.Normalized();
  if (hasHint) {
    n = Cross(ab, toHint);
    if (n.SqrLength() > kTiny * ab.SqrLength() * toHint.SqrLength()) return n.Normalized();
  }
  n = Cross(ab, toTarget);
  if (n.SqrLength() > kTiny * ab.SqrLength() * toTarget.SqrLength()) return n.Normalized();
  const Vec3 a = ab.Normalized();
  const Vec3 other = std::fabs(a.x) < 0.9f ? Vec3::Right() : Vec3::Up();
  return Cross(a, other).Normalized();
}

// Turns the solved chain about the root-target line so that its mid joint faces the hint. A
// chain solved nearly straight has its mid joint on that line, on either side by a hair: turning
// it half round there would spin the root bone (and whatever hangs from it, a chest's arms) about
// its own length for no visible bend, so the turn fades out as the bend does.
Quat HintTwist(Vec3 midFromRoot, Vec3 toHint, Vec3 toTarget, float weight) {
  const Vec3 axis = toTarget.Normalized();
  const Vec3 m = ProjectOnPlane(midFromRoot, axis);
  const Vec3 h = ProjectOnPlane(toHint, axis);
  if (m.SqrLength() < kTiny || h.SqrLength() < kTiny) return Quat::Identity();
  constexpr float kStraight = 0.03f, kBent = 0.12f;  // the mid's offset from the line per length
  const float bend = std::sqrt(m.SqrLength() / std::max(midFromRoot.SqrLength(), kTiny));
  const float t = std::clamp((bend - kStraight) / (kBent - kStraight), 0.0f, 1.0f);
  return Nlerp(Quat::Identity(), TurnAbout(m, h, axis), weight * t * t * (3 - 2 * t));
}

}  // namespace

bool SolveTwoBoneIK(const TwoBoneChain& chain, Vec3 target, const Vec3* hint, float hintWeight,
                    Quat& rootDelta, Quat& midDelta) {
  rootDelta = midDelta = Quat::Identity();
  if (!Finite(chain.root) || !Finite(chain.mid) || !Finite(chain.tip) || !Finite(target))
    return false;
  const Vec3 ab = chain.mid - chain.root;
  const Vec3 bc = chain.tip - chain.mid;
  const float l1 = ab.Length(), l2 = bc.Length();
  if (l1 < kTiny || l2 < kTiny) return false;
  const Vec3 toTarget = target - chain.root;
  const bool useHint = hint && Finite(*hint) && hintWeight > 0;
  const Vec3 toHint = useHint ? *hint - chain.root : Vec3::Zero();

  // Law of cosines: the interior angle at the mid joint that gives the wanted root-tip distance
  // (clamped to what the bones can span: an unreachable target straightens the chain).
  const float reach = std::clamp(toTarget.Length(), std::fabs(l1 - l2), l1 + l2);
  const float cosInterior =
      std::clamp((l1 * l1 + l2 * l2 - reach * reach) / (2 * l1 * l2), -1.0f, 1.0f);
  const float sinInterior = std::sqrt(std::max(0.0f, 1 - cosInterior * cosInterior));
  const Vec3 normal = BendNormal(ab, bc, toHint, useHint, toTarget);
  const Vec3 along = ab / l1;
  const Vec3 side = Cross(normal, along).Normalized();
  const Vec3 wantedBc = (side * sinInterior - along * cosInterior) * l2;
  midDelta = TurnAbout(bc, wantedBc, normal);

  const Vec3 tipFromRoot = ab + wantedBc;
  if (toTarget.SqrLength() > kTiny && tipFromRoot.SqrLength() > kTiny) {
    rootDelta = TurnAbout(tipFromRoot, toTarget, normal);
    if (useHint) rootDelta = HintTwist(rootDelta * ab, toHint, toTarget, hintWeight) * rootDelta;
  }
  return true;
}

}  // namespace bg
