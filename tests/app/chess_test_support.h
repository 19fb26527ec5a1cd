#pragma once
// Squares, positions and arrows written the way a chess player reads them.
#include <gtest/gtest.h>

#include <string_view>

#include "app/app.h"
#include "chess/board.h"
#include "chess/square.h"
#include "support/positions.h"

// "e4" -> its square; the name must be a valid square.
inline SquareIndex sq(std::string_view name) { return chess::Square::parse(name)->index(); }

inline Arrow arrow(const char* from, const char* to) { return Arrow{sq(from), sq(to)}; }
