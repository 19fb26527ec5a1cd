#pragma once
// What the board setup page shows, computed from the editor: the pick lists, the loaded notation,
// the 64 editor squares in screen order, the palette with its highlight, the side-to-move choice
// and why the last apply was refused.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/shell/theme.h"
#include "app/shell/theme_palette.h"

inline constexpr int editor_square_size = 52;
inline constexpr int editor_piece_size = 48;
inline constexpr int palette_cell_size = 46;
inline constexpr int palette_piece_size = 36;

struct EditorSquareView {
  SquareIndex square = 0;
  WidgetId id;
  Rgba background;
  std::string image;  // the piece's picture; empty for an empty square
  friend bool operator==(const EditorSquareView&, const EditorSquareView&) = default;
};

struct PaletteCellView {
  std::uint8_t kind = 0;
  std::uint8_t colour = 0;
  std::string image;
  bool selected = false;
  Rgba background;
  friend bool operator==(const PaletteCellView&, const PaletteCellView&) = default;
};

struct SetupPageView {
  std::vector<std::string> systems;
  int system_index = 0;
  std::vector<std::string> variations;
  int variation_index = 0;
  std::string notation;  // the notation block is shown only when this is not empty
  std::array<std::string, 8> rank_labels;  // top to bottom
  std::array<std::string, 8> file_labels;  // left to right
  std::array<EditorSquareView, 64> squares;  // row by row from the top left
  std::array<PaletteCellView, 12> palette;   // White's six, then Black's: K Q R B N P
  bool eraser_selected = false;
  bool white_to_move = true;
  std::string refusal;
};

inline constexpr Rgba editor_dark_square{0.46f, 0.58f, 0.33f, 1};
inline constexpr Rgba editor_light_square{0.93f, 0.93f, 0.82f, 1};
inline constexpr Rgba palette_selected_background{0.4f, 0.8f, 0.4f, 1};
inline constexpr Rgba palette_background{0.95f, 0.95f, 0.95f, 1};

// `images` are the twelve pictures of the piece set (load_piece_images' order).
SetupPageView setup_page_view(const SetupEditor& editor, const std::vector<ImageHandle>& images);

// The page's own text colours, made readable on the boxes they sit on in the theme: the dark themes
// give the page dark cards, on which the fixed greys and blues would not read.
struct SetupPageColours {
  Rgba caption;         // the pick lists' captions, grey 0.4
  Rgba notation_title;  // "📜 Loaded Notation:", (0.1, 0.4, 0.7)
  Rgba refusal;         // why Apply was refused, (0.75, 0.15, 0.15)
  Rgba board_labels;    // rank numbers and file letters on the board's frame, grey 0.25
};
SetupPageColours setup_page_colours(const AppTheme& theme);
