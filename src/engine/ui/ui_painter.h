// Draws the interface into ImGui's background draw list: elements of every active canvas in
// draw order (parents before children, canvases by sort order) with the immediate-mode labels
// among them by their own sort order, then an open dropdown's list. The only ImGui user of the
// interface library.
#pragma once

#include <cstdint>

#include "engine/ui/ui_system.h"

struct ImDrawList;
struct ImFont;

namespace bg {

struct CanvasSpace;

class UiPainter {
 public:
  UiPainter(const UiSystem& ui, ImDrawList& list);
  void DrawAll();

 private:
  void DrawLabels(std::int64_t from, std::int64_t to);
  void DrawTree(const Object& o, const CanvasSpace& space);
  void DrawElement(const Object& o, const CanvasSpace& space);
  void DrawImage(const Image& image, const Rect& r, bool pressed);
  void DrawDropdownList(const Dropdown& d);
  void DrawText(const Rect& r, std::string_view text, float sizePx, TextAnchor alignment, bool wrap,
                Color color, bool outline = false);
  ImFont* FontFor(float sizePx) const;

  const UiSystem& ui_;
  ImDrawList& list_;
  ImFont* font_;
};

}  // namespace bg
