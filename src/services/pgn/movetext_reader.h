#pragma once
// The movetext reader: a game's moves, comments and side lines, read as the PGN standard reads them and
// as other programs write them, up to the termination marker that ends the game. The moves replay from
// the standard start while they stay legal.
// - A brace comment ends only at "}" ("(", "{" and ";" are words in it), a ";" comment at the line's
//   end; comments inside a side line are the side line's own.
// - A line that begins with "%" is an escape line: nothing of it is read.
// - Move numbers, NAGs ("$14"), check and mate signs, judgements ("!?") and evaluation glyphs, whether
//   written beside a move or apart from it ("Bxd3?? ⩱", "+-"), are no moves; nor is "e.p." or "ep"
//   after an en passant capture.
// - Moves are SAN ("0-0" for castling too) or long algebraic ("e2e4", "Ng1-f3", "e7e8q"); the game
//   keeps them as SAN.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chess/board.h"
#include "services/pgn/pgn_game.h"
#include "services/pgn/san_list.h"

// Buffers reused from game to game, so a game's lists are allocated once at their final size and the
// text buffers not at all.
struct alignas(64) MovetextScratch {
  SanList moves;
  std::vector<std::uint64_t> hashes;
  std::string comment, variation, san;
};

// What a movetext held besides its moves.
struct MovetextEnd {
  std::optional<std::string_view> termination;  // the marker that ended it, in the standard form
  bool any_token = false;                       // it held a token, a move or not (not only comments)
};

// The standard start position and its Polyglot key, made once.
const chess::Board& pgn_start_board();
std::uint64_t pgn_start_key();

// Reads `text` into the game's moves, position keys, comments and side lines. `line_start`: the text
// begins at the start of a line (an escape line can begin there).
MovetextEnd read_movetext(std::string_view text, bool line_start, PgnGame& game, MovetextScratch& scratch);
