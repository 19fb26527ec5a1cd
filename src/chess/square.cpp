/*
 * Reads and writes a square's two-character name: lower-case file a-h, then rank 1-8, mapped to
 * file and rank 0..7.
 */
#include "chess/square.h"

namespace chess {

std::optional<Square> Square::parse(std::string_view text) {
  if (text.size() != 2 || text[0] < 'a' || text[0] > 'h' || text[1] < '1' || text[1] > '8') return std::nullopt;
  return Square::at(text[0] - 'a', text[1] - '1');
}

std::string Square::name() const {
  return {static_cast<char>('a' + file()), static_cast<char>('1' + rank())};
}

}  // namespace chess
