#include "engine/ui/ui_painter.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/ui/interface_font.h"
#include "engine/ui/rect_layout.h"

namespace bg {
namespace {

constexpr float kPressedTint = 0.78f;  // a held button darkens its image
const Color kRowColor{0.96f, 0.96f, 0.96f, 1};
const Color kChosenRowColor{0.8f, 0.87f, 1, 1};

ImU32 ToImGui(Color c) {
  return ImGui::ColorConvertFloat4ToU32(
      ImVec4(Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), Clamp01(c.a)));
}

int Column(TextAnchor a) {
  return static_cast<int>(a) % 3;
}  // 0 left, 1 centre, 2 right
int Row(TextAnchor a) {
  return static_cast<int>(a) / 3;
}  // 0 upper, 1 middle, 2 lower

// Text with no panel of its own or of an ancestor under it stands over the scene and gets an
// outline, so that it reads over bright sky and dark grass alike.
bool StandsOverScene(const Object& o) {
  for (const Object* p = &o; p; p = p->parent()) {
    const Image* image = p->GetComponent<Image>();
    if (image && image->enabled() && image->color.a >= 0.35f) return false;
    if (p->GetComponent<Canvas>()) break;
  }
  return true;
}

// A label's rectangle cut to the screen's width, so that wrapped text breaks before the edges
// rather than running off them on a narrow screen.
Rect OnScreenWidth(const Rect& r, float screenWidth) {
  const float left = std::max(r.x, 0.0f), right = std::min(r.x + r.width, screenWidth);
  return right > left ? Rect{left, r.y, right - left, r.height} : r;
}

const ImVec2 kOutlineOffsets[] = {{-1, 0},  {1, 0},  {0, -1}, {0, 1},
                                  {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};

// Dark text takes a light outline, light text a dark one.
Color OutlineFor(Color text) {
  const float luma = 0.3f * text.r + 0.59f * text.g + 0.11f * text.b;
  const float shade = luma < 0.45f ? 1.0f : 0.0f;
  return {shade, shade, shade, 0.55f * text.a};
}

}  // namespace

UiPainter::UiPainter(const UiSystem& ui, ImDrawList& list)
    : ui_(ui), list_(list), font_(ImGui::GetFont()) {}

// Each label goes in among the canvases by its sort order: over those at or below it, under
// those above. The open dropdown's list belongs to a panel's canvas and stays on top.
void UiPainter::DrawAll() {
  const auto& canvases = ui_.RootCanvasesTopFirst();
  std::int64_t drawnBelow = std::numeric_limits<std::int64_t>::min();
  for (std::size_t i = canvases.size(); i-- > 0;) {
    const std::int64_t order = canvases[i]->sortOrder;
    DrawLabels(drawnBelow, order);
    drawnBelow = std::max(drawnBelow, order);
    const Object& o = canvases[i]->object();
    CanvasSpace space;
    if (o.activeInHierarchy() && FindCanvasSpace(o, space)) DrawTree(o, space);
  }
  DrawLabels(drawnBelow, std::numeric_limits<std::int64_t>::max());
  if (ui_.openDropdown_) DrawDropdownList(*ui_.openDropdown_);
}

// The labels whose sort order is in [from, to).
void UiPainter::DrawLabels(std::int64_t from, std::int64_t to) {
  for (std::size_t i = 0; i < ui_.labelCount(); ++i) {
    const UiSystem::QueuedLabel& l = ui_.label(i);
    if (l.style.sortOrder < from || l.style.sortOrder >= to) continue;
    const float size =
        l.style.fontSize > 0 ? static_cast<float>(l.style.fontSize) : font_->FontSize;
    DrawText(OnScreenWidth(l.rect, static_cast<float>(ui_.screenWidth())), l.text, size,
             l.style.alignment, l.style.wordWrap, l.style.normalTextColor, true);
  }
}

void UiPainter::DrawTree(const Object& o, const CanvasSpace& space) {
  if (!o.alive() || !o.activeInHierarchy()) return;
  if (o.GetComponent<RectTransform>()) DrawElement(o, space);
  for (const Object* child : o.children())
    DrawTree(*child, space);
}

void UiPainter::DrawElement(const Object& o, const CanvasSpace& space) {
  const Rect r = CanvasToScreen(CanvasRectOf(o, space), space);
  const Button* button = o.GetComponent<Button>();
  if (const Image* image = o.GetComponent<Image>(); image && image->enabled())
    DrawImage(*image, r, button && button->pressed());
  if (const Text* text = o.GetComponent<Text>(); text && text->enabled()) {
    DrawText(r, text->text, static_cast<float>(text->fontSize) * space.scale, text->alignment, true,
             text->color, StandsOverScene(o));
  }
  if (const Dropdown* d = o.GetComponent<Dropdown>(); d && d->enabled()) {
    const bool valid = d->value >= 0 && d->value < static_cast<int>(d->options.size());
    const Rect inner{r.x + 8 * space.scale, r.y, r.width - 16 * space.scale, r.height};
    if (valid) {
      DrawText(inner, d->options[static_cast<std::size_t>(d->value)],
               static_cast<float>(d->fontSize) * space.scale, TextAnchor::MiddleLeft, false,
               d->textColor);
    }
    DrawText(inner, d->expanded() ? "^" : "v", static_cast<float>(d->fontSize) * space.scale,
             TextAnchor::MiddleRight, false, d->textColor);
  }
}

void UiPainter::DrawImage(const Image& image, const Rect& r, bool pressed) {
  Color c = image.color;
  if (pressed) c = {c.r * kPressedTint, c.g * kPressedTint, c.b * kPressedTint, c.a};
  const ImVec2 lo(r.x, r.y), hi(r.x + r.width, r.y + r.height);
  void* texture = nullptr;
  if (!image.texture.empty() && ui_.textureResolver_) texture = ui_.textureResolver_(image.texture);
  if (image.gradient.size() == 4 && !texture) {
    const std::vector<Color>& g = image.gradient;
    list_.AddRectFilledMultiColor(lo, hi, ToImGui(g[0]), ToImGui(g[1]), ToImGui(g[2]),
                                  ToImGui(g[3]));
  } else if (texture) {
    list_.AddImage(static_cast<ImTextureID>(texture), lo, hi, ImVec2(0, 0), ImVec2(1, 1),
                   ToImGui(c));
  } else {
    list_.AddRectFilled(lo, hi, ToImGui(c));
  }
}

void UiPainter::DrawDropdownList(const Dropdown& d) {
  const Vec2 screen{static_cast<float>(ui_.screenWidth()), static_cast<float>(ui_.screenHeight())};
  CanvasSpace space;
  if (!FindCanvasSpace(d.object(), space)) return;
  for (int row = 0; row < static_cast<int>(d.options.size()); ++row) {
    const Rect r = DropdownRowRect(d, row, screen);
    list_.AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.width, r.y + r.height),
                        ToImGui(row == d.value ? kChosenRowColor : kRowColor));
    const Rect inner{r.x + 8 * space.scale, r.y, r.width - 16 * space.scale, r.height};
    DrawText(inner, d.options[static_cast<std::size_t>(row)],
             static_cast<float>(d.fontSize) * space.scale, TextAnchor::MiddleLeft, false,
             d.textColor);
  }
}

ImFont* UiPainter::FontFor(float sizePx) const {
  ImFont* font = ui_.font_ ? ui_.font_->ForSize(sizePx) : nullptr;
  return font ? font : font_;
}

// Lines are broken and aligned one by one: ImGui's own wrapping only aligns left. Glyphs start on
// whole pixels, where a font rasterised at the size drawn is sharpest.
namespace {

const char* LineEnd(const ImFont& font, float sizePx, const Rect& r, bool wrap, const char* from,
                    const char* end) {
  const char* stop = from;
  while (stop < end && *stop != '\n')
    ++stop;
  if (!wrap || r.width <= 0) return stop;
  const char* wrapped = font.CalcWordWrapPositionA(sizePx / font.FontSize, from, stop, r.width);
  return wrapped > from ? wrapped : from + 1;  // always progress, even on a narrow rectangle
}

const char* NextLine(const char* at, const char* end) {
  while (at < end && (*at == ' ' || *at == '\n'))
    ++at;
  return at;
}

// Whether the text, broken into lines at `sizePx`, stays inside `r`: its lines fit the height
// and (not wrapped) each line fits the width.
bool Fits(ImFont& font, float sizePx, const Rect& r, bool wrap, const char* begin,
          const char* end) {
  int lines = 0;
  for (const char* at = begin; at < end;
       at = NextLine(LineEnd(font, sizePx, r, wrap, at, end), end)) {
    ++lines;
    const char* stop = LineEnd(font, sizePx, r, wrap, at, end);
    if (!wrap && font.CalcTextSizeA(sizePx, FLT_MAX, 0, at, stop).x > r.width) return false;
  }
  return static_cast<float>(lines) * sizePx <= r.height;
}

// Text that would run out of its rectangle (a long word in a narrow button, a hint on a small
// window, the wider glyphs of another font) is drawn smaller until it fits, down to 60% of its
// size: sizes written for one font and screen hold on the others.
float FittedSize(ImFont& font, float sizePx, const Rect& r, bool wrap, const char* begin,
                 const char* end) {
  if (r.width <= 0 || r.height <= 0) return sizePx;
  const float smallest = std::max(8.0f, sizePx * 0.6f);
  float size = sizePx;
  while (size > smallest && !Fits(font, size, r, wrap, begin, end))
    size = std::max(smallest, size * 0.92f);
  return size;
}

}  // namespace

void UiPainter::DrawText(const Rect& r, std::string_view text, float sizePx, TextAnchor alignment,
                         bool wrap, Color color, bool outline) {
  if (text.empty() || sizePx <= 0 || color.a <= 0) return;
  const char* begin = text.data();
  const char* end = begin + text.size();
  sizePx = FittedSize(*FontFor(sizePx), sizePx, r, wrap, begin, end);
  ImFont* font = FontFor(sizePx);
  auto nextBreak = [&](const char* from) { return LineEnd(*font, sizePx, r, wrap, from, end); };
  auto skipBreak = [&](const char* at) { return NextLine(at, end); };
  int lines = 0;
  for (const char* at = begin; at < end; at = skipBreak(nextBreak(at)))
    ++lines;
  const float total = static_cast<float>(lines) * sizePx;
  float y = r.y + (r.height - total) * 0.5f * static_cast<float>(Row(alignment));
  const ImVec4 clip(r.x, r.y, r.x + r.width, r.y + r.height);
  const ImU32 col = ToImGui(color);
  const ImU32 edge = ToImGui(OutlineFor(color));
  const float d = std::max(1.0f, std::round(sizePx / 20));
  for (const char* at = begin; at < end; at = skipBreak(nextBreak(at))) {
    const char* stop = nextBreak(at);
    const float width = font->CalcTextSizeA(sizePx, FLT_MAX, 0, at, stop).x;
    const ImVec2 p(
        std::round(r.x + (r.width - width) * 0.5f * static_cast<float>(Column(alignment))),
        std::round(y));
    const ImVec4* clipRect = wrap ? nullptr : &clip;
    if (outline) {
      // Four copies of the text under it: small text takes the axial offsets (the diagonal ones
      // would fill its counters), larger text the diagonal ones, which ring its strokes as all
      // eight would for half of what software GL spends blending copies over the picture.
      const int first = sizePx < 18 ? 0 : 4;
      for (int i = first; i < first + 4; ++i) {
        const ImVec2 o = kOutlineOffsets[i];
        list_.AddText(font, sizePx, ImVec2(p.x + o.x * d, p.y + o.y * d), edge, at, stop, 0,
                      clipRect);
      }
    }
    list_.AddText(font, sizePx, p, col, at, stop, 0, clipRect);
    y += sizePx;
  }
}

void UiSystem::Draw() {
  ImDrawList* list = ImGui::GetBackgroundDrawList();
  if (!list || !ImGui::GetFont()) return;
  UiPainter(*this, *list).DrawAll();
}

}  // namespace bg
