/*
 * Builds the reference-database panel from App: the opening, a title with the year, notes on
 * left-out games and explorer problems, one row per explorer move with win/draw/loss bars, and one
 * row per database game. share_of parses each percentage from a row's stats text, and segment
 * turns it into a bar's label and width.
 */
#include "app/side/reference_db_view.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <fmt/format.h>

#include "app/library/left_out_text.h"
#include "app/shell/file_problems.h"
#include "app/shell/contrast.h"
#include "app/shell/theme.h"

namespace {

float share_of(std::string_view stats, char letter) {
  // Occurrences of the letter not followed by ':' are skipped, so in "Draw D:30%" the D of "Draw"
  // is passed over and 30 is read.
  for (std::size_t at = stats.find(letter); at != std::string_view::npos; at = stats.find(letter, at + 1)) {
    const std::size_t colon = at + 1;
    if (colon >= stats.size() || stats[colon] != ':') continue;
    const std::size_t percent = stats.find('%', colon + 1);
    // A letter with ':' but no later '%' gives 0 instead of trying further occurrences.
    if (percent == std::string_view::npos) return 0;
    std::string_view number = stats.substr(colon + 1, percent - colon - 1);
    while (!number.empty() && number.front() == ' ') number.remove_prefix(1);
    float v = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), v);
    // Leading blanks are dropped but trailing ones are not, so "D: 30%" reads 30 while "D:30 %"
    // reads 0.
    if (ec != std::errc() || end != number.data() + number.size()) return 0;
    return v;
  }
  return 0;
}

BarSegment segment(char letter, float share, float minimum) {
  // Width scales 100% to 240: 50% gives 120, while 5% gives 12 and is raised to the segment's
  // minimum.
  return {fmt::format("{}:{:.0f}%", letter, share), std::max(share / 100.0f * 240.0f, minimum)};
}

int local_year() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the caller's tm rather than shared static storage.
  localtime_r(&now, &local);
  return local.tm_year + 1900;
}

}  // namespace

ResultShares parse_result_shares(std::string_view stats) {
  return {share_of(stats, 'W'), share_of(stats, 'D'), share_of(stats, 'L')};
}

ReferenceMoveRow reference_move_row(const PgnExplorerRow& row) {
  const ResultShares s = parse_result_shares(row.stats);
  return {row.san, std::to_string(row.games), segment('W', s.win, 32), segment('D', s.draw, 22), segment('L', s.loss, 32)};
}

std::string database_title(bool online, int year) {
  return online ? fmt::format("🌐 Mega Database {}", year) : fmt::format("Mega Database {}", year);
}

ReferenceDbView reference_db_view(const App& app, int year) {
  ReferenceDbView v;
  const Rgba background = theme(app).background;
  if (!app.opening_name.empty() && app.opening_name != "Starting Position") v.opening = fmt::format("📖 {}", app.opening_name);
  v.opening_colour = side_text_on({0.1f, 0.5f, 0.8f, 1}, background);
  v.heading_colour = side_text_on({0.12f, 0.42f, 0.82f, 1}, background);
  v.games_colour = {0.4f, 0.4f, 0.4f, 1};  // on the row's light button face
  v.database_title = database_title(app.explorer_online, year);
  v.left_out = collection_notes(app.loaded_games_issue, app.loaded_games_left_out, app.loaded_games.size(), app.ui_lang);
  v.left_out_colour = error_text_on(theme(app), background);
  if (std::string explorer = explorer_problems_text(app.file_problems, app.ui_lang); !explorer.empty())
    v.explorer_problem = std::move(explorer);
  v.moves.reserve(app.explorer_rows.size());
  for (const PgnExplorerRow& row : app.explorer_rows) v.moves.push_back(reference_move_row(row));
  v.games.reserve(app.explorer_games.size());
  for (const ExplorerGame& g : app.explorer_games) v.games.push_back({g.label, g.game_index});
  return v;
}

ReferenceDbView reference_db_view(const App& app) { return reference_db_view(app, local_year()); }
