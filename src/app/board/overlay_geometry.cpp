/*
 * Maps squares to board pixels and back, and builds the overlay frame. square_corner and
 * square_middle place a square for the orientation, and square_under inverts them. draw_arrow
 * appends a shaft and a triangular head. overlay_frame appends its layers in a fixed order, so
 * later ones lie on top: mate ring, move dots, capture rings, arrows, then the review badge.
 * badge_symbol and badge_colour decide by the first listed word found in the text.
 */
#include "app/board/overlay_geometry.h"

#include <cmath>
#include <numbers>

Point square_corner(SquareIndex square, float square_size, bool white_at_bottom) {
  // A square is rank * 8 + file. Example: square 12 is file 4, rank 1. With White at the bottom
  // that is column 4, row 6, so its corner is (200, 300) for 50-pixel squares.
  const int file = square & 7, rank = square >> 3;
  const int column = white_at_bottom ? file : 7 - file;
  const int row = white_at_bottom ? 7 - rank : rank;
  return Point{static_cast<float>(column) * square_size, static_cast<float>(row) * square_size};
}

Point square_middle(SquareIndex square, float square_size, bool white_at_bottom) {
  const Point c = square_corner(square, square_size, white_at_bottom);
  return Point{c.x + square_size / 2, c.y + square_size / 2};
}

std::optional<SquareIndex> square_under(Point point, float square_size, bool white_at_bottom) {
  // Negative points are rejected before dividing, because the int cast truncates toward zero and
  // −10 / 50 would give column 0.
  if (square_size <= 0 || point.x < 0 || point.y < 0) return std::nullopt;
  const int column = static_cast<int>(point.x / square_size), row = static_cast<int>(point.y / square_size);
  // Points at or past 8 * square_size give column or row 8 or more, which lie off the board.
  if (column > 7 || row > 7) return std::nullopt;
  const int file = white_at_bottom ? column : 7 - column;
  const int rank = white_at_bottom ? 7 - row : row;
  return static_cast<SquareIndex>(rank * 8 + file);
}

void draw_arrow(Frame& frame, SquareIndex from, SquareIndex to, float s, bool white_at_bottom, const Rgba& colour) {
  if (from == to) {
    // A same-square arrow fills the square with same_square and ignores `colour`.
    const Point c = square_corner(from, s, white_at_bottom);
    frame.push_back(FilledRect{Rect{c.x, c.y, s, s}, overlay_colour::same_square});
    return;
  }
  const Point p0 = square_middle(from, s, white_at_bottom), p1 = square_middle(to, s, white_at_bottom);
  // The angle of the shaft in screen coordinates, with y growing downward.
  const float a = std::atan2(p1.y - p0.y, p1.x - p0.x);
  // The head is 0.28 of a square long, and each barb is 30 degrees either side of the shaft.
  const float head = 0.28f * s, spread = std::numbers::pi_v<float> / 6;
  frame.push_back(Stroke{p0, p1, 0.12f * s, colour});
  // The tip is at the target centre, and the back corners are `head` back along the shaft, turned
  // ±spread. Example: a rightward arrow with s = 50 has corners 12.1 pixels left of the tip and 7
  // pixels above and below it.
  frame.push_back(FilledTriangle{{p1, Point{p1.x - head * std::cos(a - spread), p1.y - head * std::sin(a - spread)},
                                  Point{p1.x - head * std::cos(a + spread), p1.y - head * std::sin(a + spread)}},
                                 colour});
}

std::string badge_symbol(std::string_view text) {
  struct Word {
    std::string_view word, symbol;
  };
  // Order decides when a text holds several words: "Blunder" is tested first, and "Great" before
  // "Best". "Mistake" does not contain "Miss", so the two stay apart.
  static constexpr Word words[] = {{"Blunder", "??"},   {"Mistake", "?"},    {"Miss", "\u2717"}, {"Inaccuracy", "?!"},
                                   {"Brilliant", "!!"}, {"Great", "!"},      {"Best", "\u2605"}, {"Book", "\U0001F4D6"}};
  for (const auto& w : words)
    if (text.find(w.word) != std::string_view::npos) return std::string(w.symbol);
  // A text with none of the words gets a check mark.
  return "\u2713";
}

Rgba badge_colour(const std::optional<std::string>& label) {
  // No label gives a fully transparent fill.
  if (!label) return Rgba{0, 0, 0, 0};
  struct Word {
    std::string_view word;
    Rgba colour;
  };
  static constexpr Word words[] = {{"Blunder", {0.9f, 0.15f, 0.15f, 1}}, {"Mistake", {0.95f, 0.55f, 0.1f, 1}},
                                   {"Miss", {1.0f, 0.3f, 0.4f, 1}},      {"Inaccuracy", {0.9f, 0.8f, 0.2f, 1}},
                                   {"Brilliant", {0.1f, 0.7f, 0.8f, 1}}, {"Great", {0.2f, 0.5f, 0.8f, 1}},
                                   {"Best", {0.5f, 0.75f, 0.2f, 1}}};
  for (const auto& w : words)
    if (label->find(w.word) != std::string::npos) return w.colour;
  // Labels with none of the words, "Book" included, get this green-grey.
  return Rgba{0.4f, 0.6f, 0.4f, 1};
}

Frame overlay_frame(const BoardOverlay& o, float width, float height) {
  Frame f;
  if (width < 1 || height < 1) return f;
  const float s = o.square_size;
  const bool wb = o.white_at_bottom;
  // The mate ring goes first, so dots, rings and arrows paint over it.
  if (o.mate_ring) f.push_back(FilledCircle{square_middle(*o.mate_ring, s, wb), 0.45f * s, overlay_colour::mate_ring});
  for (SquareIndex sq : o.move_dots) f.push_back(FilledCircle{square_middle(sq, s, wb), 0.14f * s, overlay_colour::move_dot});
  for (SquareIndex sq : o.capture_rings)
    f.push_back(RingOutline{square_middle(sq, s, wb), 0.45f * s, 0.08f * s, overlay_colour::capture_ring});
  auto arrow = [&](const Arrow& a, const Rgba& c) { draw_arrow(f, a.from, a.to, s, wb, c); };
  for (const Arrow& a : o.user_arrows) arrow(a, overlay_colour::user_arrow);
  // The arrow being dragged is painted in the user colour, above the finished user arrows.
  if (o.drawing_arrow) arrow(*o.drawing_arrow, overlay_colour::user_arrow);
  if (o.hint_arrow) arrow(*o.hint_arrow, overlay_colour::hint_arrow);
  if (o.best_move_arrow) arrow(*o.best_move_arrow, overlay_colour::best_move_arrow);
  // Slot i takes engine colour i, so an empty slot leaves the other lines' colours unchanged.
  for (std::size_t i = 0; i < o.engine_line_arrows.size(); ++i)
    if (o.engine_line_arrows[i]) arrow(*o.engine_line_arrows[i], overlay_colour::engine_lines[i]);
  // PGN and book arrows are painted only when their flags are set; the lists are kept either way.
  if (o.show_pgn_arrows)
    for (const Arrow& a : o.pgn_arrows) arrow(a, overlay_colour::pgn_arrow);
  if (o.show_book_arrows)
    for (const Arrow& a : o.book_arrows) arrow(a, overlay_colour::book_arrow);
  if (o.badge.square && o.badge.class_text) {
    Point c = square_middle(*o.badge.square, s, wb);
    // The badge sits toward the square's top-right corner, 0.35 of a square right of and above the
    // centre.
    c.x += 0.35f * s;
    c.y -= 0.35f * s;
    // A white disc 2 pixels wider than the coloured one gives the badge a white rim.
    f.push_back(FilledCircle{c, 0.22f * s + 2, Rgba{1, 1, 1, 1}});
    f.push_back(FilledCircle{c, 0.22f * s, o.badge.colour});
    std::string symbol = badge_symbol(*o.badge.class_text);
    const float size = symbol.size() == 1 ? 0.26f * s : 0.22f * s;
    f.push_back(CentredText{c, std::move(symbol), size, 1.2f, Rgba{1, 1, 1, 1}});
  }
  return f;
}
