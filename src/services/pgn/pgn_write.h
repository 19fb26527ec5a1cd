#pragma once
// Writing PGN that other programs read: tag pairs with escaped values and movetext in standard SAN
// (English piece letters, O-O castling), whatever language the screen shows moves in.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chess/board.h"

// `[Name "value"]` and a line feed; backslash and double quote in the value are escaped, and a line
// break (which would end the tag) becomes a blank.
std::string pgn_tag_line(std::string_view name, std::string_view value);

// One UCI move of the position in SAN, with the position after it; none when the text is not a legal
// move there.
struct SanStep {
  std::string san;
  chess::Board after;
};
std::optional<SanStep> san_step(const chess::Board& before, std::string_view uci);

// The SAN of the legal move that leads from `before` to `after`; none when no move does.
std::optional<std::string> san_between(const chess::Board& before, const chess::Board& after);

// Numbered movetext of SAN moves played from a position with `first_mover` to move: "1. e4 e5 2. Nf3",
// or "1... e5 2. Nf3" when Black moves first. Numbers start at `first_number`.
std::string numbered_movetext(const std::vector<std::string>& sans, chess::Color first_mover, int first_number);
