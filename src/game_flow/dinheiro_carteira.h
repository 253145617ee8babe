// The wallet: money and diamonds, kept in the preference store, with the spend and exchange
// operations that the shop, the advertising reward and on-screen buttons use.
#pragma once

#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/routine.h"

namespace bg {

class DinheiroCarteira : public Component {
 public:
  int money = 0;
  int diamantes = 0;
  Object* insta = nullptr;                     // hidden while diamantes >= 1
  Object* btn_bloquarParaUsarSkins = nullptr;  // hidden once skins are paid with diamonds
  Object* shortOfDiamonds = nullptr;  // optional: shown a while when a diamond payment is refused
  float noteSeconds = 2.5f;           // s it stays

  // The most recently started wallet that still exists, or null: other components spend
  // through it. Cleared when that wallet is destroyed, so a scene change never leaves it
  // pointing at a dead component.
  static DinheiroCarteira* dinheiro() { return current_; }

  // Adds valor (either sign) to money, logs "comprou<valor>" and stores the balance.
  void Dinheiro(int valor);
  // The same for diamantes.
  void Diamantes(int valor);
  bool VerificarSeTemDinheiro(int valor) const { return money >= valor; }
  bool VerificarSeTemDiamantes(int valor) const { return diamantes >= valor; }
  // Pays valor diamonds to unlock every skin, once: the unlock is stored and the button stays
  // hidden from then on.
  void LiberarSkin(int valor);
  // Exchanges valor diamonds for 10 money each.
  void trocadiamantes(int valor);

  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;
  ~DinheiroCarteira() override;

  static constexpr int kMoneyPerDiamond = 10;

  static void Describe(Fields<DinheiroCarteira>& f);

 private:
  int ReadStoredBalance(std::string_view key) const;
  bool SkinsUnlocked() const;
  void Store(std::string_view key, int value) const;
  void Log(std::string_view line) const;
  // Scene data binds these operations to buttons; a negative amount would run them backwards
  // (diamonds bought with unchecked money), so it is refused with a message.
  bool RefuseNegative(const char* operation, int valor) const;
  void ForgetIfCurrent();
  // Without it a refused payment said so only in the developer log: the button seemed dead.
  void RefuseShortOfDiamonds();
  Routine HideNoteLater();

  double noteUntil_ = 0;  // game time the note is shown until

  static inline DinheiroCarteira* current_ = nullptr;
};

}  // namespace bg
