#include "game_flow/ciclo.h"

#include <cstddef>
#include <string>

#include "game_flow/pref_keys.h"
#include "platform/prefs.h"

namespace bg {
namespace {

enum class Period { Night, Dusk, Day };

// Night 0-4 and 20-23, dawn at 5 and dusk 17-19, day 6-16.
Period PeriodOf(int hour) {
  if (hour == 5 || (hour >= 17 && hour <= 19)) return Period::Dusk;
  if (hour >= 6 && hour <= 16) return Period::Day;
  return Period::Night;
}

constexpr Color kNightLight{0.19607843f, 0, 0.36862746f, 1};
constexpr Color kDuskLight{1, 0.34901962f, 0.05882353f, 1};
constexpr Color kDayLight{0.59607846f, 0.59607846f, 0.59607846f, 1};

// Decimal with at least two digits ("7" shows as "07", "-7" as "-07"), written into the label's
// own buffer so that a step allocates nothing.
void SetTwoDigits(Text* label, int value) {
  if (!label || !label->alive()) return;
  char digits[16];
  std::size_t n = 0;
  long long v = value < 0 ? -static_cast<long long>(value) : value;
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v > 0);
  if (n < 2) digits[n++] = '0';
  if (value < 0) digits[n++] = '-';
  std::string& text = label->text;
  text.clear();
  while (n > 0)
    text.push_back(digits[--n]);
}

}  // namespace

void Ciclo::Describe(Fields<Ciclo>& f) {
  f.Required("Dia", &Ciclo::Dia).Required("Tarde", &Ciclo::Tarde).Required("Noite", &Ciclo::Noite);
  f.Required("luz", &Ciclo::luz).Required("Hora", &Ciclo::Hora).Required("Minuto", &Ciclo::Minuto);
  f("VelocidadeDoRelogio", &Ciclo::VelocidadeDoRelogio).Min(0);
  f("HoraAtual", &Ciclo::HoraAtual).Range(0, kHoursPerDay - 1);
  f("MinutoAtual", &Ciclo::MinutoAtual).Range(0, kMinutesPerHour - 1);
  f("minuteProgress", &Ciclo::minuteProgress).Range(0, 1);
}

void Ciclo::OnStart() {
  HoraAtual = ReadStored(pref_keys::kHora, kHoursPerDay - 1);
  MinutoAtual = ReadStored(pref_keys::kMinuto, kMinutesPerHour - 1);
}

void Ciclo::OnPhysicsStep() {
  ShowTime();
  AdvanceClock();
  ApplyPeriod();
}

void Ciclo::ShowTime() {
  SetTwoDigits(Hora, HoraAtual);
  SetTwoDigits(Minuto, MinutoAtual);
}

// The store gets the time before this step's advance, so a restart resumes at most one game
// minute behind.
void Ciclo::AdvanceClock() {
  minuteProgress += engine().time().deltaTime() * VelocidadeDoRelogio;
  if (Prefs* prefs = engine().services().prefs) {
    prefs->SetInt(pref_keys::kHora, HoraAtual);
    prefs->SetInt(pref_keys::kMinuto, MinutoAtual);
  }
  if (minuteProgress < 1) return;
  minuteProgress = 0;  // the excess is dropped: a minute is a whole number of steps
  if (++MinutoAtual < kMinutesPerHour) return;
  MinutoAtual = 0;
  if (++HoraAtual >= kHoursPerDay) HoraAtual = 0;
}

// Every step, not only when the hour changes: whatever else touched the light or the sky is put
// right within one step.
void Ciclo::ApplyPeriod() {
  Color light = kNightLight;
  SkyMaterial* sky = Noite;
  int night = 1;
  switch (PeriodOf(HoraAtual)) {
    case Period::Night:
      break;
    case Period::Dusk:
      light = kDuskLight;
      sky = Tarde;
      night = 0;
      break;
    case Period::Day:
      light = kDayLight;
      sky = Dia;
      night = 0;
      break;
  }
  if (luz && luz->alive()) luz->color = light;
  if (Device* device = engine().services().device; device && sky) device->SetSky(sky);
  DayNightDetecti = night;
}

int Ciclo::ReadStored(std::string_view key, int highest) const {
  Prefs* prefs = engine().services().prefs;
  if (!prefs) return 0;
  auto report = [&](const std::string& what) {
    Log("Ciclo on '" + object().path() + "': the stored \"" + std::string(key) + "\" " + what);
  };
  if (prefs->HoldsText(key)) {
    report("is text, not a number; using 0");
    return 0;
  }
  const int value = prefs->GetInt(key);
  if (value >= 0 && value <= highest) return value;
  const int used = value < 0 ? 0 : highest;
  report(std::to_string(value) + " is outside 0-" + std::to_string(highest) + "; using " +
         std::to_string(used));
  return used;
}

void Ciclo::Log(std::string_view line) const {
  if (Device* device = engine().services().device) device->Log(line);
}

}  // namespace bg
