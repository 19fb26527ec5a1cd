#pragma once
// ExplorerGameSelected carries either a position in the game library (or the explorer's reference
// games) or, from master_game_base on, a top game of the online explorer's answer. The base lies
// far beyond any library, so every library game stays selectable.
#include <cstdint>

inline constexpr std::uint32_t master_game_base = 0x8000'0000;
