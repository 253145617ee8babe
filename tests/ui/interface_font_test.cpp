/*
 * Exercises the font that draws interface text at whatever size is asked for: rounding of sizes,
 * failed loads, and the cycle between ForSize and Rebuild. ForSize answers at once with a font
 * already in the atlas and notes the wanted size, which the next Rebuild rasterises. The fixture's
 * tests need a TrueType font on the machine and are skipped without one; the first two tests are
 * not.
 */
#include "engine/ui/interface_font.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>
#include <fstream>

#include "ui_fixture.h"

namespace bg::test {
namespace {

TEST(InterfaceFontSizes, RoundToWholePixelsThenCoarserSteps) {
  struct Case {
    float px;
    int rounded;
  };
  // Steps widen with size, so 25.2 goes to 26 and 50.9 to 52; 1 and 5000 are held to 6 and 256.
  for (const Case c :
       {Case{13.4f, 13}, Case{13.6f, 14}, Case{24.4f, 24}, Case{25.2f, 26}, Case{47.0f, 48},
        Case{50.9f, 52}, Case{73.0f, 72}, Case{1.0f, 6}, Case{5000.0f, 256}}) {
    EXPECT_EQ(InterfaceFont::RoundedSize(c.px), c.rounded) << c.px;
  }
}

TEST(InterfaceFontLoad, AFileThatCannotBeReadIsNamed) {
  const auto folder = std::filesystem::temp_directory_path() / "bg_font_test";
  std::filesystem::create_directories(folder);
  const std::string empty = (folder / "empty.ttf").string();
  // Leaves a file of zero bytes, which exists but holds no font.
  std::ofstream(empty).close();
  for (const std::string& file : {empty, (folder / "missing.ttf").string()}) {
    InterfaceFont font;
    std::string error;
    EXPECT_FALSE(font.Load(file, error));
    EXPECT_NE(error.find(file), std::string::npos) << error;
    EXPECT_FALSE(font.loaded());
    EXPECT_EQ(font.ForSize(20), nullptr);
  }
  std::filesystem::remove_all(folder);
}

// ImGui without a renderer: the atlas builds on the CPU.
class InterfaceFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string file = InterfaceFont::FindSystemFile();
    if (file.empty()) GTEST_SKIP() << "no TrueType font installed (scripts/install-deps)";
    std::string error;
    ASSERT_TRUE(font_.Load(file, error)) << error;
    context_ = ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
  }
  void TearDown() override {
    // A skipped SetUp returns before the context exists, yet TearDown still runs.
    if (context_) ImGui::DestroyContext(context_);
  }
  ImFontAtlas& atlas() { return *ImGui::GetIO().Fonts; }

  InterfaceFont font_;
  ImGuiContext* context_ = nullptr;
};

TEST_F(InterfaceFontTest, ASizeFirstDrawnInAFrameIsRasterisedAtTheNextRebuild) {
  ASSERT_TRUE(font_.Rebuild(atlas()));
  EXPECT_FLOAT_EQ(atlas().Fonts[0]->FontSize, 13) << "the bitmap font stays first";
  ImFont* early = font_.ForSize(41.3f);
  ASSERT_NE(early, nullptr) << "a size not yet rasterised draws with the nearest one";
  EXPECT_NE(early->FontSize, 42);
  EXPECT_TRUE(font_.Rebuild(atlas()));
  EXPECT_FLOAT_EQ(font_.ForSize(41.3f)->FontSize, 42);
  EXPECT_FALSE(font_.Rebuild(atlas())) << "nothing new asked for: the atlas stays";
  // 20 was not asked for earlier in this test, so it was rasterised without a request.
  EXPECT_FLOAT_EQ(font_.ForSize(20)->FontSize, 20);
}

TEST_F(InterfaceFontTest, SizesNotDrawnForTenSecondsLeaveAtTheNextRebuild) {
  ASSERT_TRUE(font_.Rebuild(atlas()));
  const int first = font_.rasterisedSizes();
  // 700 rounds at 60 a second pass ten seconds; 20 is asked for in each, so it stays in use.
  for (int frame = 0; frame < 700; ++frame) {
    font_.ForSize(20);
    font_.Rebuild(atlas());
  }
  font_.ForSize(89);  // a new size forces a rebuild, which drops the unused ones
  ASSERT_TRUE(font_.Rebuild(atlas()));
  // The two left are 20 and 88, which 89 rounds to.
  EXPECT_EQ(font_.rasterisedSizes(), 2) << "of " << first;
  EXPECT_FLOAT_EQ(font_.ForSize(20)->FontSize, 20);
  EXPECT_FLOAT_EQ(font_.ForSize(89)->FontSize, 88);
}

}  // namespace
}  // namespace bg::test
