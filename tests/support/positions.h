#pragma once
// Positions in tests, written as FEN.
#include <gtest/gtest.h>

#include <string_view>

#include "chess/board.h"

inline constexpr const char* start_fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// The position of `fen`; a FEN that does not read fails the test and gives the start position.
inline chess::Board board_of(std::string_view fen) {
  auto read = chess::Board::from_fen(fen);
  EXPECT_TRUE(read.board.has_value()) << fen << ": " << read.error;
  return read.board.value_or(chess::Board::start());
}
