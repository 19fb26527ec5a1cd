#pragma once
// A position written as FEN, for tests.
#include <gtest/gtest.h>

#include <string_view>

#include "chess/board.h"

inline constexpr const char* start_fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// The position of `fen`; a FEN that does not read fails the test and gives the start position.
inline chess::Board board_of(std::string_view fen) {
  auto r = chess::Board::from_fen(fen);
  EXPECT_TRUE(r.board.has_value()) << fen << ": " << r.error;
  return r.board.value_or(chess::Board::start());
}
