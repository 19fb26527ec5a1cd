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
  // move). A move's comments are its text's, in their order, one a line ("\n" between them); their
  // words as pgn_comment.h reads them.
  std::map<std::uint32_t, std::string> comments;
  // The comments before the first move (a study chapter's text, a game's introduction), one a line.
  std::string start_comment;
  std::string white = "Unknown";  // "{} ({})" with the Elo when one was given
  std::string black = "Unknown";
  std::string result = "*";
  std::string date = "????";  // the year
  SanList moves;
  std::vector<std::uint64_t> position_hashes;  // [i] = Polyglot key of the position after moves[i]
  // A move's side lines, one a line: each as written between its brackets, with its own comments
  // ("{...}", read as pgn_comment.h reads them) and side lines; blanks and line breaks as one space.
  std::map<std::uint32_t, std::string> variations;
  PgnTags tags;  // as written, for a saved copy: names without the Elo, the whole date, escapes read
  // The movetext goes on past a move that could not be read (a null move, a typo, an illegal move):
  // `moves` are those before it, not the whole game.
  bool cut_short = false;

  friend bool operator==(const PgnGame&, const PgnGame&) = default;
};

// Games a collection gives no PgnGame for, by reason.
struct PgnLeftOut {
  std::size_t set_up = 0;    // a FEN tag of another position than the standard start
  std::size_t no_moves = 0;  // no legal move from the start (none given, or the first is not legal)
  std::size_t variant = 0;   // a Variant tag of another game than standard chess (Crazyhouse, Atomic, ...)
  std::size_t past_limit = 0;  // after the game limit: not read
  // Not left out: games kept only up to a move that could not be read (PgnGame::cut_short).
  std::size_t cut_short = 0;

  // The games read and left out (those past the limit were never read).
  std::size_t total() const { return set_up + variant + no_moves; }
  PgnLeftOut& operator+=(const PgnLeftOut& o) {
    set_up += o.set_up;
    variant += o.variant;
    no_moves += o.no_moves;
    past_limit += o.past_limit;
    cut_short += o.cut_short;
    return *this;
  }
  friend bool operator==(const PgnLeftOut&, const PgnLeftOut&) = default;
};
