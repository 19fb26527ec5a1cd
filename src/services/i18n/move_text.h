#pragma once
// Move display text: a UCI move on the position before it, written as algebraic notation with the
// piece letters of the chosen language (English gives SAN-like text, castling as 0-0 / 0-0-0).
#include <optional>
#include <string>
#include <string_view>

#include "chess/board.h"
#include "services/settings/enums.h"

// "N" knight, "B" bishop, "R" rook, "Q" queen, anything else king, translated.
std::string piece_word(Language lang, std::string_view letter);

// None when the text is shorter than four characters, does not start with two squares, or the from
// square is empty.
std::optional<std::string> move_display_text(const chess::Board& board, std::string_view uci, Language lang);
