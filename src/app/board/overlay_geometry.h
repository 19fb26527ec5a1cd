#pragma once
// The board overlay: everything drawn over the squares that is not a piece (mate ring, move dots,
// capture rings, arrow layers, the review badge), as shapes in board pixels.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "app/board/canvas_shapes.h"

struct ReviewBadge {
  std::optional<SquareIndex> square;
  std::optional<std::string> class_text;
  Rgba colour{0, 0, 0, 0};
  friend bool operator==(const ReviewBadge&, const ReviewBadge&) = default;
};

struct BoardOverlay {
  float square_size = 0;
  bool white_at_bottom = true;
  std::optional<SquareIndex> mate_ring;  // the mated king's square
  std::vector<SquareIndex> move_dots;
  std::vector<SquareIndex> capture_rings;
  std::vector<Arrow> user_arrows;
  std::optional<Arrow> drawing_arrow;
  std::optional<Arrow> hint_arrow;
  std::optional<Arrow> best_move_arrow;
  std::array<std::optional<Arrow>, 3> engine_line_arrows{};
  std::vector<Arrow> pgn_arrows;
  bool show_pgn_arrows = false;
  std::vector<Arrow> book_arrows;
  bool show_book_arrows = false;
  ReviewBadge badge;
  friend bool operator==(const BoardOverlay&, const BoardOverlay&) = default;
};

// Top-left corner of a square on a board of edge 8 * square_size.
Point square_corner(SquareIndex square, float square_size, bool white_at_bottom);
Point square_middle(SquareIndex square, float square_size, bool white_at_bottom);
// The square under a point of the board, none outside the 8x8 area.
std::optional<SquareIndex> square_under(Point point, float square_size, bool white_at_bottom);

// One arrow; from == to paints the whole square red-orange instead.
void draw_arrow(Frame& frame, SquareIndex from, SquareIndex to, float square_size, bool white_at_bottom, const Rgba& colour);

// The whole overlay for a canvas of width x height (nothing when either is below 1 pixel).
Frame overlay_frame(const BoardOverlay& overlay, float width, float height);

// The badge symbol of a review class text: the first class word it contains decides.
std::string badge_symbol(std::string_view class_text);
// The badge fill of a review label (alpha 1); all zero when there is no label.
Rgba badge_colour(const std::optional<std::string>& label);

// Arrow layer colours, in painting order.
namespace overlay_colour {
inline constexpr Rgba mate_ring{1, 0, 0, 0.6f};
inline constexpr Rgba move_dot{0.1f, 0.8f, 0.1f, 0.5f};
inline constexpr Rgba capture_ring{0, 0, 0, 0.25f};
inline constexpr Rgba user_arrow{1, 0.55f, 0, 0.85f};
inline constexpr Rgba hint_arrow{0.1f, 0.8f, 0.1f, 0.8f};
inline constexpr Rgba best_move_arrow{0.1f, 0.4f, 0.9f, 0.8f};
inline constexpr std::array<Rgba, 3> engine_lines{Rgba{0, 0.9f, 0, 0.7f}, Rgba{0, 0.8f, 0, 0.6f}, Rgba{0, 0.7f, 0, 0.5f}};
inline constexpr Rgba pgn_arrow{0.9f, 0.2f, 0.2f, 0.4f};
inline constexpr Rgba book_arrow{1, 0.8f, 0, 0.45f};
inline constexpr Rgba same_square{0.9f, 0.2f, 0.1f, 0.65f};
}  // namespace overlay_colour
