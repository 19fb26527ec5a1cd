#pragma once
// The line that tells which games of a collection the library and the Training database lack, and why.
#include <optional>
#include <string>

#include "services/pgn/pgn_game.h"

// "⚠ Left out: 1 game starts from a set-up position, 2 games have no legal move"; none when no game
// was left out.
std::optional<std::string> left_out_text(const PgnLeftOut& left_out);
