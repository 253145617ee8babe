// Shows one balance of the current wallet on a text label ("MoneyLabel", "DiamondsLabel").
#pragma once

#include <limits>
#include <string>

#include "platform/engine.h"
#include "platform/fields.h"

namespace bg {

class Text;

enum class WalletBalance { Money = 0, Diamonds = 1 };
BG_ENUM_NAMES(WalletBalance, Money, Diamonds);

class WalletLabel : public Component {
 public:
  WalletBalance balance = WalletBalance::Money;
  std::string prefix;  // text before the number

  void OnCreate() override;
  void OnAfterFrame() override;  // after the wallet's clamp of the frame

  static void Describe(Fields<WalletLabel>& f);

 private:
  Text* text_ = nullptr;
  long long shown_ = std::numeric_limits<long long>::min();  // the first frame always writes
};

}  // namespace bg
