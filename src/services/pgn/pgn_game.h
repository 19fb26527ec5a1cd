#pragma once
// One game read from PGN text: tags, the legal SAN moves from the start position, comments
// and variations keyed by ply, and the position hash after every move. Each tag value is cut
// to pgn_tag_limit characters (pgn.h).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "services/pgn/san_list.h"

struct PgnGame {
  // Ply key = number of moves read before the comment or variation (0 = before the first move).
  std::map<std::uint32_t, std::string> comments;
  std::string white = "Unknown";  // "{} ({})" with the Elo when one was given
  std::string black = "Unknown";
  std::string result = "*";
  std::string date = "????";  // the year
  SanList moves;
  std::vector<std::uint64_t> position_hashes;  // [i] = Polyglot key of the position after moves[i]
  std::map<std::uint32_t, std::string> variations;

  friend bool operator==(const PgnGame&, const PgnGame&) = default;
};
