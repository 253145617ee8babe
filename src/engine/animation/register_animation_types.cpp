/*
 * Registers the animator, the rig and its constraint types with the component registry, each under
 * its own string name.
 */
#include "platform/animation.h"
#include "platform/rigging.h"

namespace bg {

void RegisterAnimationTypes(ComponentRegistry& components) {
  components.Add<Animator>("Animator");
  components.Add<Rig>("Rig");
  components.Add<TwoBoneIKConstraint>("TwoBoneIKConstraint");
  components.Add<MultiParentConstraint>("MultiParentConstraint");
  components.Add<MultiAimConstraint>("MultiAimConstraint");
}

}  // namespace bg
