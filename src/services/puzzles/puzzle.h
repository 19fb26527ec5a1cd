#pragma once
// One chess puzzle as the puzzle collection publishes it: a CSV row, a favourites row, an
// element of the current puzzle list. Field order is the column order everywhere.
#include <cstdint>
#include <string>
#include <string_view>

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

// The same fields, the texts seen where they lie (a CSV record, a Puzzle).
struct PuzzleFields {
  std::string_view puzzle_id;
  std::string_view fen;
  std::string_view moves;
  std::int32_t rating = 0;
  std::int32_t rd = 0;
  std::int32_t popularity = 0;
  std::int32_t nb_plays = 0;
  std::string_view themes;
  std::string_view game_url;
  std::string_view opening_tags;

  static PuzzleFields of(const Puzzle& p) {
    return {p.puzzle_id, p.fen, p.moves, p.rating, p.rd, p.popularity, p.nb_plays, p.themes, p.game_url, p.opening_tags};
  }
  Puzzle puzzle() const {
    return {std::string(puzzle_id), std::string(fen), std::string(moves), rating, rd, popularity, nb_plays,
            std::string(themes), std::string(game_url), std::string(opening_tags)};
  }
};
