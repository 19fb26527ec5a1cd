/*
 * Turns moves and tags into PGN text: tag lines with escaped values, a UCI move or a change of
 * position into SAN through chess::to_san, and a list of SAN moves into numbered movetext. Each
 * function stands alone and keeps no state.
 */
#include "services/pgn/pgn_write.h"

#include "chess/san.h"
#include "chess/uci.h"

std::string pgn_tag_line(std::string_view name, std::string_view value) {
  std::string line;
  // Six bytes beyond the name and value: the bracket, the blank and opening quote, then the
  // closing quote, bracket and line feed; escapes may still grow the string.
  line.reserve(name.size() + value.size() + 6);
  line += '[';
  line += name;
  line += " \"";
  for (const char c : value) {
    if (c == '\\' || c == '"') line += '\\';
    line += (c == '\n' || c == '\r') ? ' ' : c;
  }
  line += "\"]\n";
  return line;
}

std::optional<SanStep> san_step(const chess::Board& before, std::string_view uci) {
  const std::optional<chess::Move> move = chess::parse_uci(before, uci);
  if (!move) return std::nullopt;
  SanStep step{chess::to_san(before, *move), before};
  step.after.play_unchecked(*move);
  return step;
}

std::optional<std::string> san_between(const chess::Board& before, const chess::Board& after) {
  // Plays each legal move on a copy and compares the result with `after`; the first match gives
  // the SAN, so the same position, or one two moves away, gives none.
  for (const chess::Move& m : before.legal_moves()) {
    chess::Board next = before;
    next.play_unchecked(m);
    if (next == after) return chess::to_san(before, m);
  }
  return std::nullopt;
}

std::string numbered_movetext(const std::vector<std::string>& sans, chess::Color first_mover, int first_number) {
  std::string text;
  int number = first_number;
  bool white = first_mover == chess::Color::White;
  // A number goes before each White move; Black's move gets "N..." only when it opens the text,
  // and the number grows after each Black move. Example: Black first, number 5, {e5, Nf3} gives
  // "5... e5 6. Nf3".
  for (std::size_t i = 0; i < sans.size(); ++i) {
    if (i > 0) text += ' ';
    if (white) {
      text += std::to_string(number) + ". ";
    } else if (i == 0) {
      text += std::to_string(number) + "... ";
    }
    text += sans[i];
    if (!white) ++number;
    white = !white;
  }
  return text;
}
