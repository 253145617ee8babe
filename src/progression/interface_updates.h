// Changes to the interface that a panel or display makes every frame, done only when they change
// something: a label's text is reassigned only when it differs (within its reserved room, so
// without the heap), an object switched only when it is not already so.
#pragma once

#include "platform/engine.h"
#include "platform/ui.h"

namespace bg {

inline void SetTextIfChanged(Text* label, const char* text) {
  if (label && label->text != text) label->text.assign(text);
}

inline void SetActiveIfChanged(Object* o, bool active) {
  if (o && o->alive() && o->activeSelf() != active) o->SetActive(active);
}

}  // namespace bg
