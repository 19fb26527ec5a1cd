#pragma once
// One game read from PGN text: tags, the legal SAN moves from the start position, comments
// and variations keyed by ply, and the position hash after every move. Each tag value is cut
// to pgn_tag_limit characters (pgn.h).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "services/pgn/pgn_tags.h"
#include "services/pgn/san_list.h"

struct PgnGame {
  // Ply key = the index of the move a comment follows, or that a variation replaces (0 = White's first
  // move); a comment before the first move stands under none and is not kept.
  std::map<std::uint32_t, std::string> comments;
  std::string white = "Unknown";  // "{} ({})" with the Elo when one was given
  std::string black = "Unknown";
  std::string result = "*";
  std::string date = "????";  // the year
  SanList moves;
  std::vector<std::uint64_t> position_hashes;  // [i] = Polyglot key of the position after moves[i]
  std::map<std::uint32_t, std::string> variations;
  PgnTags tags;  // as written, for a saved copy: names without the Elo, the whole date, escapes read

  friend bool operator==(const PgnGame&, const PgnGame&) = default;
};

// Games a collection gives no PgnGame for, by reason.
struct PgnLeftOut {
  std::size_t set_up = 0;    // a FEN tag of another position than the standard start
  std::size_t no_moves = 0;  // no legal move from the start (none given, or the first is not legal)
  std::size_t past_limit = 0;  // after the game limit: not read

  // The games read and left out (those past the limit were never read).
  std::size_t total() const { return set_up + no_moves; }
  PgnLeftOut& operator+=(const PgnLeftOut& o) {
    set_up += o.set_up;
    no_moves += o.no_moves;
    past_limit += o.past_limit;
    return *this;
  }
  friend bool operator==(const PgnLeftOut&, const PgnLeftOut&) = default;
};
