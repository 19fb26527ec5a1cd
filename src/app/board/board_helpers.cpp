/*
 * Helpers over the board and the App's move history: square geometry, piece image paths and order,
 * UCI text with promotions, en passant repair and the history's parallel lists. positions and
 * evals hold one more entry than move_texts and san_moves, for the start position. A step back
 * moves each list's top onto its redo stack, and a step forward moves it back. A newly played ply
 * clears every redo stack, and history_snapshot joins shown and redo lists in play order.
 */
#include "app/board/board_helpers.h"

#include <algorithm>
#include <array>
#include <sstream>
#include <utility>

#include "chess/square.h"
#include "services/i18n/move_text.h"

// file = index % 8, rank = index / 8. With white at bottom, square 0 at size 50 gives (25, 375);
// flipped, both axes mirror and it gives (375, 25).
BoardPoint square_center(SquareIndex square, float square_size, bool white_at_bottom) {
  const float d = square_size;
  const int file = square % 8;
  const int rank = square / 8;
  if (white_at_bottom) return {static_cast<float>(file) * d + d / 2, static_cast<float>(7 - rank) * d + d / 2};
  return {static_cast<float>(7 - file) * d + d / 2, static_cast<float>(rank) * d + d / 2};
}

// White then black, each in pawn, rook, knight, bishop, queen, king order; piece_image_index
// depends on this order.
std::vector<ImageHandle> load_piece_images(PieceTheme theme) {
  static constexpr std::array<const char*, 12> files = {"/wP.svg", "/wR.svg", "/wN.svg", "/wB.svg",
                                                        "/wQ.svg", "/wK.svg", "/bP.svg", "/bR.svg",
                                                        "/bN.svg", "/bB.svg", "/bQ.svg", "/bK.svg"};
  const std::string folder = "pieces/" + std::string(display_name(theme));
  std::vector<ImageHandle> images;
  images.reserve(files.size());
  for (const char* file : files) images.push_back(ImageHandle{folder + file});
  return images;
}

std::size_t piece_image_index(chess::PieceKind kind, bool is_black) {
  std::size_t index = 0;
  switch (kind) {
    case chess::PieceKind::Pawn: index = 0; break;
    case chess::PieceKind::Rook: index = 1; break;
    case chess::PieceKind::Knight: index = 2; break;
    case chess::PieceKind::Bishop: index = 3; break;
    case chess::PieceKind::Queen: index = 4; break;
    case chess::PieceKind::King: index = 5; break;
  }
  // Black adds 6: a black queen gives 4 + 6 = 10, the "/bQ.svg" entry.
  return is_black ? index + 6 : index;
}

int piece_order_key(chess::PieceKind kind) {
  switch (kind) {
    case chess::PieceKind::Queen: return 1;
    case chess::PieceKind::Rook: return 2;
    case chess::PieceKind::Bishop: return 3;
    case chess::PieceKind::Knight: return 4;
    case chess::PieceKind::Pawn: return 5;
    case chess::PieceKind::King: return 6;
  }
  // Reached only for a value outside the enum; it sorts with the king, last.
  return 6;
}

bool piece_order_less(chess::PieceKind a, chess::PieceKind b) { return piece_order_key(a) < piece_order_key(b); }

void sort_captured_pieces(std::vector<chess::PieceKind>& pieces) {
  // A stable sort keeps pieces of the same kind in their given order.
  std::stable_sort(pieces.begin(), pieces.end(), piece_order_less);
}

chess::PieceKind promotion_kind(PromotionPiece piece) {
  switch (piece) {
    case PromotionPiece::Knight: return chess::PieceKind::Knight;
    case PromotionPiece::Bishop: return chess::PieceKind::Bishop;
    case PromotionPiece::Rook: return chess::PieceKind::Rook;
    case PromotionPiece::Queen: return chess::PieceKind::Queen;
  }
  return chess::PieceKind::Queen;
}

namespace {

// The & 63 keeps any index within 0..63 before it becomes a Square.
std::string square_name(SquareIndex square) { return chess::Square(static_cast<std::uint8_t>(square & 63)).name(); }

}  // namespace

std::string move_to_uci(const chess::Board& board, PromotionPiece promotion, SquareIndex from, SquareIndex to) {
  std::string uci = square_name(from) + square_name(to);
  // A from index of 64 or more finds no piece, so no promotion letter is added.
  const auto piece = from < 64 ? board.piece_at(chess::Square(from)) : std::nullopt;
  if (!piece || piece->kind != chess::PieceKind::Pawn) return uci;
  const int to_rank = (to & 63) / 8;
  // A white pawn promotes on rank index 7 and a black one on 0; for example, to = 60 gives rank 60
  // / 8 = 7.
  const bool last_rank = piece->color == chess::Color::White ? to_rank == 7 : to_rank == 0;
  if (!last_rank) return uci;
  switch (promotion) {
    case PromotionPiece::Knight: uci += 'n'; break;
    case PromotionPiece::Bishop: uci += 'b'; break;
    case PromotionPiece::Rook: uci += 'r'; break;
    case PromotionPiece::Queen: uci += 'q'; break;
  }
  return uci;
}

std::optional<chess::PieceKind> uci_promotion_piece(std::string_view uci) {
  if (uci.size() < 5) return std::nullopt;
  // The fifth character picks the piece; any letter other than r, n or b, q included, counts as
  // queen.
  switch (uci[4]) {
    case 'r': return chess::PieceKind::Rook;
    case 'n': return chess::PieceKind::Knight;
    case 'b': return chess::PieceKind::Bishop;
    default: return chess::PieceKind::Queen;
  }
}

std::string fix_fen_en_passant(std::string_view fen) {
  std::vector<std::string> fields;
  std::istringstream in{std::string(fen)};
  for (std::string field; in >> field;) fields.push_back(std::move(field));
  // Text with fewer than four whitespace-separated fields comes back unchanged.
  if (fields.size() < 4) return std::string(fen);
  std::string& ep = fields[3];
  // The chess layer may already name the square passed over; only a pawn's own square is moved.
  if (ep != "-" && !(ep.size() >= 2 && (ep[1] == '3' || ep[1] == '6'))) {
    // Rank 4 becomes 3, any other rank 6: "e4" gives "e3" and "d5" gives "d6".
    const char rank = ep.size() >= 2 && ep[1] == '4' ? '3' : '6';
    ep.resize(1);
    ep.push_back(rank);
  }
  std::string out;
  for (const auto& field : fields) {
    // Fields are rejoined with single spaces, so runs of whitespace in the input collapse.
    if (!out.empty()) out += ' ';
    out += field;
  }
  return out;
}

PlyTexts ply_texts(const chess::Board& before, std::string_view uci, Language lang) {
  PlyTexts texts;
  // When no display text is produced, the raw UCI text stands in.
  texts.display = move_display_text(before, uci, lang).value_or(std::string(uci));
  // For English the display text is reused, not computed twice.
  texts.english = lang == Language::English ? texts.display
                                            : move_display_text(before, uci, Language::English).value_or(std::string(uci));
  return texts;
}

// Counts plies, which is one less than the number of positions.
std::size_t history_ply_count(const App& app) { return app.move_texts.size(); }

void history_reset(App& app, const chess::Board& start) {
  app.game_id += 1;  // another game: what described the last one goes (settle_screen_state)
  app.positions = {start};
  app.move_texts.clear();
  app.san_moves.clear();
  app.evals = {0.0f};
  history_clear_redo(app);
}

void history_push(App& app, HistoryPly ply) {
  app.positions.push_back(std::move(ply.position));
  app.move_texts.push_back(std::move(ply.move_text));
  app.san_moves.push_back(std::move(ply.san));
  app.evals.push_back(ply.eval);
}

void history_clear_redo(App& app) {
  app.positions_redo.clear();
  app.move_texts_redo.clear();
  app.san_moves_redo.clear();
  app.evals_redo.clear();
}

void history_play(App& app, HistoryPly ply) {
  // A new ply makes the redo stacks stale, so they are cleared before the push.
  history_clear_redo(app);
  history_push(app, std::move(ply));
}

namespace {

template <class T>
void move_top(std::vector<T>& from, std::vector<T>& to) {
  // An empty source moves nothing.
  if (from.empty()) return;
  to.push_back(std::move(from.back()));
  from.pop_back();
}

}  // namespace

bool history_step_back(App& app) {
  // The start position is never stepped off, so at least one position always remains.
  if (app.positions.size() < 2) return false;
  move_top(app.positions, app.positions_redo);
  move_top(app.move_texts, app.move_texts_redo);
  move_top(app.san_moves, app.san_moves_redo);
  // The start position keeps its evaluation, so evals stays as long as positions.
  if (app.evals.size() > app.positions.size()) move_top(app.evals, app.evals_redo);
  app.game = chess::Game(app.positions.back());
  return true;
}

bool history_step_forward(App& app) {
  if (app.positions_redo.empty()) return false;
  move_top(app.positions_redo, app.positions);
  move_top(app.move_texts_redo, app.move_texts);
  move_top(app.san_moves_redo, app.san_moves);
  // Unlike the step back, evals is moved unconditionally, so the next eval comes back with its
  // position.
  move_top(app.evals_redo, app.evals);
  app.game = chess::Game(app.positions.back());
  return true;
}

void history_rewind(App& app) {
  while (history_step_back(app)) {
  }
  // Steps back until only the start remains, then sets the game from that first position.
  app.game = chess::Game(app.positions.front());
}

// Plays each legal move of before on a copy and returns the first one that reaches after; none if
// no single legal move links them.
std::optional<chess::Move> move_between(const chess::Board& before, const chess::Board& after) {
  for (const chess::Move& m : before.legal_moves()) {
    chess::Board next = before;
    next.play_unchecked(m);
    if (next == after) return m;
  }
  return std::nullopt;
}

chess::Game game_along(const std::vector<chess::Board>& positions) {
  chess::Game game(positions.empty() ? chess::Board::start() : positions.front());
  for (std::size_t i = 1; i < positions.size(); ++i) {
    // A repeated position is skipped rather than treated as a move.
    if (positions[i] == game.board()) continue;
    const std::optional<chess::Move> move = move_between(game.board(), positions[i]);
    // A gap no legal move bridges, or a move play refuses, restarts the game from that position.
    if (!move || !game.play(*move)) game = chess::Game(positions[i]);
  }
  return game;
}

void refresh_last_move(App& app) {
  app.last_move_from.reset();
  app.last_move_to.reset();
  // Marks were cleared above, so a lone start position or an unlinked pair leaves none.
  if (app.positions.size() < 2) return;
  if (const auto m = move_between(app.positions[app.positions.size() - 2], app.positions.back())) {
    app.last_move_from = m->from.index();
    app.last_move_to = m->to.index();
  }
}

namespace {

template <class T>
std::vector<T> in_play_order(const std::vector<T>& shown, const std::vector<T>& redo) {
  std::vector<T> all = shown;
  // Redo stacks hold the next ply on top, so they are appended reversed: shown [a, b] with redo
  // [d, c] gives [a, b, c, d].
  all.insert(all.end(), redo.rbegin(), redo.rend());
  return all;
}

}  // namespace

GameSnapshot history_snapshot(const App& app) {
  GameSnapshot snapshot;
  snapshot.positions = in_play_order(app.positions, app.positions_redo);
  snapshot.move_texts = in_play_order(app.move_texts, app.move_texts_redo);
  snapshot.san_moves = in_play_order(app.san_moves, app.san_moves_redo);
  snapshot.evals = in_play_order(app.evals, app.evals_redo);
  // Notes and side lines are copied as they are; game records the game_id the line belongs to.
  snapshot.move_annotations = app.move_annotations;
  snapshot.move_variations = app.move_variations;
  snapshot.game = app.game_id;
  return snapshot;
}
