#pragma once
// The setup editor's board: filling it from the start position, a FEN or a catalogue line, and the
// FEN that applying it puts on the main board.
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "chess/board.h"

inline constexpr std::uint8_t eraser_colour = 2;

// The start position's pieces, White to move, no loaded notation; the other fields stay.
void reset_editor_board(SetupEditor& editor);

// The FEN's pieces and side to move. An unreadable FEN leaves the board empty and the side to move
// as it was; castling rights, en passant and the clocks are not kept.
void load_editor_fen(SetupEditor& editor, std::string_view fen);

// The editor's position as a FEN: placement, side to move, castling ("K" for a white king on e1 with
// a white rook on h1, "Q" with one on a1, "k" / "q" likewise on e8, h8 and a8, else "-"), then "- 0 1".
std::string editor_fen(const SetupEditor& editor);

// "1. e4 c5 2. Nf3 d6": each move at an even index gets its move number.
std::string numbered_notation(const std::vector<std::string>& moves);

// The words of a line, split at white space.
std::vector<std::string> line_moves(std::string_view line);

// The position after playing the SAN moves from the start; a move that does not read or is not legal
// is skipped and the next one tried.
chess::Board play_line(const std::vector<std::string>& moves);

// The catalogue line of the selected system and variation: its notation into loaded_notation and its
// final position into the board.
void load_catalogue_line(SetupEditor& editor);
