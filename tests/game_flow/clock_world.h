// The wallet's world (headless engine, real SQLite store in a temporary folder, collected log)
// with a clock scene: three skies, a sun, the two labels, the clock and a lamp that follows the
// day/night flag. A new world is a new launch: the class-wide flag starts at day.
#pragma once

#include <string>

#include "game_flow/ciclo.h"
#include "game_flow/day_night_detect.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "wallet_world.h"

namespace bg::test {

class ClockWorld : public WalletWorld {
 public:
  ClockWorld();

  // Loads the clock scene; `clockFields` are extra JSON members of the Ciclo entry
  // (", \"VelocidadeDoRelogio\": 25").
  void LoadClockScene(const std::string& clockFields = "");
  // One frame that runs exactly one physics step.
  void Step() { engine.Tick(engine.time().fixedDeltaTime()); }
  void Steps(int n) {
    for (int i = 0; i < n; ++i)
      Step();
  }

  Ciclo& clock() const;
  int hour() const { return Int("HoraAtual"); }
  int minute() const { return Int("MinutoAtual"); }
  float progress() const;
  const std::string& hourLabel() const;
  const std::string& minuteLabel() const;
  Color sunColor() const;
  SkyMaterial* sky(const char* name) const;
  Object& lamp() const;

 private:
  // The clock's state read by its registered name, as the trace reads it.
  int Int(const char* field) const;
};

// The time the store holds.
void StoreTime(WalletWorld& world, int hour, int minute);

}  // namespace bg::test
