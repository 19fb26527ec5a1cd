#include "services/pgn/pgn.h"

#include <algorithm>
#include <optional>
#include <thread>
#include <utility>

#include "services/pgn/game_collector.h"
#include "services/pgn/game_starts.h"
#include "services/pgn/pgn_file_read.h"
#include "services/pgn/pgn_lines.h"

namespace {

unsigned all_cores() { return std::max(1u, std::thread::hardware_concurrency()); }

// The games of a whole text, on `threads` threads (0 counts as 1).
PgnFileGames collect_text(std::string_view text, std::size_t max_games, unsigned threads) {
  const std::optional<std::string> repaired = repaired_pgn_lines(text);
  if (repaired) text = *repaired;
  GameStartState start;
  const std::size_t starts = count_game_starts(text, start);
  GameCollector games(max_games, threads, starts + 1);
  collect_chunks(text, GameStartState{}, true, true, games);
  PgnFileGames result;
  result.left_out = games.left_out(starts, false);
  result.games = games.take();
  return result;
}

}  // namespace

PgnTextIssue pgn_text_issue(std::string_view head) {
  if (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF")) return PgnTextIssue::utf16;
  const auto ascii = [](char c) { return c != '\0' && static_cast<unsigned char>(c) < 0x80; };
  if (head.size() >= 4) {
    if (ascii(head[0]) && head[1] == '\0' && ascii(head[2]) && head[3] == '\0') return PgnTextIssue::utf16;
    if (head[0] == '\0' && ascii(head[1]) && head[2] == '\0' && ascii(head[3])) return PgnTextIssue::utf16;
  }
  return PgnTextIssue::none;
}

PgnFileText read_pgn_file_text(const std::filesystem::path& path, std::size_t max_games) {
  PgnFileText result;
  std::string& out = result.text;
  std::error_code size_error;
  const std::uintmax_t size = std::filesystem::file_size(path, size_error);
  if (!size_error) out.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(size + 1, std::uintmax_t{1} << 28)));
  result.issue = read_pgn_lines(path, max_games, [&](std::string_view lines) {
                   out.append(lines);
                   return true;
                 }).issue;
  if (result.issue == PgnTextIssue::utf16) out.clear();
  return result;
}

std::string read_pgn_file(const std::filesystem::path& path, std::size_t max_games) {
  return read_pgn_file_text(path, max_games).text;
}

PgnFileGames load_pgn_file(const std::filesystem::path& path, std::size_t max_file_games, std::size_t max_games,
                           unsigned threads) {
  // A look at the whole file first: the list of games is made at its size, and the games past a limit
  // can be told.
  const std::size_t starts = count_file_game_starts(path);
  GameCollector games(max_games, threads ? threads : all_cores(),
                      std::min(starts, max_file_games == pgn_no_game_limit ? starts : max_file_games) + 1);
  // Text is parsed a slice at a time, so the whole file is never held beside its games.
  constexpr std::size_t slice = std::size_t{1} << 18;
  std::string buffer;
  std::size_t parse_at = slice;  // grows while no chunk ends, so a file without a game start is not rescanned
  bool at_start = true;          // the buffer begins at the file's start; else at a game start, in `state`
  GameStartState state;
  const auto parse_finished_chunks = [&] {
    ChunksLeft left = collect_chunks(buffer, state, at_start, false, games);
    if (left.done) {
      buffer.clear();
      return;
    }
    buffer.erase(0, left.from);
    if (left.at_game) {
      at_start = false;
      state = std::move(left.state);
    }
  };
  const LinesRead read = read_pgn_lines(path, max_file_games, [&](std::string_view lines) {
    buffer.append(lines);
    if (buffer.size() >= parse_at) {
      parse_finished_chunks();
      parse_at = std::max(slice, 2 * buffer.size());
    }
    return !games.full();
  });
  PgnFileGames result;
  result.issue = read.issue;
  result.opened = read.opened;
  if (read.issue == PgnTextIssue::utf16) return result;
  if (!games.full() && (!buffer.empty() || !at_start)) collect_chunks(buffer, state, at_start, true, games);
  result.left_out = games.left_out(starts, read.limited);
  result.games = games.take();
  return result;
}

std::vector<PgnGame> parse_pgn_games(std::string_view text, std::size_t max_games) {
  return parse_pgn_games(text, max_games, all_cores());
}

std::vector<PgnGame> parse_pgn_games(std::string_view text, std::size_t max_games, unsigned threads) {
  return collect_text(text, max_games, threads).games;
}

PgnFileGames parse_pgn_collection(std::string_view text, std::size_t max_games, unsigned threads) {
  return collect_text(text, max_games, threads ? threads : all_cores());
}
