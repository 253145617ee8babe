// The pause panel's settings: the quality level (stored, and applied to the renderer at once),
// the sound switch (the global volume) and the shadow switch (the sun's shadow mode). Only the
// quality level is stored; each scene, the label and the dropdowns start from what is in force.
#pragma once

#include <string_view>

#include "platform/engine.h"
#include "platform/fields.h"

namespace bg {

class Device;
class Dropdown;
class Prefs;
class Text;

class DropDownSettings : public Component {
 public:
  Text* qualityState = nullptr;        // shows the name of the chosen level
  Dropdown* Som = nullptr;             // 0 sound on, 1 off
  Dropdown* Sombra = nullptr;          // 0 soft shadows, 1 none
  Object* DirectionalLight = nullptr;  // carries the sun's Light

  // Stores `index` under "Quality" and applies it; the label shows its name (or number).
  void SetQualityLevel(int index);
  void SomVoid();
  void SombraVoid();
  // Both read the dropdown's value, not the event's.
  void OnSoundChanged(int value);
  void OnShadowChanged(int value);

  void OnStart() override;

  static constexpr int kHighestQualityLevel = 5;
  // The name of quality level `index` ("Baixo", "Medio", "Ultra" for 0, 3, 5), or "".
  static std::string_view QualityName(int index);
  // The renderer takes the stored level at launch, so that the label read from the store
  // matches what is drawn. An absent or damaged value leaves the device's own level.
  static void ApplyStoredQuality(const Prefs& prefs, Device& device);

  static void Describe(Fields<DropDownSettings>& f);

 private:
  void ShowStateInForce();
};

}  // namespace bg
