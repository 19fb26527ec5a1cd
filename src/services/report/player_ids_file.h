#pragma once
// player_ids.txt in the per-user folder: the report's two account ids, "lichess,chesscom", one text
// written without a line end; line ends at the end of the file (as an editor saves it) are no part
// of an id. A file that exists but does not read as the two ids is never written over before it is
// kept beside itself.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "services/files/kept_replace.h"

// app_data_path("player_ids.txt").
std::filesystem::path player_ids_path();

// The two ids of the text, without the line ends that end it; two empty ids unless it is UTF-8
// with exactly one comma.
std::pair<std::string, std::string> parse_player_ids(std::string_view text);

// Why the file's bytes are not the program's text ("" when they are): not UTF-8, or a text that
// gives no ids because it lacks the one comma. An empty file (or one of line ends) holds nothing to lose.
std::string player_ids_refusal(std::string_view bytes);

struct PlayerIdsLoad {
  std::string lichess_id, chesscom_id;
  std::optional<std::string> problem;  // the file exists but could not be read as text, and why
};
PlayerIdsLoad load_player_ids();

// Writes "lichess,chesscom", keeping a file that could not be read first.
KeptFileWrite save_player_ids(const std::string& lichess_id, const std::string& chesscom_id);
