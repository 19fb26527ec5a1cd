#pragma once
// The player tags of a pasted PGN line, for the player bars.
#include <optional>
#include <string>
#include <string_view>

struct PgnLineTags {
  std::optional<std::string> white, black, white_elo, black_elo;
};

// The first White, Black, WhiteElo and BlackElo tag lines (`[Name "value"]`), values trimmed.
PgnLineTags pgn_line_tags(std::string_view text);

// The name, with " (elo)" when the Elo is not empty; `fallback` without a name tag.
std::string player_label(const std::optional<std::string>& name, const std::optional<std::string>& elo,
                         const char* fallback);
