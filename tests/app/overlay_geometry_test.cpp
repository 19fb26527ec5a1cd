// Overlay shapes: square geometry, arrows, layer order and the review badge.
#include <gtest/gtest.h>

#include <cmath>

#include "app/board/overlay_geometry.h"
#include "chess_test_support.h"

namespace {

template <class T>
std::vector<T> all_of(const Frame& f) {
  std::vector<T> out;
  for (const auto& s : f)
    if (const T* t = std::get_if<T>(&s)) out.push_back(*t);
  return out;
}

// Each expected centre is traced for square size 50, where the board is 400 wide: a1 with White at
// the bottom has file 0 and rank 0, so x = 0*50+25 = 25 and y = (7-0)*50+25 = 375, and flipping
// swaps these to 375 and 25. e2 (file 4, rank 1) gives 4*50+25 = 225 and 6*50+25 = 325, or 175 and
// 75 flipped.
TEST(OverlayGeometry, SquaresInBothOrientations) {
  EXPECT_EQ(square_middle(sq("a1"), 50, true), (Point{25, 375}));
  EXPECT_EQ(square_middle(sq("a1"), 50, false), (Point{375, 25}));
  EXPECT_EQ(square_middle(sq("e2"), 50, true), (Point{225, 325}));
  EXPECT_EQ(square_middle(sq("e2"), 50, false), (Point{175, 75}));
  // The check runs over every square in both orientations, so square_under must map each centre
  // that square_middle returns back to the same index (here with a size of 37).
  for (bool wb : {true, false})
    for (int s = 0; s < 64; ++s) { EXPECT_EQ(square_under(square_middle(static_cast<SquareIndex>(s), 37, wb), 37, wb), s); }
  // An x of 400 is one pixel-width past the last file of the 8*50 board, and a negative x lies
  // left of it, so both fall outside the board.
  EXPECT_FALSE(square_under(Point{400, 10}, 50, true));
  EXPECT_FALSE(square_under(Point{-1, 10}, 50, true));
}

// With White at the bottom, e2 is at y 325 and e4 at y 225, so the shaft's y must fall (sign -1);
// on a flipped board it must rise (sign +1).
TEST(OverlayGeometry, ArrowPointsFromFromToTo) {
  struct Case {
    const char* name;
    bool white_at_bottom;
    float direction_y;  // sign of the screen direction
  };
  const Case cases[] = {{"e2-e4 points up with White at the bottom", true, -1},
                        {"e2-e4 points down on a flipped board", false, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Frame f;
    draw_arrow(f, sq("e2"), sq("e4"), 50, c.white_at_bottom, overlay_colour::user_arrow);
    // Only the shaft and its head are expected, each drawn once.
    const auto strokes = all_of<Stroke>(f);
    const auto heads = all_of<FilledTriangle>(f);
    ASSERT_EQ(strokes.size(), 1u);
    ASSERT_EQ(heads.size(), 1u);
    // This is the shaft width at square size 50.
    EXPECT_FLOAT_EQ(strokes[0].width, 6);
    EXPECT_EQ(strokes[0].colour, overlay_colour::user_arrow);
    EXPECT_GT((strokes[0].to.y - strokes[0].from.y) * c.direction_y, 0);
    // The head's tip is the shaft's end point, so the shaft stops exactly at the tip.
    EXPECT_EQ(heads[0].corners[0], strokes[0].to);
    // The head's back corners sit 0.28 S behind the tip, 30 degrees either side.
    for (int i : {1, 2}) {
      const float dx = heads[0].corners[i].x - heads[0].corners[0].x, dy = heads[0].corners[i].y - heads[0].corners[0].y;
      // 0.28 * 50 = 14 from the tip, and 14 * sin 30° = 7 across, for each back corner.
      EXPECT_NEAR(std::hypot(dx, dy), 14, 1e-3);
      EXPECT_NEAR(std::abs(dx), 7, 1e-3);
      // The back corners lie on the opposite side from the arrow's direction, that is, behind the
      // tip.
      EXPECT_LT(dy * c.direction_y, 0);
    }
  }
}

// When the from square equals the to square, the frame holds one filled rectangle and nothing
// else. At size 40 with White at the bottom, b1 covers x 40 to 80 and y 280 to 320.
TEST(OverlayGeometry, SameSquareFillsTheSquareRedOrange) {
  Frame f;
  draw_arrow(f, sq("b1"), sq("b1"), 40, true, overlay_colour::hint_arrow);
  const auto rects = all_of<FilledRect>(f);
  ASSERT_EQ(f.size(), 1u);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].rect, (Rect{40, 280, 40, 40}));
  EXPECT_EQ(rects[0].fill, (Rgba{0.9f, 0.2f, 0.1f, 0.65f}));
}

// The colours of the strokes give the painting order: user, hint, best move, then each engine line
// in its slot, then book. PGN arrows are hidden by their switch. The empty middle engine slot
// draws nothing, but the third slot still uses engine_lines[2].
TEST(OverlayGeometry, LayersInPaintingOrder) {
  BoardOverlay o;
  o.square_size = 40;
  o.mate_ring = sq("e8");
  o.move_dots = {sq("e3")};
  o.capture_rings = {sq("d5")};
  o.user_arrows = {Arrow{sq("a2"), sq("a4")}};
  // The hint and the best move share the same squares, and both are still drawn.
  o.hint_arrow = Arrow{sq("g1"), sq("f3")};
  o.best_move_arrow = Arrow{sq("g1"), sq("f3")};
  o.engine_line_arrows = {Arrow{sq("b1"), sq("c3")}, std::nullopt, Arrow{sq("c2"), sq("c4")}};
  o.pgn_arrows = {Arrow{sq("d2"), sq("d4")}};
  o.book_arrows = {Arrow{sq("h2"), sq("h4")}};
  o.show_pgn_arrows = false;
  o.show_book_arrows = true;
  const Frame f = overlay_frame(o, 320, 320);
  std::vector<Rgba> order;
  for (const auto& s : f)
    if (const auto* st = std::get_if<Stroke>(&s)) order.push_back(st->colour);
  const std::vector<Rgba> expected = {overlay_colour::user_arrow, overlay_colour::hint_arrow, overlay_colour::best_move_arrow,
                                      overlay_colour::engine_lines[0], overlay_colour::engine_lines[2], overlay_colour::book_arrow};
  EXPECT_EQ(order, expected);
  const auto circles = all_of<FilledCircle>(f);
  ASSERT_EQ(circles.size(), 2u);
  // At square size 40, the mate ring circle has radius 18. The move dot (the second circle) has
  // radius 5.6, and the capture ring has a line width of 3.2.
  EXPECT_FLOAT_EQ(circles[0].radius, 18);
  EXPECT_EQ(circles[0].fill, overlay_colour::mate_ring);
  EXPECT_FLOAT_EQ(circles[1].radius, 5.6f);
  const auto rings = all_of<RingOutline>(f);
  ASSERT_EQ(rings.size(), 1u);
  EXPECT_FLOAT_EQ(rings[0].line_width, 3.2f);
  // A width of half a pixel yields an empty frame.
  EXPECT_TRUE(overlay_frame(o, 0.5f, 320).empty());
}

// Each label is checked for its symbol and text size, in squares. At size 100, a1 covers x 0 to
// 100 and y 700 to 800. The badge centre (85, 715) therefore sits 0.85 S across and 0.15 S down,
// near the square's top-right corner. Each badge is a white circle of radius 24 under a coloured
// circle of radius 22.
TEST(OverlayGeometry, BadgeSymbolsSizesAndPlace) {
  struct Case {
    const char* text;
    const char* symbol;
    float size;  // in squares
  };
  const Case cases[] = {
      {"Blunder", "??", 0.22f},       {"Mistake", "?", 0.26f},      {"Missed Win", "\u2717", 0.22f},
      {"Inaccuracy", "?!", 0.22f},    {"Brilliant", "!!", 0.22f},   {"Great Move", "!", 0.26f},
      {"Best Move", "\u2605", 0.22f}, {"Book", "\U0001F4D6", 0.22f}, {"Good Move", "\u2713", 0.22f},
      {"Excellent", "\u2713", 0.22f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(badge_symbol(c.text), c.symbol);
    BoardOverlay o;
    o.square_size = 100;
    o.badge = ReviewBadge{sq("a1"), std::string(c.text), badge_colour(std::string(c.text))};
    const Frame f = overlay_frame(o, 800, 800);
    const auto circles = all_of<FilledCircle>(f);
    const auto texts = all_of<CentredText>(f);
    ASSERT_EQ(circles.size(), 2u);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(circles[0].centre, (Point{85, 715}));
    EXPECT_FLOAT_EQ(circles[0].radius, 24);
    EXPECT_EQ(circles[0].fill, (Rgba{1, 1, 1, 1}));
    EXPECT_FLOAT_EQ(circles[1].radius, 22);
    EXPECT_EQ(texts[0].text, c.symbol);
    // Only the single "?" and "!" symbols use 0.26 S. Every other symbol uses 0.22 S.
    EXPECT_NEAR(texts[0].size, c.size * 100, 1e-4);
  }
  // A badge with a square but no text set draws nothing at all.
  BoardOverlay no_text;
  no_text.square_size = 100;
  no_text.badge.square = sq("a1");
  EXPECT_TRUE(overlay_frame(no_text, 800, 800).empty());
}

// A bare word such as "Miss" or "Great" is enough to pick its colour. A missing label gives a
// fully transparent colour.
TEST(OverlayGeometry, BadgeColourTakesTheFirstMatchingWord) {
  struct Case {
    std::optional<std::string> label;
    Rgba colour;
  };
  const Case cases[] = {
      {std::string("Blunder"), {0.9f, 0.15f, 0.15f, 1}},  {std::string("Mistake"), {0.95f, 0.55f, 0.1f, 1}},
      {std::string("Miss"), {1.0f, 0.3f, 0.4f, 1}},       {std::string("Inaccuracy"), {0.9f, 0.8f, 0.2f, 1}},
      {std::string("Brilliant"), {0.1f, 0.7f, 0.8f, 1}},  {std::string("Great"), {0.2f, 0.5f, 0.8f, 1}},
      {std::string("Best Move"), {0.5f, 0.75f, 0.2f, 1}}, {std::string("Book"), {0.4f, 0.6f, 0.4f, 1}},
      {std::nullopt, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) { EXPECT_EQ(badge_colour(c.label), c.colour) << c.label.value_or("(none)"); }
}

}  // namespace
