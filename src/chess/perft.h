#pragma once
// Perft: the number of leaf positions of the legal move tree to a depth (move-generator check).
#include <cstdint>

#include "chess/board.h"

namespace chess {

std::uint64_t perft(const Board& board, int depth);

}  // namespace chess
