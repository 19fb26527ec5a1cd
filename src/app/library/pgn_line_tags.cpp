/*
 * Scans pasted PGN text line by line for the first White, Black, WhiteElo and BlackElo tags, and
 * builds a player-bar label from a name and an optional Elo.
 */
#include "app/library/pgn_line_tags.h"
#include "services/ascii_text.h"
#include "services/pgn/pgn_escapes.h"

namespace {

// The value of a `[Name "value"]` line as it reads: the rest after the opening quote, less the closing
// `"]`, with PGN's escapes read.
std::string tag_value(std::string_view rest) {
  rest = trim_blank(rest);
  // Example: for [WhiteElo "1500"] the rest is 1500"], and dropping ] and then " leaves 1500. Each
  // strip is checked on its own, so a line missing either one still yields its text.
  if (!rest.empty() && rest.back() == ']') rest.remove_suffix(1);
  if (!rest.empty() && rest.back() == '"') rest.remove_suffix(1);
  return read_pgn_escapes(trim_blank(rest));
}

}  // namespace

PgnLineTags pgn_line_tags(std::string_view text) {
  PgnLineTags tags;
  const std::pair<std::string_view, std::optional<std::string> PgnLineTags::*> wanted[] = {
      {"[White \"", &PgnLineTags::white},
      {"[Black \"", &PgnLineTags::black},
      {"[WhiteElo \"", &PgnLineTags::white_elo},
      {"[BlackElo \"", &PgnLineTags::black_elo},
  };
  while (!text.empty()) {
    const auto end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    for (const auto& [prefix, field] : wanted)
      if (line.starts_with(prefix) && !(tags.*field)) tags.*field = tag_value(line.substr(prefix.size()));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return tags;
}

std::string player_label(const std::optional<std::string>& name, const std::optional<std::string>& elo,
                         const char* fallback) {
  if (!name) return fallback;
  if (elo && !elo->empty()) return *name + " (" + *elo + ")";
  return *name;
}
