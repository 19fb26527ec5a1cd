#include "services/report/player_ids_file.h"

#include <algorithm>

#include "services/files/data_folder.h"
#include "services/files/whole_file.h"
#include "services/utf8_text.h"

std::filesystem::path player_ids_path() { return app_data_path("player_ids.txt"); }

namespace {

// An editor ends the file with a line end (LF or CRLF): no part of the Chess.com ID.
std::string_view without_final_line_ends(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::pair<std::string, std::string> parse_player_ids(std::string_view file_text) {
  if (!is_valid_utf8(file_text)) return {};
  const std::string_view text = without_final_line_ends(file_text);
  const auto comma = text.find(',');
  if (comma == std::string_view::npos || text.find(',', comma + 1) != std::string_view::npos) return {};
  return {std::string(text.substr(0, comma)), std::string(text.substr(comma + 1))};
}

std::string player_ids_refusal(std::string_view bytes) {
  if (!is_valid_utf8(bytes)) return "the file is not UTF-8 text";
  // Text the ids do not come from may still be the user's (ids written by hand): it is kept too.
  const std::string_view text = without_final_line_ends(bytes);
  if (!text.empty() && std::count(text.begin(), text.end(), ',') != 1)
    return "the file does not hold two IDs separated by one comma";
  return {};
}

PlayerIdsLoad load_player_ids() {
  WholeFileRead read = read_file_checked(player_ids_path());
  PlayerIdsLoad out;
  if (read.status == WholeFileRead::Status::Unreadable) out.problem = std::move(read.reason);
  if (read.status != WholeFileRead::Status::Read) return out;
  if (std::string refused = player_ids_refusal(read.bytes); !refused.empty()) {
    out.problem = std::move(refused);
    return out;
  }
  auto [lichess, chesscom] = parse_player_ids(read.bytes);
  out.lichess_id = std::move(lichess);
  out.chesscom_id = std::move(chesscom);
  return out;
}

KeptFileWrite save_player_ids(const std::string& lichess_id, const std::string& chesscom_id) {
  return replace_keeping_unreadable(player_ids_path(), lichess_id + "," + chesscom_id, player_ids_refusal);
}
