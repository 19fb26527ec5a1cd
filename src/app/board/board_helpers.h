#pragma once
// Board vocabulary shared by the controllers and the board views: square placement on screen, UCI
// text of a user move, piece images and piece order, the en-passant field of a FEN leaving the board,
// and the move history of App, whose four lists and four redo stacks only ever move together.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "chess/board.h"
#include "chess/game.h"
#include "chess/move.h"
#include "chess/piece.h"
#include "services/settings/enums.h"

struct BoardPoint {
  float x = 0;
  float y = 0;
  friend bool operator==(const BoardPoint&, const BoardPoint&) = default;
};

// Centre of a square in board pixels; flipped when Black is at the bottom.
BoardPoint square_center(SquareIndex square, float square_size, bool white_at_bottom);

// The twelve images of a piece set: "pieces/<folder>/wP.svg", wR, wN, wB, wQ, wK, then bP .. bK.
std::vector<ImageHandle> load_piece_images(PieceTheme theme);

// Index into load_piece_images' list: pawn 0, rook 1, knight 2, bishop 3, queen 4, king 5, +6 for Black.
std::size_t piece_image_index(chess::PieceKind kind, bool is_black);

// Captured-piece order: queen 1, rook 2, bishop 3, knight 4, pawn 5, king 6.
int piece_order_key(chess::PieceKind kind);
bool piece_order_less(chess::PieceKind a, chess::PieceKind b);
// Stable sort into that order (queen first).
void sort_captured_pieces(std::vector<chess::PieceKind>& pieces);

// The piece a promotion choice stands for.
chess::PieceKind promotion_kind(PromotionPiece piece);

// From and to square names, plus the choice's letter only for a pawn reaching its last rank.
// No legality test.
std::string move_to_uci(const chess::Board& board, PromotionPiece promotion, SquareIndex from, SquareIndex to);

// None below five bytes; otherwise the fifth byte: r rook, n knight, b bishop, anything else queen.
std::optional<chess::PieceKind> uci_promotion_piece(std::string_view uci);

// The en-passant field as the square passed over (e4 -> e3, d5 -> d6; fields on rank 3 or 6 stay),
// fields joined by single blanks. Text with fewer than four fields comes back unchanged.
std::string fix_fen_en_passant(std::string_view fen);

// The display text (in `lang`) and the English text of a UCI move on the board before it; each falls
// back to the UCI text itself when it cannot be written.
struct PlyTexts {
  std::string display;
  std::string english;
};
PlyTexts ply_texts(const chess::Board& before, std::string_view uci, Language lang);

// One ply across the four history lists.
struct HistoryPly {
  chess::Board position;
  std::string move_text;
  std::string san;
  float eval = 0;
};

// Number of plies shown (length of move_texts).
std::size_t history_ply_count(const App& app);
// A new game: positions = [start], evals = [0], texts and all four redo stacks emptied, and a new
// game_id, so that what described the game before (its names, tags, review) goes. `game` is not
// touched.
void history_reset(App& app, const chess::Board& start);
// Appends the ply; the redo stacks stay.
void history_push(App& app, HistoryPly ply);
// Empties the four redo stacks.
void history_clear_redo(App& app);
// A new line: the redo stacks are emptied and the ply appended.
void history_play(App& app, HistoryPly ply);
// Moves the newest ply onto the redo stacks and makes `game` start at the new last position.
// False (nothing changes) when only the start position is left.
bool history_step_back(App& app);
// Moves the top of the redo stacks back onto the lists and makes `game` start at that position.
// False when the redo stacks are empty.
bool history_step_forward(App& app);
// Steps back to the first position: every ply lies on the redo stacks, the next one on top.
void history_rewind(App& app);
// The legal move that leads from `before` to `after`, if one does.
std::optional<chess::Move> move_between(const chess::Board& before, const chess::Board& after);
// A game from the first of `positions` through the moves joining each to the next (a repeated
// position, the placeholder ply, adds none); its board is always the last position.
chess::Game game_along(const std::vector<chess::Board>& positions);
// last_move_from / last_move_to := the squares of the move that led to the last position of the
// history; none at the start, and none where no legal move joins the last two positions.
void refresh_last_move(App& app);
// The whole main line in play order (shown plies followed by the redo stacks), its annotations and
// its side lines.
GameSnapshot history_snapshot(const App& app);
