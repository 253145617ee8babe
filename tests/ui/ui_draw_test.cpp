#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>

#include "engine/core/engine_internals.h"
#include "ui_fixture.h"

namespace bg::test {
namespace {

// ImGui without any renderer: enough to build draw lists and read their vertices.
class DrawTest : public UiFixture {
 protected:
  DrawTest() {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // tests run side by side: a shared imgui.ini is read half-written
    io.DisplaySize = ImVec2(800, 600);
    io.DeltaTime = 1 / 60.f;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  }
  ~DrawTest() override { ImGui::DestroyContext(); }

  struct Box {
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    int vertices = 0;
    ImU32 firstColor = 0;
  };
  // Bounds of what one Draw() put into the background list.
  Box Drawn() {
    ImGui::NewFrame();
    ui.Draw();
    Box b;
    const ImDrawList* list = ImGui::GetBackgroundDrawList();
    for (const ImDrawVert& v : list->VtxBuffer) {
      if (b.vertices++ == 0) b.firstColor = v.col;
      b.minX = std::min(b.minX, v.pos.x);
      b.minY = std::min(b.minY, v.pos.y);
      b.maxX = std::max(b.maxX, v.pos.x);
      b.maxY = std::max(b.maxY, v.pos.y);
    }
    ImGui::EndFrame();
    return b;
  }
  void DrawLabel(const Rect& r, const char* text, TextAnchor alignment, bool wrap, float alpha,
                 int sortOrder = 0) {
    struct Labeller : Component {
      Rect rect;
      const char* text = "";
      TextStyle style;
      void OnGui() override { engine().ui().Label(rect, text, style); }
    };
    auto* l = engine.scene().CreateObject("Labeller")->AddComponent<Labeller>();
    l->rect = r;
    l->text = text;
    l->style = {alignment, 20, wrap, {1, 1, 1, alpha}, sortOrder};
    Frame();
  }
};

TEST_F(DrawTest, ImagesDrawWhereTheirRectanglesAreWhileActive) {
  Object* o = AddRect("Swatch", {100, 500}, {50, 40});  // canvas x 75..125, y 480..520
  o->AddComponent<Image>()->color = {1, 0, 0, 1};
  Box b = Drawn();
  EXPECT_EQ(b.vertices, 4);
  EXPECT_EQ(b.firstColor, IM_COL32(255, 0, 0, 255));
  EXPECT_FLOAT_EQ(b.minX, 75);
  EXPECT_FLOAT_EQ(b.minY, 80);  // 600 - 520
  EXPECT_FLOAT_EQ(b.maxX, 125);
  EXPECT_FLOAT_EQ(b.maxY, 120);

  o->AddComponent<Button>();
  ui.PointerDown(0, Px(100, 500));
  EXPECT_LT(Drawn().firstColor & 0xFF, 255u);  // held: darker red
  ui.PointerUp(0, Px(100, 500));

  o->SetActive(false);
  EXPECT_EQ(Drawn().vertices, 0);
}

TEST_F(DrawTest, LabelsAreAlignedAndWrappedInTheirRectangle) {
  const Rect r{200, 100, 400, 200};
  DrawLabel(r, "Hi", TextAnchor::MiddleCenter, false, 1);
  Box centred = Drawn();
  ASSERT_GT(centred.vertices, 0);
  EXPECT_NEAR((centred.minX + centred.maxX) / 2, 400, 3);
  EXPECT_NEAR((centred.minY + centred.maxY) / 2, 200, 6);

  EngineInternals::Of(engine).NewEmptyScene();
  DrawLabel(r, "Hi", TextAnchor::LowerRight, false, 1);
  Box corner = Drawn();
  EXPECT_GT(corner.maxX, 588);  // the glyphs' advance leaves a few pixels on the right
  EXPECT_LE(corner.maxX, 600);
  EXPECT_GT(corner.maxY, 285);
  EXPECT_LE(corner.maxY, 300);

  EngineInternals::Of(engine).NewEmptyScene();
  DrawLabel({200, 100, 120, 200}, "several words that cannot fit on one line",
            TextAnchor::UpperLeft, true, 1);
  Box wrapped = Drawn();
  EXPECT_GT(wrapped.maxY - wrapped.minY, 3 * 20 - 5);  // at least three lines
  EXPECT_LE(wrapped.maxX, 320 + 1);

  // Wider than the 800-pixel screen: the text wraps within the screen, not within the rectangle.
  EngineInternals::Of(engine).NewEmptyScene();
  DrawLabel({-100, 100, 1000, 200},
            "a hint long enough to run past both edges of a narrow screen if nothing broke it",
            TextAnchor::MiddleCenter, true, 1);
  Box wide = Drawn();
  EXPECT_GE(wide.minX, -1);
  EXPECT_LE(wide.maxX, 801);
  EXPECT_GT(wide.maxY - wide.minY, 2 * 20 - 5);

  EngineInternals::Of(engine).NewEmptyScene();
  DrawLabel(r, "Hi", TextAnchor::MiddleCenter, false, 0);  // fully faded out
  EXPECT_EQ(Drawn().vertices, 0);
}

// Labels are the game's: a hint is not written over the pause panel or an advertisement, and is
// back once the layer closes.
TEST_F(DrawTest, LabelsWaitUnderAModalLayer) {
  const int owner = 0;
  Object* panel = AddRect("Panel", {400, 300}, {200, 100});
  input.OpenModal(&owner, panel);
  DrawLabel({200, 100, 400, 200}, "Walk with WASD", TextAnchor::MiddleCenter, true, 1);
  EXPECT_EQ(ui.labelCount(), 0u);
  input.CloseModal(&owner);
  Frame();
  EXPECT_EQ(ui.labelCount(), 1u);
}

// A label takes its place among the canvases by sort order: a panel sorted above it (the
// loading screen over the hint's layer) covers it, one at or below it does not.
TEST_F(DrawTest, ALabelIsCoveredByTheCanvasesSortedAboveIt) {
  const struct {
    int label, panel;
    bool covered;
  } cases[] = {{2, 10, true}, {2, 2, false}, {2, -1, false}, {0, 1, true}, {0, 0, false}};
  for (const auto& c : cases) {
    EngineInternals::Of(engine).NewEmptyScene();
    Object* cover = engine.scene().CreateObject("Cover");
    cover->AddComponent<Canvas>()->sortOrder = c.panel;
    Object* panel = AddRect("Panel", {400, 300}, {800, 600}, cover);
    panel->AddComponent<Image>()->color = {1, 0, 0, 1};
    DrawLabel({200, 100, 400, 200}, "Walk with WASD", TextAnchor::MiddleCenter, true, 1, c.label);
    ImGui::NewFrame();
    ui.Draw();
    const ImDrawList* list = ImGui::GetBackgroundDrawList();
    ASSERT_GT(list->VtxBuffer.Size, 4);
    const bool panelLast = list->VtxBuffer.back().col == IM_COL32(255, 0, 0, 255);
    ImGui::EndFrame();
    EXPECT_EQ(panelLast, c.covered) << "label " << c.label << ", panel " << c.panel;
  }
}

// Text too big for its rectangle is drawn smaller until it fits, no smaller than 60% of its
// size: written for one font and screen, it holds on others. Text that fits keeps its size.
TEST_F(DrawTest, TextShrinksToFitItsRectangle) {
  auto draw = [&](const Rect& r, const char* text, bool wrap) {
    EngineInternals::Of(engine).NewEmptyScene();
    DrawLabel(r, text, TextAnchor::MiddleLeft, wrap, 1);
    return Drawn();
  };
  // Two lines of 20 px would stand 8 px out above and below; one smaller line fits.
  const Box wrapped = draw({200, 100, 120, 24}, "two lines of words", true);
  ASSERT_GT(wrapped.vertices, 0);
  EXPECT_GE(wrapped.minY, 100 - 2);
  EXPECT_LE(wrapped.maxY, 124 + 2);
  // A single line too wide would lose its last glyphs to the clip: all of them are drawn, within
  // the width.
  const Box narrow = draw({200, 100, 60, 30}, "Sound off", false);
  const Box wide = draw({200, 100, 400, 30}, "Sound off", false);
  EXPECT_EQ(narrow.vertices, 8 * 5 * 4) << "8 glyphs, each with 4 outline taps below 18 px";
  EXPECT_EQ(wide.vertices, 8 * 5 * 4) << "8 glyphs, each with 4 outline taps";
  EXPECT_LE(narrow.maxX, 260 + 2);
  EXPECT_GT(wide.maxY - wide.minY, narrow.maxY - narrow.minY) << "the narrow one is smaller";
}

// Text that stands over the scene gets an outline (more glyph quads, darker than the text);
// text on a panel, its own or an ancestor's, does not.
TEST_F(DrawTest, TextOverTheSceneIsOutlinedAndTextOnAPanelIsNot) {
  struct Case {
    const char* what;
    float panelAlpha;  // < 0: no panel
    bool onParent;
    bool outlined;
  };
  for (const Case c :
       {Case{"bare", -1, false, true}, Case{"own panel", 1, false, false},
        Case{"parent panel", 1, true, false}, Case{"faint panel", 0.2f, false, true}}) {
    EngineInternals::Of(engine).NewEmptyScene();
    canvasObject = engine.scene().CreateObject("Canvas");
    canvasObject->AddComponent<Canvas>();
    Object* panel = AddRect("Panel", {400, 300}, {300, 100});
    Object* label = c.onParent ? AddRect("Label", {150, 50}, {300, 100}, panel) : panel;
    if (c.panelAlpha >= 0) panel->AddComponent<Image>()->color = {0.2f, 0.2f, 0.3f, c.panelAlpha};
    Text* text = label->AddComponent<Text>();
    text->text = "Hi";
    text->fontSize = 20;
    text->color = {1, 1, 1, 1};
    const int panelVertices = c.panelAlpha >= 0 ? 4 : 0;
    const int glyphVertices = Drawn().vertices - panelVertices;
    EXPECT_EQ(glyphVertices, c.outlined ? 2 * 4 * 5 : 2 * 4) << c.what;
  }
}

}  // namespace
}  // namespace bg::test
