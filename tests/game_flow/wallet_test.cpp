/*
 * Checks the wallet component DinheiroCarteira inside a WalletWorld, a headless engine with a real
 * preference store. A typical test writes balances to the store, adds a wallet and runs one frame,
 * in which the wallet starts and reads them; operations are then called directly or through scene
 * buttons. Results are read from the wallet's fields, the log, the store and the active state of
 * linked objects. A table drives the single operations, while separate tests cover restarts,
 * clamping in the frame, the timed note and which wallet is the current one.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine_internals.h"
#include "game_flow/dinheiro_carteira.h"
#include "game_flow/pref_keys.h"
#include "platform/ui.h"
#include "wallet_world.h"

namespace bg {
namespace {

using test::WalletWorld;
using Lines = std::vector<std::string>;

// A value the wallet never computes: a key still holding it was not written.
constexpr int kUntouched = 777777;

// One row of the table: the balances before, one operation and the effects to check. A false flag
// is checked as strictly as a true one, so a write that was not expected fails the row too.
struct OperationCase {
  const char* name;
  int money, diamantes;  // stored before the wallet starts
  std::function<void(DinheiroCarteira&)> operation;
  int moneyAfter, diamantesAfter;
  Lines log;
  bool writesMoney, writesDiamantes, hidesLock;
};

class WalletOperations : public ::testing::TestWithParam<OperationCase> {};

// Starts a wallet from the row's balances, marks the store, runs the operation and compares.
// SpendMoney starts at 80 and must end at 30, with 30 under the money key and kUntouched still
// under the diamonds key.
TEST_P(WalletOperations, ChangeLogAndStoreExactly) {
  const OperationCase& c = GetParam();
  WalletWorld world;
  world.prefs().SetInt(pref_keys::kMoney, c.money);
  world.prefs().SetInt(pref_keys::kDiamantes, c.diamantes);
  DinheiroCarteira& wallet = world.AddWallet();
  wallet.btn_bloquarParaUsarSkins = world.engine.scene().CreateObject("Lock");
  world.Frame();
  // The wallet read its balances in the frame above, so the marker can replace them in the store
  // without changing what it holds in memory. Written before that frame, the markers would become
  // the starting balances.
  world.prefs().SetInt(pref_keys::kMoney, kUntouched);
  world.prefs().SetInt(pref_keys::kDiamantes, kUntouched);
  world.log.clear();

  // No frame may run between the operation and the checks: it would clamp a negative balance to 0,
  // while OverdrawIsNotChecked expects -20.
  c.operation(wallet);

  EXPECT_EQ(wallet.money, c.moneyAfter);
  EXPECT_EQ(wallet.diamantes, c.diamantesAfter);
  EXPECT_EQ(world.log, c.log);
  // A write is told from no write even when the balance does not change: after Dinheiro(0) the key
  // must hold 7 again and not the marker.
  EXPECT_EQ(world.prefs().GetInt(pref_keys::kMoney), c.writesMoney ? c.moneyAfter : kUntouched);
  EXPECT_EQ(world.prefs().GetInt(pref_keys::kDiamantes),
            c.writesDiamantes ? c.diamantesAfter : kUntouched);
  EXPECT_EQ(wallet.btn_bloquarParaUsarSkins->activeSelf(), !c.hidesLock);
}

// Spelled exactly as the wallet logs it, since whole log lines are compared.
const char* const kNoDiamonds = "nao tem dimaantes";
// An exchange gives 10 money for each diamond: ExchangeAll turns 5 diamonds into 50, and 3 + 50
// makes 53. Results that would overflow stop at INT_MAX, while the log still shows the amount
// asked for, as in "comprou100". Payments that are short of diamonds and negative amounts to the
// two paying operations log one line and leave balances, store and lock alone.
const OperationCase kOperations[] = {
    {"SpendMoney",
     80,
     0,
     [](auto& w) { w.Dinheiro(-50); },
     30,
     0,
     {"comprou-50"},
     true,
     false,
     false},
    {"EarnMoney",
     0,
     0,
     [](auto& w) { w.Dinheiro(100); },
     100,
     0,
     {"comprou100"},
     true,
     false,
     false},
    {"ZeroMoneyStillLogsAndStores",
     7,
     0,
     [](auto& w) { w.Dinheiro(0); },
     7,
     0,
     {"comprou0"},
     true,
     false,
     false},
    {"OverdrawIsNotChecked",
     10,
     0,
     [](auto& w) { w.Dinheiro(-30); },
     -20,
     0,
     {"comprou-30"},
     true,
     false,
     false},
    {"AddDiamonds", 0, 2, [](auto& w) { w.Diamantes(3); }, 0, 5, {"comprou3"}, false, true, false},
    {"UnlockWithExactlyEnough",
     0,
     5,
     [](auto& w) { w.LiberarSkin(5); },
     0,
     0,
     {"comprou-5", "comprou skins;"},
     false,
     true,
     true},
    {"UnlockShort",
     0,
     4,
     [](auto& w) { w.LiberarSkin(5); },
     0,
     4,
     {kNoDiamonds},
     false,
     false,
     false},
    {"ExchangeAll",
     3,
     5,
     [](auto& w) { w.trocadiamantes(5); },
     53,
     0,
     {"comprou-5", "comprou50", "comprou;"},
     true,
     true,
     false},
    {"ExchangeShort",
     3,
     1,
     [](auto& w) { w.trocadiamantes(2); },
     3,
     1,
     {kNoDiamonds},
     false,
     false,
     false},
    {"ExchangeNegativeRefused",
     100,
     0,
     [](auto& w) { w.trocadiamantes(-3); },
     100,
     0,
     {"DinheiroCarteira on 'Wallet': trocadiamantes refused the negative amount -3"},
     false,
     false,
     false},
    {"UnlockNegativeRefused",
     0,
     0,
     [](auto& w) { w.LiberarSkin(-1); },
     0,
     0,
     {"DinheiroCarteira on 'Wallet': LiberarSkin refused the negative amount -1"},
     false,
     false,
     false},
    {"MoneySaturatesAtTheTop",
     INT_MAX - 10,
     0,
     [](auto& w) { w.Dinheiro(100); },
     INT_MAX,
     0,
     {"comprou100"},
     true,
     false,
     false},
    {"ExchangeProductSaturates",
     0,
     INT_MAX,
     [](auto& w) { w.trocadiamantes(INT_MAX); },
     INT_MAX,
     0,
     {"comprou-2147483647", "comprou2147483647", "comprou;"},
     true,
     true,
     false},
};

// Names each instance after its row, so a failure tells the operation. GoogleTest needs these
// names to be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(Table, WalletOperations, ::testing::ValuesIn(kOperations),
                         [](const auto& param) { return std::string(param.param.name); });

// The bound is inclusive: a balance of 50 covers 50 but not 51. The fields are set after the frame
// because starting the wallet overwrites them.
TEST(Wallet, ChecksCompareWithTheBalance) {
  WalletWorld world;
  DinheiroCarteira& wallet = world.AddWallet();
  world.Frame();
  wallet.money = 50;
  wallet.diamantes = 2;
  EXPECT_TRUE(wallet.VerificarSeTemDinheiro(50));
  EXPECT_FALSE(wallet.VerificarSeTemDinheiro(51));
  EXPECT_TRUE(wallet.VerificarSeTemDiamantes(2));
  EXPECT_FALSE(wallet.VerificarSeTemDiamantes(3));
  // A negative amount is not refused here as it is in LiberarSkin; it simply compares as less than
  // the balance.
  EXPECT_TRUE(wallet.VerificarSeTemDinheiro(-5));
}

// With nothing stored, starting sets both balances to 0, and reading a missing key must not create
// it.
TEST(Wallet, FirstLaunchStartsEmpty) {
  WalletWorld world;
  DinheiroCarteira& wallet = world.AddWallet();
  wallet.money = 40;  // scene data cannot override the store
  world.Frame();
  EXPECT_EQ(wallet.money, 0);
  EXPECT_EQ(wallet.diamantes, 0);
  EXPECT_FALSE(world.prefs().HasKey(pref_keys::kMoney));
  EXPECT_TRUE(world.log.empty());
}

// Money becomes 120 + 10 = 130 and diamonds 4 - 1 = 3. The second wallet is a new component, so it
// can know these numbers only from the store that was opened again.
TEST(Wallet, BalancesSurviveARestartThroughTheDatabase) {
  WalletWorld world;
  DinheiroCarteira& first = world.AddWallet();
  world.Frame();
  first.Dinheiro(120);
  first.Diamantes(4);
  first.trocadiamantes(1);
  // The reference to the first wallet must not be used after this, since its scene is gone.
  world.Restart();

  DinheiroCarteira& again = world.AddWallet();
  world.Frame();
  EXPECT_EQ(again.money, 130);
  EXPECT_EQ(again.diamantes, 3);
}

// Also empty text, which reads as 0 just as a stored 0 does.
TEST(Wallet, TextUnderABalanceKeyReadsAsZeroWithAMessage) {
  for (const char* text : {"lots", ""}) {
    SCOPED_TRACE(text);
    // A new world for each text keeps the logs apart, so exactly one message is expected in each
    // pass.
    WalletWorld world;
    world.prefs().SetString(pref_keys::kMoney, text);
    DinheiroCarteira& wallet = world.AddWallet();
    world.Frame();
    EXPECT_EQ(wallet.money, 0);
    ASSERT_EQ(world.log.size(), 1u);
    EXPECT_NE(world.log[0].find("\"money\" is text"), std::string::npos) << world.log[0];
    // The first change writes a number over the text: 0 + 5 = 5.
    wallet.Dinheiro(5);
    EXPECT_EQ(world.prefs().GetInt(pref_keys::kMoney), 5);
  }
}

// Neither balance stays below zero past one frame, while the store keeps what was written
// until the next change of that balance.
TEST(Wallet, FrameClampsNegativeBalancesInMemoryOnly) {
  WalletWorld world;
  world.prefs().SetInt(pref_keys::kMoney, 100);
  world.prefs().SetInt(pref_keys::kDiamantes, 1);
  DinheiroCarteira& wallet = world.AddWallet();
  world.Frame();
  // Operations may take a balance below zero, and they store it so: 100 - 150 = -50 and 1 - 3 =
  // -2.
  wallet.Dinheiro(-150);
  wallet.Diamantes(-3);
  EXPECT_EQ(wallet.money, -50);
  EXPECT_EQ(wallet.diamantes, -2);

  world.Frame();
  EXPECT_EQ(wallet.money, 0);
  EXPECT_EQ(wallet.diamantes, 0);
  EXPECT_EQ(world.prefs().GetInt(pref_keys::kMoney), -50);
  EXPECT_EQ(world.prefs().GetInt(pref_keys::kDiamantes), -2);

  // The sum starts from the clamped 0 and not from the stored -50, so 10 is written. The diamonds
  // key keeps -2 because a change of money does not write it.
  wallet.Dinheiro(10);
  EXPECT_EQ(world.prefs().GetInt(pref_keys::kMoney), 10);
  EXPECT_EQ(world.prefs().GetInt(pref_keys::kDiamantes), -2);
}

// The wallet hides the object in a frame that finds a diamond. Spending that diamond does not show
// it again, so its state does not tell whether the balance is zero now.
TEST(Wallet, InstaHidesAtTheFirstDiamondAndStaysHidden) {
  WalletWorld world;
  DinheiroCarteira& wallet = world.AddWallet();
  Object* insta = world.engine.scene().CreateObject("Insta");
  wallet.insta = insta;
  world.Frame();
  EXPECT_TRUE(insta->activeSelf());
  wallet.Diamantes(1);
  world.Frame();
  EXPECT_FALSE(insta->activeSelf());
  wallet.Diamantes(-1);
  world.Frame();
  EXPECT_FALSE(insta->activeSelf());
}

// A diamond payment refused for want of diamonds was silent on screen (only the log said so),
// so the shop's buttons seemed dead: the note shows for its time, counted from the last
// refusal, and a payment that goes through shows nothing.
TEST(Wallet, ARefusedDiamondPaymentShowsTheNoteForAWhile) {
  const struct {
    const char* name;
    int diamonds;
    std::function<void(DinheiroCarteira&)> pay;
    bool refused;
  } cases[] = {
      {"unlock short", 4, [](DinheiroCarteira& w) { w.LiberarSkin(5); }, true},
      {"exchange short", 0, [](DinheiroCarteira& w) { w.trocadiamantes(1); }, true},
      {"unlock paid", 5, [](DinheiroCarteira& w) { w.LiberarSkin(5); }, false},
      {"exchange paid", 2, [](DinheiroCarteira& w) { w.trocadiamantes(1); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WalletWorld world;
    world.prefs().SetInt(pref_keys::kDiamantes, c.diamonds);
    DinheiroCarteira& wallet = world.AddWallet();
    Object* note = world.engine.scene().CreateObject("Note");
    note->SetActive(false);
    wallet.shortOfDiamonds = note;
    wallet.noteSeconds = 2;
    world.Frame();
    c.pay(wallet);
    EXPECT_EQ(note->activeSelf(), c.refused);
    for (int i = 0; i < 60; ++i)  // a second later the player presses again
      world.Frame();
    c.pay(wallet);
    // For a refused payment, a time still counted from the first press would have run out at 2 s
    // and hidden the note by now. It can be visible here only if the second refusal started the 2
    // s again.
    for (int i = 0; i < 90; ++i)  // 2.5 s after the first press, 1.5 s after the second
      world.Frame();
    EXPECT_EQ(note->activeSelf(), c.refused) << "its time runs from the last refusal";
    // 45 more frames make 2.25 s since the second press, which is past noteSeconds.
    for (int i = 0; i < 45; ++i)
      world.Frame();
    EXPECT_FALSE(note->activeSelf());
  }
}

// A wallet becomes the current one when it starts, not when it is added. The pointer is null once
// the current wallet is destroyed, so users of dinheiro() have to expect null.
TEST(CurrentWallet, IsTheLastStartedAndNeverADestroyedOne) {
  WalletWorld world;
  DinheiroCarteira& older = world.AddWallet("Older");
  world.Frame();
  EXPECT_EQ(DinheiroCarteira::dinheiro(), &older);

  DinheiroCarteira& newer = world.AddWallet("Newer");
  EXPECT_EQ(DinheiroCarteira::dinheiro(), &older);  // not started yet
  world.Frame();
  EXPECT_EQ(DinheiroCarteira::dinheiro(), &newer);

  // Destroying an older wallet leaves the current one.
  world.engine.Destroy(&older.object());
  world.Frame();
  EXPECT_EQ(DinheiroCarteira::dinheiro(), &newer);

  // Only the component is destroyed this time and its object stays; that must clear the pointer as
  // well.
  world.engine.Destroy(&newer);
  world.Frame();
  EXPECT_EQ(DinheiroCarteira::dinheiro(), nullptr);
}

TEST(CurrentWallet, SceneChangeClearsItUntilTheNextWalletStarts) {
  WalletWorld world;
  world.AddWallet();
  world.Frame();
  ASSERT_NE(DinheiroCarteira::dinheiro(), nullptr);

  // The pointer is checked with no frame in between: the scene change itself has to clear it, or
  // it would point into the scene that went.
  EngineInternals::Of(world.engine).NewEmptyScene("Next");
  EXPECT_EQ(DinheiroCarteira::dinheiro(), nullptr);
  DinheiroCarteira& next = world.AddWallet();
  world.Frame();
  EXPECT_EQ(DinheiroCarteira::dinheiro(), &next);

  // dinheiro() is static and outlives the engine, so a pointer left here would be seen by the next
  // world in the same process.
  EngineInternals::Of(world.engine).Shutdown();
  EXPECT_EQ(DinheiroCarteira::dinheiro(), nullptr);
}

TEST(CurrentWallet, InactiveWalletNeverBecomesCurrent) {
  WalletWorld world;
  DinheiroCarteira& wallet = world.AddWallet();
  world.Frame();
  Object* hidden = world.engine.scene().CreateObject("Hidden");
  // Deactivated before the wallet is added, so that wallet has no chance to start.
  hidden->SetActive(false);
  hidden->AddComponent<DinheiroCarteira>();
  world.Frame();
  EXPECT_EQ(DinheiroCarteira::dinheiro(), &wallet);
}

// Scene data names the fields and binds buttons to the wallet's operations.
TEST(Wallet, SceneDataFillsFieldsAndButtonsCallOperations) {
  WalletWorld world;
  world.prefs().SetInt(pref_keys::kDiamantes, 3);
  world.LoadScene(R"({"objects": [
    {"name": "Insta"}, {"name": "Lock"},
    {"name": "Wallet", "components": [{"type": "DinheiroCarteira", "money": 9,
      "insta": "Insta", "btn_bloquarParaUsarSkins": "Lock"}]},
    {"name": "Exchange", "components": [{"type": "Button", "onClick": [
      {"target": "Wallet", "method": "DinheiroCarteira.trocadiamantes", "argument": 2}]}]},
    {"name": "Unlock", "components": [{"type": "Button", "onClick": [
      {"target": "Wallet", "method": "LiberarSkin", "argument": 1}]}]}]})");
  DinheiroCarteira* wallet = world.engine.scene().FindObjectOfType<DinheiroCarteira>();
  ASSERT_NE(wallet, nullptr);
  // Loaded but not started yet, so the field still holds the scene's 9. The next frame replaces it
  // with the stored balance, here 0, which is why the money ends at 20 and not 29.
  EXPECT_EQ(wallet->money, 9);
  EXPECT_EQ(wallet->insta, world.engine.scene().FindByName("Insta"));
  EXPECT_EQ(wallet->btn_bloquarParaUsarSkins, world.engine.scene().FindByName("Lock"));
  world.Frame();

  // The exchange turns 2 of the 3 diamonds into 20 money and the unlock spends the last one, so
  // the order of the clicks matters little but the sum must fit. The two bindings also show that a
  // method may be named with or without its class.
  world.engine.scene().FindByName("Exchange")->GetComponent<Button>()->Click();
  world.engine.scene().FindByName("Unlock")->GetComponent<Button>()->Click();
  EXPECT_EQ(wallet->money, 20);
  EXPECT_EQ(wallet->diamantes, 0);
  // The lock is inactive by now, and the search with true still finds it.
  EXPECT_FALSE(world.engine.scene().FindByName("Lock", true)->activeSelf());
}

}  // namespace
}  // namespace bg
