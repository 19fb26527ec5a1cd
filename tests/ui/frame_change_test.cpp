// The changed region of a canvas: painting the old frame, then the new one only inside the region,
// must give the pixels of the new frame painted whole. Each case moves, adds or drops a shape the
// way the board's overlay and the evaluation bar do.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "ui/frame_change.h"
#include "ui/frame_painter.h"

namespace {

// Canvas size in pixels for every painted image; the evaluation bar cases use W and H so their
// dark rectangle covers the whole canvas.
constexpr int W = 120, H = 90;
const Rgba blue{0.1f, 0.4f, 0.9f, 0.8f}, green{0, 0.9f, 0, 0.7f}, dark{0.2f, 0.2f, 0.2f, 1}, light{0.9f, 0.9f, 0.9f, 1};

// Paints `frame` onto a fresh W x H image, or onto a copy of `under` when given; with `only` the
// clip holds both the background fill and the shapes inside that region, so every pixel outside
// keeps the old image, which is how a partial repaint is imitated here.
QImage painted(const Frame& frame, const QImage* under = nullptr, const QRegion* only = nullptr) {
  QImage image = under ? *under : QImage(W, H, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  if (only) painter.setClipRegion(*only);
  // The canvas's background shows through where no shape is, as on the board's squares.
  painter.fillRect(QRect(0, 0, W, H), QColor(200, 180, 140));
  paint_frame(painter, frame);
  return image;
}

// One case: the frames before and after, and whether changed_region must come out empty, which is
// set only where both frames are equal.
struct ChangeCase {
  const char* name;
  Frame before, after;
  bool nothing_changed = false;
};

TEST(ChangedRegion, RepaintingOnlyTheRegionGivesTheNewFrame) {
  const ChangeCase cases[] = {
      {"the same frame changes nothing", {Stroke{{10, 10}, {100, 70}, 6, blue}}, {Stroke{{10, 10}, {100, 70}, 6, blue}}, true},
      {"a wide arrow moves", {Stroke{{10, 10}, {100, 70}, 6, blue}, FilledTriangle{{Point{100, 70}, {85, 72}, {95, 58}}, blue}},
       {Stroke{{30, 80}, {60, 5}, 6, blue}, FilledTriangle{{Point{60, 5}, {52, 18}, {66, 17}}, blue}}},
      {"a thin stroke moves", {Stroke{{5, 5}, {5, 80}, 1.5f, green}}, {Stroke{{7.5f, 5}, {7.5f, 80}, 1.5f, green}}},
      {"a ring is drawn with its line width outside the radius", {}, {RingOutline{{60, 45}, 30, 8, green}}},
      {"a dot is dropped", {FilledCircle{{20.5f, 20.5f}, 7, green}, FilledCircle{{80, 60}, 7, green}}, {FilledCircle{{80, 60}, 7, green}}},
      {"a shape underneath changes colour", {FilledRect{{10, 10, 50, 50}, green}, Stroke{{0, 0}, {120, 90}, 8, blue}},
       {FilledRect{{10, 10, 50, 50}, blue}, Stroke{{0, 0}, {120, 90}, 8, blue}}},
      {"the evaluation bar's edge moves up", {FilledRect{{0, 0, W, H}, dark}, FilledRect{{0, 55.3f, W, H - 55.3f}, light}},
       {FilledRect{{0, 0, W, H}, dark}, FilledRect{{0, 31.7f, W, H - 31.7f}, light}}},
      {"the evaluation bar's edge moves down", {FilledRect{{0, 0, W, H}, dark}, FilledRect{{0, 31.7f, W, H - 31.7f}, light}},
       {FilledRect{{0, 0, W, H}, dark}, FilledRect{{0, 55.3f, W, H - 55.3f}, light}}},
      {"a badge's text changes", {CentredText{{60, 45}, "?", 20, 1.2f, Rgba{1, 1, 1, 1}}},
       {CentredText{{60, 45}, "??", 20, 1.2f, Rgba{1, 1, 1, 1}}}},
  };
  // Each case paints the old frame whole, then the new frame only inside the changed region;
  // matching the new frame painted whole shows that the region covers every pixel that differs,
  // including antialiased edges and line widths outside a shape's geometry.
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QRegion region = changed_region(c.before, c.after);
    // Only the unchanged case may give an empty region; there the clipped repaint draws nothing,
    // so the old image must already equal the new one.
    EXPECT_EQ(region.isEmpty(), c.nothing_changed);
    const QImage old_frame = painted(c.before);
    const QImage repainted = painted(c.after, &old_frame, &region);
    EXPECT_EQ(repainted, painted(c.after));
  }
}

// The light rectangle's top moves from 200 to 180.5 in a 15 x 400 bar, so only rows near 180 to
// 200 differ; clipped to the bar, the region must stay within rows 178 to 201 instead of spanning
// the whole bar.
TEST(ChangedRegion, AMovingBarEdgeRepaintsOnlyTheStripBetween) {
  const Frame before{FilledRect{{0, 0, 15, 400}, dark}, FilledRect{{0, 200, 15, 200}, light}};
  const Frame after{FilledRect{{0, 0, 15, 400}, dark}, FilledRect{{0, 180.5f, 15, 219.5f}, light}};
  const QRect strip = (changed_region(before, after) & QRect(0, 0, 15, 400)).boundingRect();
  EXPECT_GE(strip.top(), 178);
  EXPECT_LE(strip.bottom(), 201);
}

}  // namespace
