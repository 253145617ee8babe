#include "engine/ui/ui_painter.h"

#include <imgui.h>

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

}  // namespace

UiPainter::UiPainter(const UiSystem& ui, ImDrawList& list)
    : ui_(ui), list_(list), font_(ImGui::GetFont()) {}

void UiPainter::DrawAll() {
  const auto& canvases = ui_.RootCanvasesTopFirst();
  for (std::size_t i = canvases.size(); i-- > 0;) {
    const Object& o = canvases[i]->object();
    CanvasSpace space;
    if (o.activeInHierarchy() && FindCanvasSpace(o, space)) DrawTree(o, space);
  }
  if (ui_.openDropdown_) DrawDropdownList(*ui_.openDropdown_);
  for (std::size_t i = 0; i < ui_.labelCount(); ++i) {
    const UiSystem::QueuedLabel& l = ui_.label(i);
    const float size =
        l.style.fontSize > 0 ? static_cast<float>(l.style.fontSize) : font_->FontSize;
    DrawText(l.rect, l.text, size, l.style.alignment, l.style.wordWrap, l.style.normalTextColor);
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
             text->color);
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

// Lines are broken and aligned one by one: ImGui's own wrapping only aligns left.
void UiPainter::DrawText(const Rect& r, std::string_view text, float sizePx, TextAnchor alignment,
                         bool wrap, Color color) {
  if (text.empty() || sizePx <= 0 || color.a <= 0) return;
  const float scale = sizePx / font_->FontSize;
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto nextBreak = [&](const char* from) {
    const char* stop = from;
    while (stop < end && *stop != '\n')
      ++stop;
    if (!wrap || r.width <= 0) return stop;
    const char* wrapped = font_->CalcWordWrapPositionA(scale, from, stop, r.width);
    return wrapped > from ? wrapped : from + 1;  // always progress, even on a narrow rectangle
  };
  auto skipBreak = [&](const char* at) {
    while (at < end && (*at == ' ' || *at == '\n'))
      ++at;
    return at;
  };
  int lines = 0;
  for (const char* at = begin; at < end; at = skipBreak(nextBreak(at)))
    ++lines;
  const float total = static_cast<float>(lines) * sizePx;
  float y = r.y + (r.height - total) * 0.5f * static_cast<float>(Row(alignment));
  const ImVec4 clip(r.x, r.y, r.x + r.width, r.y + r.height);
  const ImU32 col = ToImGui(color);
  for (const char* at = begin; at < end; at = skipBreak(nextBreak(at))) {
    const char* stop = nextBreak(at);
    const float width = font_->CalcTextSizeA(sizePx, FLT_MAX, 0, at, stop).x;
    const float x = r.x + (r.width - width) * 0.5f * static_cast<float>(Column(alignment));
    list_.AddText(font_, sizePx, ImVec2(x, y), col, at, stop, 0, wrap ? nullptr : &clip);
    y += sizePx;
  }
}

void UiSystem::Draw() {
  ImDrawList* list = ImGui::GetBackgroundDrawList();
  if (!list || !ImGui::GetFont()) return;
  UiPainter(*this, *list).DrawAll();
}

}  // namespace bg
