#include "game_flow/dinheiro_carteira.h"

#include <climits>
#include <string>

#include "game_flow/pref_keys.h"
#include "game_flow/select_skin.h"
#include "platform/device.h"
#include "platform/prefs.h"

namespace bg {
namespace {

// Balances saturate instead of wrapping: a stored balance near the limit plus a reward must
// not turn into a large negative number.
int SaturatingAdd(int a, int b) {
  const long long sum = static_cast<long long>(a) + b;
  if (sum > INT_MAX) return INT_MAX;
  if (sum < INT_MIN) return INT_MIN;
  return static_cast<int>(sum);
}

int SaturatingTimes(int a, int factor) {
  const long long product = static_cast<long long>(a) * factor;
  if (product > INT_MAX) return INT_MAX;
  if (product < INT_MIN) return INT_MIN;
  return static_cast<int>(product);
}

void Hide(Object* object) {
  if (object && object->alive()) object->SetActive(false);
}

}  // namespace

void DinheiroCarteira::Describe(Fields<DinheiroCarteira>& f) {
  f("money", &DinheiroCarteira::money)("diamantes", &DinheiroCarteira::diamantes);
  f("insta", &DinheiroCarteira::insta)("btn_bloquarParaUsarSkins",
                                       &DinheiroCarteira::btn_bloquarParaUsarSkins);
  f("shortOfDiamonds", &DinheiroCarteira::shortOfDiamonds);
  f("noteSeconds", &DinheiroCarteira::noteSeconds).Min(0);
}

void DinheiroCarteira::OnStart() {
  current_ = this;
  money = ReadStoredBalance(pref_keys::kMoney);
  diamantes = ReadStoredBalance(pref_keys::kDiamantes);
  if (SkinsUnlocked()) Hide(btn_bloquarParaUsarSkins);
}

// The clamp touches only the balances in memory; the store keeps its value until the next
// change of that balance.
void DinheiroCarteira::OnFrame() {
  if (money <= 0) money = 0;
  if (diamantes >= 1) {
    Hide(insta);
  } else {
    diamantes = 0;
  }
}

void DinheiroCarteira::OnDestroy() {
  ForgetIfCurrent();
}

DinheiroCarteira::~DinheiroCarteira() {
  ForgetIfCurrent();
}

void DinheiroCarteira::ForgetIfCurrent() {
  if (current_ == this) current_ = nullptr;
}

void DinheiroCarteira::Dinheiro(int valor) {
  money = SaturatingAdd(money, valor);
  Log("comprou" + std::to_string(valor));
  Store(pref_keys::kMoney, money);
}

void DinheiroCarteira::Diamantes(int valor) {
  diamantes = SaturatingAdd(diamantes, valor);
  Log("comprou" + std::to_string(valor));
  Store(pref_keys::kDiamantes, diamantes);
}

// Paid for once and stored: every skin is owned from then on, in this run and the next ones.
void DinheiroCarteira::LiberarSkin(int valor) {
  if (RefuseNegative("LiberarSkin", valor)) return;
  if (SkinsUnlocked()) {
    Hide(btn_bloquarParaUsarSkins);
    Log("skins ja liberadas; nada gasto");
    return;
  }
  if (diamantes < valor) {
    RefuseShortOfDiamonds();
    return;
  }
  Diamantes(-valor);
  Store(pref_keys::kSkinsLiberadas, 1);
  Hide(btn_bloquarParaUsarSkins);
  Log("comprou skins;");
  if (auto* shop = scene().FindObjectOfType<SelectSkin>()) shop->Atualizar();
}

bool DinheiroCarteira::SkinsUnlocked() const {
  const Prefs* prefs = engine().services().prefs;
  return prefs && prefs->GetInt(pref_keys::kSkinsLiberadas) == 1;
}

void DinheiroCarteira::trocadiamantes(int valor) {
  if (RefuseNegative("trocadiamantes", valor)) return;
  if (diamantes < valor) {
    RefuseShortOfDiamonds();
    return;
  }
  Diamantes(-valor);
  Dinheiro(SaturatingTimes(valor, kMoneyPerDiamond));
  Log("comprou;");
}

void DinheiroCarteira::RefuseShortOfDiamonds() {
  Log("nao tem dimaantes");
  if (!shortOfDiamonds || !shortOfDiamonds->alive()) return;
  shortOfDiamonds->SetActive(true);
  noteUntil_ = engine().time().time() + noteSeconds;
  StartRoutine(HideNoteLater());
}

// A second refusal while the note shows keeps it for its own full time.
Routine DinheiroCarteira::HideNoteLater() {
  co_await WaitSeconds{noteSeconds};
  if (engine().time().time() >= noteUntil_ - 1e-3) Hide(shortOfDiamonds);
}

bool DinheiroCarteira::RefuseNegative(const char* operation, int valor) const {
  if (valor >= 0) return false;
  Log(std::string("DinheiroCarteira on '") + object().path() + "': " + operation +
      " refused the negative amount " + std::to_string(valor));
  return true;
}

int DinheiroCarteira::ReadStoredBalance(std::string_view key) const {
  Prefs* prefs = engine().services().prefs;
  if (!prefs) return 0;
  // A text value under a balance key (a damaged store) reads as 0; say so once here.
  if (prefs->HoldsText(key))
    Log("DinheiroCarteira: the stored \"" + std::string(key) + "\" is text, not a number; using 0");
  return prefs->GetInt(key);
}

void DinheiroCarteira::Store(std::string_view key, int value) const {
  if (Prefs* prefs = engine().services().prefs) prefs->SetInt(key, value);
}

void DinheiroCarteira::Log(std::string_view line) const {
  if (Device* device = engine().services().device) device->Log(line);
}

}  // namespace bg
