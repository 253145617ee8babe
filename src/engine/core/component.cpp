/*
 * Covers the parts of a component that depend on engine state: toggling it, testing whether it is
 * active, and launching its routines.
 */
#include "engine/core/engine_internals.h"
#include "platform/engine.h"

namespace bg {

std::string_view Component::typeName() const {
  return type_ ? std::string_view(type_->name) : std::string_view();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  EngineInternals& internals = EngineInternals::Of(engine());
  // While a tree is being built only the flag changes; ActivateTrees reads it afterwards.
  if (!internals.building()) internals.ComponentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && object_->activeInHierarchy();
}

void Component::StartRoutine(Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return;
  // Must precede the resume: a wait finds its engine through the owner.
  h.promise().owner = this;
  h.resume();  // runs up to its first wait, which hands it to the scheduler
  if (h.done()) h.destroy();
}

}  // namespace bg
