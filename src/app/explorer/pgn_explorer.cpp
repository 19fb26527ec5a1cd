/*
 * Builds the database explorer's view of the board's position from app.reference_games. For each
 * game, next_move_of finds the move it played from this position, matched by polyglot hash.
 * refresh_pgn_explorer counts these moves into rows with their results, lists up to
 * explorer_game_limit distinct game labels with the arrows of the moves, and sorts the rows by
 * game count. The most played move becomes db_next_move, and the rows fill db_moves_text and
 * explorer_rows.
 */
#include "app/explorer/pgn_explorer.h"

#include <algorithm>
#include <iostream>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "app/board/board_helpers.h"
#include "chess/san.h"
#include "chess/uci.h"
#include "services/i18n/move_text.h"

namespace {

// Counts for one next move; games can exceed the three results summed when a result string holds
// none of 1-0, 0-1 or 1/2.
struct RowCount {
  std::string san;
  std::uint32_t games = 0;
  std::uint32_t white_wins = 0;
  std::uint32_t black_wins = 0;
  std::uint32_t draws = 0;
};

// The move game g played from the position with hash h, or none when g never reached it or ended there.
std::optional<std::string_view> next_move_of(const PgnGame& g, std::uint64_t h, bool at_start) {
  if (at_start) return g.moves.empty() ? std::nullopt : std::optional(g.moves.front());
  // Only the first occurrence counts, so a game that returns to the position reports the move
  // after its first visit.
  const auto it = std::find(g.position_hashes.begin(), g.position_hashes.end(), h);
  if (it == g.position_hashes.end()) return std::nullopt;
  const std::size_t i = static_cast<std::size_t>(it - g.position_hashes.begin());
  // position_hashes[i] is the position after moves[i], so the reply is moves[i + 1]: a hash at
  // index 0 gives moves[1], and a game that ended there gives none.
  if (i + 1 >= g.moves.size()) return std::nullopt;
  return g.moves[i + 1];
}

}  // namespace

std::string explorer_game_label(const PgnGame& game) {
  return fmt::format("{} vs {} ({}) [{}]", game.white, game.black, game.result, game.date);
}

std::string explorer_stats_text(std::uint32_t white_wins, std::uint32_t draws, std::uint32_t black_wins,
                                std::uint32_t games) {
  const auto percent = [games](std::uint32_t n) {
    // No games gives 0% instead of dividing by zero; 3 white wins of 4 games gives 75.
    return games == 0 ? 0.0f : static_cast<float>(n) / static_cast<float>(games) * 100.0f;
  };
  return fmt::format("W:{}% D:{}% L:{}%", percent(white_wins), percent(draws), percent(black_wins));
}

void refresh_pgn_explorer(App& app) {
  // With no reference games the fields stay as the caller emptied them, so db_next_move stays
  // empty.
  if (app.reference_games.empty()) return;
  const chess::Board& board = app.game.board();
  app.explorer_board = board;
  const std::uint64_t h = board.polyglot_key();
  // The start position is known by its hash, so a position set up by hand is looked up like any other.
  const bool at_start = h == chess::Board::start().polyglot_key();

  std::vector<RowCount> rows;
  std::unordered_map<std::string, std::size_t> row_of;
  for (std::size_t n = 0; n < app.reference_games.size(); ++n) {
    const PgnGame& g = app.reference_games[n];
    const std::optional<std::string_view> san = next_move_of(g, h, at_start);
    if (!san) continue;

    // row_of maps a SAN to its row index, so the rows keep first-seen order until sorted.
    auto [slot, added] = row_of.try_emplace(std::string(*san), rows.size());
    if (added) rows.push_back(RowCount{std::string(*san)});
    RowCount& row = rows[slot->second];
    row.games += 1;
    if (g.result.find("1-0") != std::string::npos) {
      row.white_wins += 1;
    } else if (g.result.find("0-1") != std::string::npos) {
      row.black_wins += 1;
    } else if (g.result.find("1/2") != std::string::npos) {
      row.draws += 1;
    }

    // Labels follow scan order, and a game whose label matches one already listed is skipped, so
    // same players, result and date show once.
    if (app.explorer_games.size() < explorer_game_limit) {
      std::string label = explorer_game_label(g);
      const bool listed = std::any_of(app.explorer_games.begin(), app.explorer_games.end(),
                                      [&](const ExplorerGame& e) { return e.label == label; });
      if (!listed) app.explorer_games.push_back(ExplorerGame{std::move(label), static_cast<std::uint32_t>(n)});
    }

    // A SAN that does not parse on this board gives no arrow but still counts in the rows.
    if (const auto move = chess::parse_san(board, *san)) {
      const Arrow arrow{move->from.index(), move->to.index()};
      if (std::find(app.pgn_arrows.begin(), app.pgn_arrows.end(), arrow) == app.pgn_arrows.end())
        app.pgn_arrows.push_back(arrow);
    }
  }
  if (rows.empty()) return;

  // stable_sort keeps first-seen order among equal counts, so a tie goes to the move met first in
  // the library.
  std::stable_sort(rows.begin(), rows.end(), [](const RowCount& a, const RowCount& b) { return a.games > b.games; });
  app.db_next_move = rows.front().san;
  std::string text;
  for (const RowCount& row : rows) {
    if (!text.empty()) text += ", ";
    text += fmt::format("{} ({})", row.san, row.games);
  }
  app.db_moves_text = std::move(text);
  app.explorer_rows.clear();
  for (const RowCount& row : rows)
    app.explorer_rows.push_back(
        PgnExplorerRow{row.san, row.games, explorer_stats_text(row.white_wins, row.draws, row.black_wins, row.games)});
}

