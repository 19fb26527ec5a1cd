#pragma once
// Squares, positions and arrows written the way a chess player reads them.
#include <gtest/gtest.h>

#include <string_view>

#include "app/app.h"
#include "chess/board.h"
#include "chess/square.h"

// "e4" -> its square; the name must be a valid square.
inline SquareIndex sq(std::string_view name) { return chess::Square::parse(name)->index(); }

// The position of `fen`; a FEN that does not read fails the test and gives the start position.
inline chess::Board board_of(std::string_view fen) {
  auto r = chess::Board::from_fen(fen);
  EXPECT_TRUE(r.board.has_value()) << fen << ": " << r.error;
  return r.board.value_or(chess::Board::start());
}

inline Arrow arrow(const char* from, const char* to) { return Arrow{sq(from), sq(to)}; }
