#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game_flow/ad_manager.h"
#include "game_flow/dinheiro_carteira.h"
#include "game_flow/pref_keys.h"
#include "game_flow/select_skin.h"
#include "menu_world.h"

namespace bg {
namespace {

using test::MenuWorld;

std::string ShopScene(const std::string& prices = "[500, 0, 1200]") {
  return R"({"objects": [
    {"name": "Wallet", "components": [{"type": "DinheiroCarteira",
      "btn_bloquarParaUsarSkins": "UnlockButton"}]},
    {"name": "Panel"}, {"name": "AdsButton"},
    {"name": "Cover0"}, {"name": "Cover1"}, {"name": "Cover2"},
    {"name": "Worn0", "active": false}, {"name": "Worn1", "active": false},
    {"name": "Worn2", "active": false}, {"name": "UnlockButton"},
    {"name": "Ads", "components": [{"type": "AdManager", "bannerUnitId": "b",
      "interstitialUnitId": "i", "rewardedUnitId": "r", "PAINELCOMPRA": "Panel"}]},
    {"name": "Shop", "components": [{"type": "SelectSkin", "AdManagerST": "Ads",
      "skins": ["Cover0", "Cover1", "Cover2"], "buttoAds": "AdsButton",
      "wornMarks": ["Worn0", "Worn1", "Worn2"],
      "custodointem": )" +
         prices + "}]}]}";
}

struct SkinShopTest : ::testing::Test {
  MenuWorld world;

  void Start(int money) {
    world.prefs().SetInt(pref_keys::kMoney, money);
    world.WriteScene("Menu", ShopScene());
    world.Start("Menu");
    world.engine.scene().FindByName("AdsButton")->SetActive(false);
    world.Frame();
  }
  SelectSkin& shop() const { return *world.engine.scene().FindObjectOfType<SelectSkin>(); }
  int money() const { return DinheiroCarteira::dinheiro()->money; }
  std::string Shown(std::initializer_list<const char*> names) const {
    std::string s;
    for (const char* name : names)
      s += world.Find(name).activeSelf() ? '1' : '0';
    return s;
  }
  std::string Covers() const { return Shown({"Cover0", "Cover1", "Cover2"}); }
  std::string Worn() const { return Shown({"Worn0", "Worn1", "Worn2"}); }
  int Count(const std::string& line) const {
    return static_cast<int>(std::count(world.log.begin(), world.log.end(), line));
  }
};

TEST_F(SkinShopTest, ExactPriceBuysTheSkinForGood) {
  Start(500);
  shop().saveSkin(0);
  EXPECT_EQ(money(), 0);
  EXPECT_EQ(Covers(), "011");
  EXPECT_EQ(Count("comprou-500"), 1);
  EXPECT_EQ(Count("comprou foi gasto dinheiro500"), 1);
  EXPECT_EQ(world.prefs().GetString(pref_keys::SkinKey(0)), "active");

  world.Restart();
  world.Start("Menu");
  world.Frame();
  EXPECT_EQ(Covers(), "011");
  EXPECT_EQ(money(), 0);
}

// An owned skin was charged again on every press (250, 150, 50 seen): money for nothing. It is
// put on for nothing instead, and taken off by a press while it is worn; a purchase puts the
// new skin on.
TEST_F(SkinShopTest, AnOwnedSkinIsPutOnOrTakenOffWithoutACharge) {
  Start(1000);
  shop().saveSkin(1);  // free
  shop().saveSkin(0);  // 500
  EXPECT_EQ(money(), 500);
  EXPECT_EQ(Worn(), "100");
  struct Press {
    int skin;
    const char* worn;
  };
  for (const Press p : {Press{1, "010"}, Press{0, "100"}, Press{0, "000"}, Press{1, "010"}}) {
    shop().saveSkin(p.skin);
    EXPECT_EQ(Worn(), p.worn) << "after a press of skin " << p.skin;
  }
  EXPECT_EQ(money(), 500);
  EXPECT_EQ(Covers(), "001");
  EXPECT_EQ(Count("comprou foi gasto dinheiro500"), 1);
  EXPECT_EQ(Count("comprou-500"), 1);

  world.Restart();
  world.Start("Menu");
  world.Frame();
  EXPECT_EQ(Worn(), "010") << "the skin worn is stored";
  EXPECT_EQ(money(), 500);
}

// Short of money a tap started a rewarded advertisement at once. The offer shows first; the
// advertisement loads meanwhile and plays only from the offer's button.
TEST_F(SkinShopTest, ShortOfMoneyOffersTheAdvertisementAndRecordsTheWantedSkin) {
  Start(1199);
  shop().saveSkin(2);
  EXPECT_EQ(money(), 1199);
  EXPECT_EQ(Covers(), "111");
  EXPECT_EQ(Count("nao tem dinheiro"), 1);
  EXPECT_TRUE(world.Find("AdsButton").activeSelf());
  EXPECT_EQ(world.prefs().GetString(pref_keys::kRecompensa), "liberItem");
  EXPECT_EQ(world.prefs().GetInt(pref_keys::kSkinID), 2);

  AdManager& ads = *world.engine.scene().FindObjectOfType<AdManager>();
  EXPECT_TRUE(ads.RewardedLoading()) << "asked for, to be ready for the offer's button";
  world.FramesUntil([&] { return ads.rewardedAd->IsLoaded(); });
  // Declined, and tapped again with an advertisement ready: the offer again, nothing playing.
  world.Find("AdsButton").SetActive(false);
  shop().saveSkin(2);
  EXPECT_TRUE(world.Find("AdsButton").activeSelf());
  EXPECT_FALSE(ads.rewardedAd->isShowing()) << "nothing plays before the offer is taken";
  ads.WatchAd();  // the offer's button
  ASSERT_TRUE(ads.rewardedAd->isShowing());
  world.FramesUntil([&] { return money() == 1299; });
  EXPECT_EQ(money(), 1299);
  EXPECT_EQ(Covers(), "111") << "the reward is money, not the skin";
  shop().saveSkin(2);
  EXPECT_EQ(Covers(), "110");
}

// A skin unlock paid with diamonds was forgotten at the next start, and its button took the
// diamonds again. It is stored: every skin stays owned and the button hidden.
TEST_F(SkinShopTest, SkinsUnlockedWithDiamondsStayUnlockedAndAreNotPaidForAgain) {
  world.prefs().SetInt(pref_keys::kDiamantes, 12);
  Start(0);
  DinheiroCarteira& wallet = *DinheiroCarteira::dinheiro();
  wallet.LiberarSkin(5);
  EXPECT_EQ(wallet.diamantes, 7);
  EXPECT_EQ(Covers(), "000");
  EXPECT_FALSE(world.Find("UnlockButton").activeSelf());
  shop().saveSkin(2);
  EXPECT_EQ(Worn(), "001");
  EXPECT_EQ(money(), 0);

  world.Restart();
  world.Start("Menu");
  world.Frame();
  EXPECT_FALSE(world.Find("UnlockButton").activeSelf());
  EXPECT_EQ(Covers(), "000");
  EXPECT_EQ(Worn(), "001");
  DinheiroCarteira::dinheiro()->LiberarSkin(5);
  EXPECT_EQ(DinheiroCarteira::dinheiro()->diamantes, 7) << "paid once";
  EXPECT_EQ(world.prefs().GetInt(pref_keys::kDiamantes), 7);
}

TEST_F(SkinShopTest, ResetMarksEverySkinUnownedAtTheNextRefresh) {
  Start(2000);
  shop().saveSkin(0);
  shop().DeletarSaveSkin();
  EXPECT_EQ(Covers(), "011");  // covers wait for Atualizar
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(world.prefs().GetString(pref_keys::SkinKey(i)), "desativado");
    EXPECT_EQ(Count("skin ID:" + std::to_string(i) + " Foi Deletado"), 1);
  }
  shop().Atualizar();
  EXPECT_EQ(Covers(), "111");
}

TEST_F(SkinShopTest, PurchasesThatCannotBePricedChangeNothing) {
  Start(5000);
  shop().custodointem[1] = 2.5f;  // only code can do this; scene data is checked
  for (int k : {1, -1, 3})
    shop().saveSkin(k);
  EXPECT_EQ(money(), 5000);
  EXPECT_EQ(Covers(), "111");
  EXPECT_FALSE(world.prefs().HasKey(pref_keys::kRecompensa));
}

TEST(SkinShopScene, BadPricesAreRefusedWithThePlace) {
  struct Case {
    const char* prices;
    const char* where;
  } cases[] = {
      {"[500, 0]", "custodointem"},
      {"[500, 0.5, 1]", "custodointem/1"},
      {"[500, -1, 1]", "custodointem"},
  };
  for (const Case& c : cases) {
    MenuWorld world;
    world.WriteScene("Menu", ShopScene(c.prices));
    std::string error;
    EXPECT_FALSE(world.Load("Menu", error)) << c.prices;
    EXPECT_NE(error.find(c.where), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace bg
