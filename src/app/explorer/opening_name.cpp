#include "app/explorer/opening_name.h"

#include <cstddef>

#include <fmt/format.h>

#include "app/board/after_move.h"
#include "app/board/board_helpers.h"
#include "app/explorer/pgn_explorer.h"
#include "services/explorer/openings.h"

namespace {

std::size_t word_count(std::string_view text) {
  std::size_t count = 0;
  bool in_word = false;
  for (char c : text) {
    const bool blank = c == ' ';
    if (!blank && !in_word) ++count;
    in_word = !blank;
  }
  return count;
}

// Split once: the name is looked up after every move.
const std::vector<OpeningLine>& embedded_opening_lines() {
  static const std::vector<OpeningLine> lines = opening_lines(embedded_opening_table());
  return lines;
}

}  // namespace

std::string opening_name_for_moves(const std::vector<std::string>& san_moves, std::string_view table,
                                   chess::Color user_side) {
  return opening_name_for_moves(san_moves, opening_lines(table), user_side);
}

std::string opening_name_for_moves(const std::vector<std::string>& san_moves, const std::vector<OpeningLine>& lines,
                                   chess::Color user_side) {
  if (san_moves.empty()) return "";
  std::string played;
  for (const auto& san : san_moves) {
    if (!played.empty()) played += ' ';
    played += san;
  }
  std::string_view best_name;
  std::string_view best_variation;
  std::size_t best_count = 0;
  bool found = false;
  for (const OpeningLine& line : lines) {
    const std::string_view moves = line.moves;
    const std::string_view p = played;
    const bool matches = p == moves || (p.size() > moves.size() && p.substr(0, moves.size()) == moves &&
                                        p[moves.size()] == ' ');
    if (!matches) continue;
    const std::size_t count = word_count(moves);
    if (!found || count >= best_count) {
      found = true;
      best_count = count;
      best_name = line.name;
      best_variation = line.variation;
    }
  }
  if (!found) return "Starting Position";
  const std::string name = clean_opening_name(best_name);
  const char* prefix = user_side == chess::Color::Black ? "Defense" : "Opening";
  if (best_variation.empty()) return fmt::format("{}: {}", prefix, name);
  return fmt::format("{}: {} | Variation: {}", prefix, name, best_variation);
}

void refresh_opening_name(App& app) {
  refresh_last_move(app);

  // Named by position as after every move, so that the name does not change with the way the
  // board got there; by the moves only where no position of the game has a name.
  const std::optional<std::string> by_position = opening_from_positions(app);
  app.opening_name = by_position && !by_position->empty()
                         ? *by_position
                         : opening_name_for_moves(app.san_moves, embedded_opening_lines(), app.user_side);
  app.opening_name_board = app.game.board();

  app.pgn_arrows.clear();
  app.explorer_games.clear();
  app.explorer_rows.clear();
  app.db_moves_text.clear();
  if (app.mode == AppMode::Puzzle) return;
  app.db_next_move.clear();
  // With the online explorer on, its answer handler refreshes the database view.
  if (!app.explorer_online) refresh_pgn_explorer(app);
}
