/*
 * Places interface rectangles by walking from an element up to its root canvas and back down,
 * applying each RectTransform to its parent's rectangle. FindCanvasSpace comes first: it fixes the
 * root canvas, the screen size and the scale that the other functions take as given. Layout works
 * in canvas units, and only CanvasToScreen and ScreenToCanvas cross to pixels, flipping the y axis
 * on the way.
 */
#include "engine/ui/rect_layout.h"

#include <cmath>

#include "platform/device.h"

namespace bg {
namespace {

struct Placed {
  Rect rect;  // lower-left corner, canvas space
  Vec2 pivot;
};

Vec2 Mix(Vec2 a, Vec2 b, Vec2 t) {
  return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}

Placed Place(const RectTransform& rt, const Rect& parent) {
  const Vec2 lo{parent.x, parent.y};
  const Vec2 hi{parent.x + parent.width, parent.y + parent.height};
  const Vec2 anchorLo = Mix(lo, hi, rt.anchorMin);
  const Vec2 anchorHi = Mix(lo, hi, rt.anchorMax);
  // The anchors span a part of the parent and sizeDelta is added to that span. In an 800x600
  // parent with both anchors and the pivot at 0.5, sizeDelta 200x50 and anchoredPosition (0, 10),
  // the span is empty, the size is 200x50, the pivot lands on (400, 310) and the lower-left corner
  // on (300, 285).
  const Vec2 size = anchorHi - anchorLo + rt.sizeDelta;
  const Vec2 pivot = Mix(anchorLo, anchorHi, rt.pivot) + rt.anchoredPosition;
  return {{pivot.x - size.x * rt.pivot.x, pivot.y - size.y * rt.pivot.y, size.x, size.y}, pivot};
}

bool IsRootCanvas(const Object& o) {
  if (!o.GetComponent<Canvas>()) return false;
  for (const Object* p = o.parent(); p; p = p->parent())
    if (p->GetComponent<Canvas>()) return false;
  return true;
}

Placed PlaceObject(const Object& o, const CanvasSpace& space) {
  // The recursion ends here: a root canvas fills the whole screen, and its own RectTransform is
  // not consulted.
  if (IsRootCanvas(o) || !o.parent()) {
    const Vec2 size = space.screen / space.scale;
    return {{0, 0, size.x, size.y}, size * 0.5f};
  }
  const Placed parent = PlaceObject(*o.parent(), space);
  if (const RectTransform* rt = o.GetComponent<RectTransform>()) return Place(*rt, parent.rect);
  return parent;
}

}  // namespace

float Canvas::ScaleFor(Vec2 screenSize) const {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  if (screenSize.x <= 0 || screenSize.y <= 0) return 1;
  const float byWidth = std::log2(screenSize.x / referenceResolution.x);
  const float byHeight = std::log2(screenSize.y / referenceResolution.y);
  // Blending logarithms balances opposite ratios: twice the reference width and half its height at
  // match 0.5 give 1 and -1, so scale 1, where a plain average would give 1.25.
  return std::exp2(Lerp(byWidth, byHeight, Clamp01(matchWidthOrHeight)));
}

Vec2 ScreenSizeFor(const Object& o, const Canvas& canvas) {
  const Services& services = o.engine().services();
  if (services.ui) {
    return {static_cast<float>(services.ui->screenWidth()),
            static_cast<float>(services.ui->screenHeight())};
  }
  if (services.device) {
    return {static_cast<float>(services.device->screenWidth()),
            static_cast<float>(services.device->screenHeight())};
  }
  return canvas.referenceResolution;
}

bool FindCanvasSpace(const Object& o, CanvasSpace& space) {
  const Canvas* root = nullptr;
  // No early exit: the last canvas found is the outermost one.
  for (const Object* p = &o; p; p = p->parent())
    if (const Canvas* c = p->GetComponent<Canvas>()) root = c;
  if (!root) return false;
  space.canvas = root;
  space.screen = ScreenSizeFor(o, *root);
  space.scale = root->ScaleFor(space.screen);
  return true;
}

Rect CanvasRectOf(const Object& o, const CanvasSpace& space) {
  return PlaceObject(o, space).rect;
}

Vec2 CanvasPivotOf(const Object& o, const CanvasSpace& space) {
  return PlaceObject(o, space).pivot;
}

Rect CanvasToScreen(const Rect& r, const CanvasSpace& space) {
  const float s = space.scale;
  // The top edge in pixels comes from the upper edge in canvas units: y 10, height 20 and scale 2
  // on a 600 px screen give 540.
  return {r.x * s, space.screen.y - (r.y + r.height) * s, r.width * s, r.height * s};
}

Vec2 ScreenToCanvas(Vec2 p, const CanvasSpace& space) {
  return {p.x / space.scale, (space.screen.y - p.y) / space.scale};
}

Rect RectTransform::rect() const {
  CanvasSpace space;
  if (!FindCanvasSpace(object(), space)) {
    return {-sizeDelta.x * pivot.x, -sizeDelta.y * pivot.y, sizeDelta.x, sizeDelta.y};
  }
  const Placed placed = PlaceObject(object(), space);
  return {placed.rect.x - placed.pivot.x, placed.rect.y - placed.pivot.y, placed.rect.width,
          placed.rect.height};
}

Rect RectTransform::screenRect() const {
  CanvasSpace space;
  if (!FindCanvasSpace(object(), space)) return {};
  return CanvasToScreen(CanvasRectOf(object(), space), space);
}

}  // namespace bg
