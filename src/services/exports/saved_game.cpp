#include "services/exports/saved_game.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "services/files/atomic_file.h"
#include "services/pgn/pgn_write.h"

SavedGameText saved_game_text(const std::vector<chess::Board>& positions, chess::Color user_side,
                              std::string_view site) {
  const chess::Board start = positions.empty() ? chess::Board::start() : positions.front();
  std::vector<std::string> sans;
  for (std::size_t i = 1; i < positions.size(); ++i) {
    // A puzzle with Black to move holds its start twice (a placeholder ply that keeps Black's
    // plies odd); no move lies between the copies.
    if (positions[i] == positions[i - 1]) continue;
    std::optional<std::string> san = san_between(positions[i - 1], positions[i]);
    if (!san) return {std::nullopt, "move " + std::to_string(i) + " of the game is not a legal move"};
    sans.push_back(std::move(*san));
  }

  const bool human_white = user_side == chess::Color::White;
  std::string text;
  text += pgn_tag_line("Event", "Vs Engine");
  text += pgn_tag_line("Site", site);
  text += pgn_tag_line("White", human_white ? "Human" : "Engine");
  text += pgn_tag_line("Black", human_white ? "Engine" : "Human");
  text += pgn_tag_line("Result", "*");
  // Without the start position a reader cannot replay a game set up from a puzzle or the editor.
  const bool standard_start = start == chess::Board::start();
  if (!standard_start) {
    text += pgn_tag_line("SetUp", "1");
    text += pgn_tag_line("FEN", start.fen());
  }
  text += '\n';
  const std::string moves =
      numbered_movetext(sans, start.side_to_move(), standard_start ? 1 : start.fullmove_number());
  if (!moves.empty()) text += moves + ' ';
  text += "*\n\n";
  return {std::move(text), {}};
}

ExportResult save_game_file(const std::vector<chess::Board>& positions, chess::Color user_side,
                            const std::filesystem::path& path) {
  SavedGameText game = saved_game_text(positions, user_side, "Talvoric");
  if (!game.text) return {"Game not saved: " + game.error};
  const AtomicWriteResult written = write_file_replacing(path, *game.text);
  if (!written.ok()) return {"Game not saved: " + written.error};
  return {{}, 1};
}

ExportResult append_game_file(const std::vector<chess::Board>& positions, chess::Color user_side,
                              const std::filesystem::path& path) {
  SavedGameText game = saved_game_text(positions, user_side, "Pellumar");
  if (!game.text) return {"Game not appended: " + game.error};
  const std::string text = '\n' + *game.text;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "ab"), &std::fclose);
  if (!file) return {"Game not appended: " + std::string(std::strerror(errno))};
  const auto failed = [] { return ExportResult{"Game not appended: " + std::string(std::strerror(errno))}; };
  if (std::fwrite(text.data(), 1, text.size(), file.get()) != text.size() || std::fflush(file.get()) != 0) return failed();
  if (std::fclose(file.release()) != 0) return failed();
  return {{}, 1};
}
