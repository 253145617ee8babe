#include "game_flow/wallet_label.h"

#include "game_flow/dinheiro_carteira.h"
#include "game_flow/stored_values.h"
#include "platform/ui.h"

namespace bg {

void WalletLabel::Describe(Fields<WalletLabel>& f) {
  f("balance", &WalletLabel::balance)("prefix", &WalletLabel::prefix);
}

void WalletLabel::OnCreate() {
  text_ = GetComponent<Text>();
  if (!text_) LogFrom(*this, "WalletLabel", "no Text on this object; nothing is shown");
}

// Rewritten only when the balance changes, so a steady menu frame builds no text.
void WalletLabel::OnAfterFrame() {
  const DinheiroCarteira* wallet = DinheiroCarteira::dinheiro();
  if (!text_ || !wallet) return;
  const int value = balance == WalletBalance::Money ? wallet->money : wallet->diamantes;
  if (value == shown_) return;
  shown_ = value;
  text_->text = prefix + std::to_string(value);
}

}  // namespace bg
