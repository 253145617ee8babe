/*
 * Carries the picker's colour to the material through a subscription held from start until
 * destruction.
 */
#include "game_flow/paint_color_binding.h"

namespace bg {

void PaintColorBinding::Describe(Fields<PaintColorBinding>& f) {
  f("getStartingColorFromMaterial", &PaintColorBinding::getStartingColorFromMaterial);
  f.Required("picker", &PaintColorBinding::picker)
      .Required("material", &PaintColorBinding::material);
}

void PaintColorBinding::OnStart() {
  // Runs before Subscribe, so this SetColor cannot reach the callback below.
  if (getStartingColorFromMaterial) picker->SetColor(material->color);
  subscription_ = picker->Subscribe([this](Color c) { material->color = c; });
}

void PaintColorBinding::OnDestroy() {
  // The callback captures `this`, so it must not outlive the component; 0 means nothing is
  // subscribed.
  if (subscription_ != 0 && picker->alive()) picker->Unsubscribe(subscription_);
  subscription_ = 0;
}

}  // namespace bg
