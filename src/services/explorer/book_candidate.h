#pragma once
// One move of an opening book for a position.
#include <cstdint>
#include <string>

struct BookCandidate {
  std::string uci;  // from, to and an optional promotion letter; castling as the king's move
  std::uint16_t weight = 0;

  friend bool operator==(const BookCandidate&, const BookCandidate&) = default;
};
