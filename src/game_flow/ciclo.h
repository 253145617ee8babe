// The day clock: game hours and minutes that run much faster than real time, shown on two text
// labels, kept in the preference store, and switching the sun's colour, the sky and the shared
// day/night flag by the hour.
#pragma once

#include <string_view>

#include "platform/device.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace bg {

class Ciclo : public Component {
 public:
  // Class-wide: 1 at night, 0 by day. Survives scene loads; 0 at launch until a clock steps.
  static inline int DayNightDetecti = 0;

  SkyMaterial* Dia = nullptr;    // day sky
  SkyMaterial* Tarde = nullptr;  // dawn and dusk sky
  SkyMaterial* Noite = nullptr;  // night sky
  Light* luz = nullptr;          // the sun whose colour follows the hour
  Text* Hora = nullptr;          // shows HoraAtual
  Text* Minuto = nullptr;        // shows MinutoAtual
  // Game minutes per second of game time. A minute lasts a whole number of physics steps: the
  // fewest whose increments add up to 1 (6 steps of 0.02 s at the default 10).
  float VelocidadeDoRelogio = 10;

  void OnStart() override;
  void OnPhysicsStep() override;

  static constexpr int kHoursPerDay = 24;
  static constexpr int kMinutesPerHour = 60;

  static void Describe(Fields<Ciclo>& f);

 private:
  void ShowTime();
  void AdvanceClock();
  void ApplyPeriod();
  // The stored value of `key`, limited to 0..highest; a value out of range or of the wrong type
  // (the store altered from outside) is reported once here and replaced.
  int ReadStored(std::string_view key, int highest) const;
  void Log(std::string_view line) const;

  int HoraAtual = 12;        // 0-23; replaced from the store at start
  int MinutoAtual = 0;       // 0-59; replaced from the store at start
  float minuteProgress = 0;  // fraction of the current game minute that has passed
};

}  // namespace bg
