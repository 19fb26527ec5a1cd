#pragma once
// One chess puzzle as the puzzle collection publishes it: a CSV row, a favourites row, an
// element of the current puzzle list. Field order is the column order everywhere.
#include <cstdint>
#include <string>

struct Puzzle {
  std::string puzzle_id;
  std::string fen;
  std::string moves;  // UCI moves separated by white space; the first is the set-up move
  std::int32_t rating = 0;
  std::int32_t rd = 0;
  std::int32_t popularity = 0;
  std::int32_t nb_plays = 0;
  std::string themes;
  std::string game_url;
  std::string opening_tags;

  friend bool operator==(const Puzzle&, const Puzzle&) = default;
};
