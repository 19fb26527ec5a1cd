#pragma once
// Rows and game labels of the PGN-database position explorer.
#include <cstdint>
#include <string>

struct PgnExplorerRow {
  std::string san;
  std::uint32_t games = 0;
  std::string stats;  // "W:{}% D:{}% L:{}%"

  friend bool operator==(const PgnExplorerRow&, const PgnExplorerRow&) = default;
};

struct ExplorerGame {
  std::string label;  // "{} vs {} ({}) [{}]": white, black, result, date
  std::uint32_t game_index = 0;  // index in the reference games

  friend bool operator==(const ExplorerGame&, const ExplorerGame&) = default;
};
