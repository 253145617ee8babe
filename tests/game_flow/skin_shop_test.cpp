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
    {"name": "Wallet", "components": [{"type": "DinheiroCarteira"}]},
    {"name": "Panel"}, {"name": "AdsButton"},
    {"name": "Cover0"}, {"name": "Cover1"}, {"name": "Cover2"},
    {"name": "Ads", "components": [{"type": "AdManager", "bannerUnitId": "b",
      "interstitialUnitId": "i", "rewardedUnitId": "r", "PAINELCOMPRA": "Panel"}]},
    {"name": "Shop", "components": [{"type": "SelectSkin", "AdManagerST": "Ads",
      "skins": ["Cover0", "Cover1", "Cover2"], "buttoAds": "AdsButton",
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
  std::string Covers() const {
    std::string s;
    for (const char* name : {"Cover0", "Cover1", "Cover2"})
      s += world.Find(name).activeSelf() ? '1' : '0';
    return s;
  }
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

TEST_F(SkinShopTest, FreeSkinAndRebuyingChargeThePriceEachTime) {
  Start(1000);
  shop().saveSkin(1);
  shop().saveSkin(0);
  shop().saveSkin(0);
  EXPECT_EQ(money(), 0);
  EXPECT_EQ(Covers(), "001");
  EXPECT_EQ(Count("comprou foi gasto dinheiro0"), 1);
}

TEST_F(SkinShopTest, ShortOfMoneyTakesTheAdvertisementAndRecordsTheWantedSkin) {
  Start(1199);
  shop().saveSkin(2);
  EXPECT_EQ(money(), 1199);
  EXPECT_EQ(Covers(), "111");
  EXPECT_EQ(Count("nao tem dinheiro"), 1);
  EXPECT_TRUE(world.Find("AdsButton").activeSelf());
  EXPECT_EQ(world.prefs().GetString(pref_keys::kRecompensa), "liberItem");
  EXPECT_EQ(world.prefs().GetInt(pref_keys::kSkinID), 2);

  // The first press started the load; the next one shows it, and the reward is money only.
  AdManager& ads = *world.engine.scene().FindObjectOfType<AdManager>();
  world.FramesUntil([&] { return ads.rewardedAd->IsLoaded(); });
  shop().saveSkin(2);
  ASSERT_TRUE(ads.rewardedAd->isShowing());
  world.FramesUntil([&] { return money() == 1299; });
  EXPECT_EQ(money(), 1299);
  EXPECT_EQ(Covers(), "111");
  shop().saveSkin(2);
  EXPECT_EQ(Covers(), "110");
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
