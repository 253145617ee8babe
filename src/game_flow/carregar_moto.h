// The ride scene's loader: shows only the bicycle that the bike menu stored as the choice.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/fields.h"

namespace bg {

class CarregarMoto : public Component {
 public:
  std::vector<Object*> bike;  // the rideable bicycles, in the bike menu's index order
  int selectedBikeIndex = 0;  // read from the store at start

  // Activates the bicycle at `index` and deactivates every other one.
  void ActivateBike(int index);

  void OnStart() override;

  static void Describe(Fields<CarregarMoto>& f);
  static bool Validate(const CarregarMoto& loader, std::string& where, std::string& error);
};

}  // namespace bg
