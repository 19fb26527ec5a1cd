/*
 * Works out which pixels differ between two frames. bounds gives each shape's extent as
 * frame_painter draws it, and touched widens that extent to whole pixels plus one. changed_region
 * then unions the differences of shapes at the same index with the full extent of any shape that
 * only one frame has. Equal shapes add nothing. Two rectangles with the same fill leave out the
 * pixels that both fully cover.
 */
#include "ui/frame_change.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "app/overloaded.h"

namespace {

// Every whole pixel a painting of the area may touch, with one to spare for antialiasing.
QRect touched(const Rect& r) {
  // Rounds outward with one pixel to spare. For x 2.3 and width 4, left is floor(2.3)-1 = 1 and
  // right is ceil(6.3)+1 = 8, a span of 7 pixels.
  const int left = static_cast<int>(std::floor(r.x)) - 1, top = static_cast<int>(std::floor(r.y)) - 1;
  const int right = static_cast<int>(std::ceil(r.x + r.width)) + 1, bottom = static_cast<int>(std::ceil(r.y + r.height)) + 1;
  return QRect(left, top, right - left, bottom - top);
}

// The whole pixels that lie inside the area.
QRect covered(const Rect& r) {
  // Rounds inward. For x 2.3 and width 4 this gives 3 to 6, three whole pixels; an area narrower
  // than one whole pixel is empty.
  const int left = static_cast<int>(std::ceil(r.x)), top = static_cast<int>(std::ceil(r.y));
  const int right = static_cast<int>(std::floor(r.x + r.width)), bottom = static_cast<int>(std::floor(r.y + r.height));
  if (right <= left || bottom <= top) return {};
  return QRect(left, top, right - left, bottom - top);
}

Rect around(std::initializer_list<Point> points, float margin) {
  // Precondition: at least one point, since the first is read before the loop.
  float x0 = points.begin()->x, x1 = x0, y0 = points.begin()->y, y1 = y0;
  for (const Point& p : points) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return Rect{x0 - margin, y0 - margin, x1 - x0 + 2 * margin, y1 - y0 + 2 * margin};
}

// As frame_painter paints the shape.
Rect bounds(const Shape& shape) {
  return std::visit(overloaded{
                        [](const FilledCircle& c) { return around({c.centre}, c.radius); },
                        [](const RingOutline& r) { return around({r.centre}, r.radius + r.line_width / 2); },
                        [](const Stroke& s) { return around({s.from, s.to}, s.width / 2); },
                        [](const FilledTriangle& t) { return around({t.corners[0], t.corners[1], t.corners[2]}, 0); },
                        [](const FilledRect& r) { return r.rect; },
                        // Drawn clipped to a box twice as wide as its line is high.
                        [](const CentredText& t) {
                          // The same box frame_painter passes to drawText.
                          const float h = t.size * t.line_height;
                          return Rect{t.centre.x - h, t.centre.y - h / 2, 2 * h, h};
                        },
                    },
                    shape);
}

QRegion pair_change(const Shape& before, const Shape& after) {
  if (before == after) return {};
  const QRegion either = QRegion(touched(bounds(before))) + touched(bounds(after));
  const auto* a = std::get_if<FilledRect>(&before);
  const auto* b = std::get_if<FilledRect>(&after);
  // Pixels inside both rectangles get the same colour from either.
  if (a && b && a->fill == b->fill) return either - (covered(a->rect) & covered(b->rect));
  return either;
}

}  // namespace

QRegion changed_region(const Frame& before, const Frame& after) {
  QRegion region;
  const std::size_t common = std::min(before.size(), after.size());
  for (std::size_t i = 0; i < common; ++i) region += pair_change(before[i], after[i]);
  // Shapes past the end of the shorter frame were removed or added, so each one adds its full
  // touched area.
  for (std::size_t i = common; i < before.size(); ++i) region += touched(bounds(before[i]));
  for (std::size_t i = common; i < after.size(); ++i) region += touched(bounds(after[i]));
  return region;
}
