// The analytic two-bone solver behind TwoBoneIKConstraint, in world space.
#pragma once

#include "platform/math.h"

namespace bg {

struct TwoBoneChain {
  Vec3 root, mid, tip;
};

// World rotations that bring the chain's tip onto `target` (or as near as the bone lengths allow):
// the mid bone turns first (rotate its world rotation by midDelta), then the whole chain about
// the root (rootDelta on the root, and on the mid and tip after midDelta). `hint` (may be null)
// turns the bend toward it by hintWeight. False, with both deltas identity, when the chain or
// the target cannot be solved (a zero-length bone, a non-finite position).
bool SolveTwoBoneIK(const TwoBoneChain& chain, Vec3 target, const Vec3* hint, float hintWeight,
                    Quat& rootDelta, Quat& midDelta);

}  // namespace bg
