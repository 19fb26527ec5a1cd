/*
 * Builds the data the board views draw. board_view fills 64 square records in screen order, each
 * with a piece image slot or letter glyph, highlight, style name and background colour. It also
 * sets the rank and file labels, the eval bar and the status line. board_overlay collects arrows,
 * move dots, capture rings, the annotation badge and the mate ring for the same shown position.
 * Both read shown_position and board_flipped, so squares and overlay share one orientation.
 */
#include "app/board/board_view.h"

#include "app/puzzles/puzzle_status_line.h"
#include "app/shell/contrast.h"
#include "app/shell/file_problems.h"
#include "app/shell/styles.h"
#include "services/settings/enums.h"

// The board is flipped when exactly one of these holds: a Black puzzle side or the flip setting. A
// Black puzzle with flip on shows White at the bottom.
bool board_flipped(const App& app) { return (app.puzzle_side == chess::Color::Black) != app.settings_tab.flip_board; }

int piece_slot(chess::Piece piece) {
  static constexpr int by_kind[6] = {0, 2, 3, 1, 4, 5};  // pawn knight bishop rook queen king
  // For example, a rook maps through by_kind[3] to slot 1, so a black rook gets slot 7.
  return by_kind[static_cast<int>(piece.kind)] + (piece.color == chess::Color::Black ? 6 : 0);
}

std::vector<std::string> piece_image_files(const App& app) {
  std::vector<std::string> out;
  // The loaded images' paths are used only when all twelve are present; otherwise the paths are
  // built from the theme name in the same order.
  if (app.piece_images.size() == 12) {
    for (const auto& image : app.piece_images) out.push_back(image.path);
    return out;
  }
  const std::string folder = "pieces/" + std::string(display_name(app.settings_tab.piece_theme)) + "/";
  for (const char* name : {"wP", "wR", "wN", "wB", "wQ", "wK", "bP", "bR", "bN", "bB", "bQ", "bK"})
    out.push_back(folder + name + ".svg");
  return out;
}

char glyph_for(std::optional<chess::Piece> piece, bool light_square) {
  if (!piece) return light_square ? ' ' : '+';
  static constexpr char white[6] = {'P', 'H', 'B', 'R', 'Q', 'K'};
  static constexpr char black[6] = {'O', 'J', 'N', 'T', 'W', 'L'};
  const char c = (piece->color == chess::Color::White ? white : black)[static_cast<int>(piece->kind)];
  // An empty light square gives ' ' and an empty dark square gives '+'. A piece on a light square
  // gives the lower-case form of its letter.
  return light_square ? static_cast<char>(c - 'A' + 'a') : c;
}

LegalTargets legal_targets(const chess::Board& position, SquareIndex from) {
  LegalTargets t;
  const auto mover = position.piece_at(chess::Square(from));
  for (const chess::Move& m : position.legal_moves()) {
    if (m.from.index() != from) continue;
    const SquareIndex to = m.to.index();
    // A promotion gives four moves to one square; the square is listed once.
    auto& list = (position.piece_at(m.to) ||
                  (mover && mover->kind == chess::PieceKind::Pawn && m.from.file() != m.to.file()))
                     ? t.captures
                     : t.quiet;
    if (list.empty() || list.back() != to) list.push_back(to);
  }
  return t;
}

namespace {

bool is_highlighted(const App& app, SquareIndex sq) {
  const bool selected = app.selection_active && app.selected_square == sq;
  const bool last = app.last_move_from == sq || app.last_move_to == sq;
  // Outside Puzzle mode, the selection and the last move are lit. In an unfinished puzzle the hint
  // square is lit as well; once the puzzle ends, only the selection is lit.
  if (app.mode != AppMode::Puzzle) return selected || last;
  if (app.puzzle_status == 0) return selected || last || app.hint_square == sq;
  return selected;
}

std::optional<chess::Square> square_named(std::string_view text) { return chess::Square::parse(text); }

std::vector<Arrow> book_arrows(const App& app, const chess::Board& position) {
  std::vector<Arrow> out;
  if (app.mode != AppMode::Classroom && app.mode != AppMode::Course) return out;
  // Candidates read for another position would point at squares of this one.
  if (app.book_moves_board != position) return out;
  for (const BookCandidate& c : app.book_moves) {
    const std::string& text = c.uci;
    // Text of three characters or fewer cannot hold two square names.
    if (text.size() <= 3) continue;
    const auto from = square_named(std::string_view(text).substr(0, 2));
    const auto to = square_named(std::string_view(text).substr(2, 2));
    if (!from || !to) continue;
    const auto piece = position.piece_at(*from);
    // An arrow is kept only when its start square holds a piece of the side to move.
    if (!piece || piece->color != position.side_to_move()) continue;
    out.push_back(Arrow{from->index(), to->index()});
  }
  return out;
}

}  // namespace

BoardOverlay board_overlay(const App& app, int square_size) {
  const chess::Board& p = shown_position(app);
  BoardOverlay o;
  o.square_size = static_cast<float>(square_size);
  o.white_at_bottom = !board_flipped(app);
  // PGN arrows are drawn only in Classroom and Training.
  if (app.mode == AppMode::Classroom || app.mode == AppMode::Training) o.pgn_arrows = app.pgn_arrows;
  o.book_arrows = book_arrows(app, p);
  if (app.selection_active) {
    LegalTargets t = legal_targets(p, app.selected_square);
    o.move_dots = std::move(t.quiet);
    o.capture_rings = std::move(t.captures);
  }
  if (app.last_move_to) {
    o.badge.square = app.last_move_to;
    if (!app.move_texts.empty()) {
      // The annotation key is the index of the last shown ply; with 5 move texts the key is 4.
      const auto it = app.move_annotations.find(static_cast<std::uint32_t>(app.move_texts.size() - 1));
      if (it != app.move_annotations.end()) o.badge.class_text = it->second;
    }
    o.badge.colour = badge_colour(o.badge.class_text);
  }
  o.user_arrows = app.user_arrows;
  o.drawing_arrow = app.drawing_arrow;
  o.hint_arrow = app.hint_arrow;
  // The best-move arrow is hidden while the status text contains "Oops" or "Wrong"; engine-line
  // arrows follow show_hints alone.
  const bool scolded = app.status_text.find("Oops") != std::string::npos || app.status_text.find("Wrong") != std::string::npos;
  if (app.show_hints && !scolded) o.best_move_arrow = app.best_move_arrow;
  if (app.show_hints) o.engine_line_arrows = app.engine_line_arrows;
  // The ring goes on the king of the side to move, which is the mated side. Course mode never
  // shows it.
  if (app.mode != AppMode::Course && p.status() == chess::Status::Checkmate)
    o.mate_ring = p.king_square(p.side_to_move()).index();
  o.show_pgn_arrows = app.show_pgn_arrows;
  o.show_book_arrows = app.show_book_arrows;
  return o;
}

BoardView board_view(const App& app, const AppTheme& theme, int square_size) {
  BoardView v;
  v.square_size = square_size;
  v.flipped = board_flipped(app);
  v.glyph_board = app.settings_tab.piece_theme == PieceTheme::FontAlpha;
  v.show_coordinates = app.settings_tab.show_coordinates;
  v.images = piece_image_files(app);
  const chess::Board& p = shown_position(app);
  for (int row = 0; row < 8; ++row) {
    // Row 0 is the top of the screen, so it shows rank 8 unflipped and rank 1 flipped.
    const int rank = v.flipped ? row : 7 - row;
    v.rank_labels[static_cast<std::size_t>(row)] = std::to_string(rank + 1);
    for (int column = 0; column < 8; ++column) {
      const int file = v.flipped ? 7 - column : column;
      SquareView& s = v.squares[static_cast<std::size_t>(row * 8 + column)];
      s.square = static_cast<SquareIndex>(rank * 8 + file);
      s.row = row;
      s.column = column;
      // a1 (file 0, rank 0) is dark and h1 (file 7, rank 0) is light.
      s.light = (file + rank) % 2 == 1;
      s.highlighted = is_highlighted(app, s.square);
      s.piece = p.piece_at(chess::Square(s.square));
      if (v.glyph_board) {
        s.glyph = glyph_for(s.piece, s.light);
        s.style = s.highlighted ? "light_square_button_style" : "light_button_style";
        // A glyph board uses the light button styles for every square; only the highlight changes
        // them.
        s.background = *(s.highlighted ? light_square_button_style(theme) : light_button_style(theme)).background;
        continue;
      }
      if (s.piece) s.image = piece_slot(*s.piece);
      const char* shade = s.light ? "light_square" : "dark_square";
      // For example, an occupied highlighted dark square gets "dark_square_highlight_style", and
      // an empty plain light square gets "light_square_button_style".
      s.style = std::string(shade) + (s.highlighted ? "_highlight" : "") + (s.piece ? "_style" : "_button_style");
      if (s.highlighted)
        s.background = *(s.light ? light_square_highlight_style(theme) : dark_square_highlight_style(theme)).background;
      else
        s.background = *(s.light ? light_square_style(theme) : dark_square_style(theme)).background;
    }
  }
  for (int column = 0; column < 8; ++column)
    v.file_labels[static_cast<std::size_t>(column)] = std::string(1, static_cast<char>('a' + (v.flipped ? 7 - column : column)));
  v.overlay = board_overlay(app, square_size);
  v.show_eval_bar = app.show_eval_bar;
  // White's side of the bar is at the bottom exactly when the board is not flipped, and the bar
  // counts as active while the engine is not stopped.
  v.eval_bar = EvalBar{app.eval_score, !v.flipped, !app.engine_stopped};
  // Every mode: a refused move says why (a mode change clears the text).
  v.status_line = app.status_text;
  // Failure or file-problem texts take the theme's error colour against the background; other
  // texts keep the default colour.
  if (status_line_says_failure(app) || status_shows_file_problems(app))
    v.status_colour = error_text_on(theme, theme.background);
  return v;
}
