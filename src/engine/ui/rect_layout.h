// Where rectangles are: canvas space (canvas units, origin at the canvas's lower left, +y up) and
// screen space (pixels, origin top left). Computed on demand from the hierarchy; interface trees
// are shallow, so nothing is cached.
#pragma once

#include "platform/ui.h"

namespace bg {

struct CanvasSpace {
  const Canvas* canvas = nullptr;
  Vec2 screen;      // pixels
  float scale = 1;  // pixels per canvas unit
};

// The root canvas above (or on) `o` and its scale; false when there is none.
bool FindCanvasSpace(const Object& o, CanvasSpace& space);
// Screen size the interface lays out for: the interface service's, else the device's, else the
// canvas's reference resolution.
Vec2 ScreenSizeFor(const Object& o, const Canvas& canvas);

// Lower-left corner, width and height of `o` in canvas space. Objects without a rectangle
// take their parent's.
Rect CanvasRectOf(const Object& o, const CanvasSpace& space);
// The pivot of `o` in canvas space.
Vec2 CanvasPivotOf(const Object& o, const CanvasSpace& space);

Rect CanvasToScreen(const Rect& canvasRect, const CanvasSpace& space);
Vec2 ScreenToCanvas(Vec2 screenPoint, const CanvasSpace& space);

}  // namespace bg
