#include "game_flow/drop_down_settings.h"

#include <functional>
#include <string>

#include "game_flow/pref_keys.h"
#include "game_flow/stored_values.h"
#include "platform/device.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace bg {
namespace {

constexpr std::string_view kType = "DropDownSettings";

// Levels without a name of their own show their number, so that the label never keeps the
// name of a level no longer drawn.
void ShowName(Text* label, int index) {
  if (!label || !label->alive()) return;
  const std::string_view name = DropDownSettings::QualityName(index);
  label->text = name.empty() ? "Quality " + std::to_string(index) : std::string(name);
}

// Keeps whatever code subscribed before: the event is shared.
void Subscribe(Dropdown* dropdown, std::function<void(int)> handler) {
  if (!dropdown) return;
  dropdown->onValueChanged = [before = std::move(dropdown->onValueChanged),
                              handler = std::move(handler)](int value) {
    if (before) before(value);
    handler(value);
  };
}

}  // namespace

void DropDownSettings::Describe(Fields<DropDownSettings>& f) {
  using S = DropDownSettings;
  f("qualityState", &S::qualityState)("Som", &S::Som)("Sombra", &S::Sombra);
  f("DirectionalLight", &S::DirectionalLight);
}

std::string_view DropDownSettings::QualityName(int index) {
  switch (index) {
    case 0:
      return "Baixo";
    case 3:
      return "Medio";
    case 5:
      return "Ultra";
    default:
      return "";
  }
}

void DropDownSettings::ApplyStoredQuality(const Prefs& prefs, Device& device) {
  using pref_keys::kQuality;
  if (!prefs.HasKey(kQuality) || prefs.HoldsText(kQuality)) return;
  const int level = prefs.GetInt(kQuality);
  if (level >= 0 && level <= kHighestQualityLevel) device.SetQualityLevel(level);
}

// The labels and the dropdowns show what is in force, which a first launch (the device's own
// level, not the stored 0) or an earlier scene (the volume, class-wide) may have set otherwise
// than the scene data; nothing is applied here.
void DropDownSettings::OnStart() {
  ShowStateInForce();
  Subscribe(Som, [this](int value) {
    if (alive()) OnSoundChanged(value);
  });
  Subscribe(Sombra, [this](int value) {
    if (alive()) OnShadowChanged(value);
  });
}

// An index the renderer does not have would be stored and then clamped to another level, so
// that the store and the label no longer told what is drawn.
void DropDownSettings::SetQualityLevel(int index) {
  if (index < 0 || index > kHighestQualityLevel) {
    LogFrom(*this, kType,
            "SetQualityLevel: " + std::to_string(index) + " is not a quality level (0-" +
                std::to_string(kHighestQualityLevel) + "); nothing changed");
    return;
  }
  if (Prefs* prefs = engine().services().prefs) prefs->SetInt(pref_keys::kQuality, index);
  if (Device* device = engine().services().device) device->SetQualityLevel(index);
  ShowName(qualityState, index);
}

void DropDownSettings::SomVoid() {
  Device* device = engine().services().device;
  if (!Som || !device) return;
  if (Som->value == 0) device->SetAudioVolume(1);
  if (Som->value == 1) device->SetAudioVolume(0);
}

void DropDownSettings::SombraVoid() {
  Light* sun = DirectionalLight && DirectionalLight->alive()
                   ? DirectionalLight->GetComponent<Light>()
                   : nullptr;
  if (!Sombra || !sun) return;
  if (Sombra->value == 1) sun->shadows = ShadowMode::None;
  if (Sombra->value == 0) sun->shadows = ShadowMode::Soft;
}

void DropDownSettings::ShowStateInForce() {
  Device* device = engine().services().device;
  if (device) ShowName(qualityState, device->qualityLevel());
  if (Som && device) Som->SetValueWithoutNotify(device->audioVolume() == 0 ? 1 : 0);
  const Light* sun = DirectionalLight && DirectionalLight->alive()
                         ? DirectionalLight->GetComponent<Light>()
                         : nullptr;
  if (Sombra && sun) Sombra->SetValueWithoutNotify(sun->shadows == ShadowMode::None ? 1 : 0);
}

void DropDownSettings::OnSoundChanged(int) {
  SomVoid();
}

void DropDownSettings::OnShadowChanged(int) {
  SombraVoid();
}

}  // namespace bg
