#pragma once
// What the board shows: the 64 squares in screen order with their colours, highlights and pieces,
// the coordinate labels, the overlay inputs and the evaluation bar, computed from App.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/board/eval_bar_geometry.h"
#include "app/board/overlay_geometry.h"
#include "app/screen_state.h"
#include "app/shell/theme.h"

// Black at the bottom: the last puzzle's side XOR the flip setting, in every mode.
bool board_flipped(const App& app);
// The slot of a piece in the 12 images: wP wR wN wB wQ wK bP bR bN bB bQ bK.
int piece_slot(chess::Piece piece);
// The 12 image files: the App's list when it is complete, else those of the chosen piece set.
std::vector<std::string> piece_image_files(const App& app);
// The font glyph of a square on the glyph board ("+" / " " for empty dark / light squares).
char glyph_for(std::optional<chess::Piece> piece, bool light_square);

struct LegalTargets {
  std::vector<SquareIndex> quiet;
  std::vector<SquareIndex> captures;
};
// Targets of the piece on `from`, in move-generation order; captures include en passant.
LegalTargets legal_targets(const chess::Board& position, SquareIndex from);

struct SquareView {
  SquareIndex square = 0;
  int row = 0;     // 0 = top
  int column = 0;  // 0 = left
  bool light = false;
  bool highlighted = false;
  std::optional<chess::Piece> piece;
  int image = -1;   // slot in the image list, -1 for none (and on the glyph board)
  Rgba background;  // from the square's style
  std::string style;  // the named style the square takes
  char glyph = 0;     // glyph board only
  friend bool operator==(const SquareView&, const SquareView&) = default;
};

struct BoardView {
  int square_size = 25;
  bool flipped = false;
  bool glyph_board = false;  // "Paper - chess alpha": font glyphs, no dragging
  bool show_coordinates = false;
  std::array<SquareView, 64> squares{};  // row by row from the top-left
  std::array<std::string, 8> rank_labels;  // per row, top first
  std::array<std::string, 8> file_labels;  // per column, left first
  std::vector<std::string> images;
  BoardOverlay overlay;
  bool show_eval_bar = false;
  EvalBar eval_bar;
  std::string status_line;
  std::optional<Rgba> status_colour;  // the error colour while the line says a failure
  friend bool operator==(const BoardView&, const BoardView&) = default;
};

// theme is the window's application theme (the light and dark square colours).
BoardView board_view(const App& app, const AppTheme& theme, int square_size);
// The overlay record the board view fills.
BoardOverlay board_overlay(const App& app, int square_size);
