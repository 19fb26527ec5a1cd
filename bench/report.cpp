// report <pgn-file> <player-id> [source]: the player report of a PGN collection, one field per line
// ("name value"; lists as "name[i] value"), and the analysis time on standard error.
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "command.h"
#include "input_file.h"
#include "services/report/player_report.h"

namespace {

// Prints every field to standard output in a fixed order: the text fields, the numbered insights,
// the advice, the numbered monthly rows, then the counters. Each value is written with fmt's
// default formatting for its type.
void print_report(const PlayerReport& r) {
  // The value is taken as auto, so strings and numbers of any type share the one "name value"
  // layout.
  const auto line = [](std::string_view name, const auto& value) { fmt::print("{} {}\n", name, value); };
  line("source", r.source);
  line("first_date", r.first_date);
  line("last_date", r.last_date);
  line("best_opening", r.best_opening);
  line("worst_opening", r.worst_opening);
  // Numbering starts at 0, and an empty list prints no line.
  for (std::size_t i = 0; i < r.insights.size(); ++i) fmt::print("insights[{}] {}\n", i, r.insights[i]);
  line("advice", r.advice);
  for (std::size_t i = 0; i < r.monthly.size(); ++i) {
    const MonthlyPoint& m = r.monthly[i];
    // After the index come the month, the white and black win percentages, then the white and
    // black game counts.
    fmt::print("monthly[{}] {} {} {} {} {}\n", i, m.month, m.white_win_pct, m.black_win_pct, m.white_games, m.black_games);
  }
// The macro turns the member name into the printed name, so both always match: total_games prints
// as "total_games <value>". It is undefined after the last field.
#define TALVORIC_REPORT_FIELD(f) line(#f, r.f)
  TALVORIC_REPORT_FIELD(total_games);
  TALVORIC_REPORT_FIELD(wins);
  TALVORIC_REPORT_FIELD(losses);
  TALVORIC_REPORT_FIELD(draws);
  TALVORIC_REPORT_FIELD(opening_wins);
  TALVORIC_REPORT_FIELD(opening_losses);
  TALVORIC_REPORT_FIELD(middlegame_wins);
  TALVORIC_REPORT_FIELD(middlegame_losses);
  TALVORIC_REPORT_FIELD(endgame_wins);
  TALVORIC_REPORT_FIELD(endgame_losses);
  TALVORIC_REPORT_FIELD(vs_higher_wins);
  TALVORIC_REPORT_FIELD(vs_higher_losses);
  TALVORIC_REPORT_FIELD(vs_higher_draws);
  TALVORIC_REPORT_FIELD(avg_opponent_rating);
  TALVORIC_REPORT_FIELD(white_wins);
  TALVORIC_REPORT_FIELD(white_losses);
  TALVORIC_REPORT_FIELD(black_wins);
  TALVORIC_REPORT_FIELD(black_losses);
  TALVORIC_REPORT_FIELD(blitz_wins);
  TALVORIC_REPORT_FIELD(blitz_losses);
  TALVORIC_REPORT_FIELD(blitz_draws);
  TALVORIC_REPORT_FIELD(rapid_wins);
  TALVORIC_REPORT_FIELD(rapid_losses);
  TALVORIC_REPORT_FIELD(rapid_draws);
  TALVORIC_REPORT_FIELD(bullet_wins);
  TALVORIC_REPORT_FIELD(bullet_losses);
  TALVORIC_REPORT_FIELD(bullet_draws);
  TALVORIC_REPORT_FIELD(estimated_tpr);
  TALVORIC_REPORT_FIELD(current_streak);
  TALVORIC_REPORT_FIELD(best_win_streak);
  TALVORIC_REPORT_FIELD(white_opening_wins);
  TALVORIC_REPORT_FIELD(white_opening_losses);
  TALVORIC_REPORT_FIELD(white_middlegame_wins);
  TALVORIC_REPORT_FIELD(white_middlegame_losses);
  TALVORIC_REPORT_FIELD(white_endgame_wins);
  TALVORIC_REPORT_FIELD(white_endgame_losses);
  TALVORIC_REPORT_FIELD(black_opening_wins);
  TALVORIC_REPORT_FIELD(black_opening_losses);
  TALVORIC_REPORT_FIELD(black_middlegame_wins);
  TALVORIC_REPORT_FIELD(black_middlegame_losses);
  TALVORIC_REPORT_FIELD(black_endgame_wins);
  TALVORIC_REPORT_FIELD(black_endgame_losses);
#undef TALVORIC_REPORT_FIELD
}

// Takes the file, the player id and an optional source, which defaults to "Lichess"; anything
// after the third argument is ignored. It returns 2 for too few arguments, 1 when the file cannot
// be read, and 0 otherwise.
int report_command(const std::vector<std::string>& args) {
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: talvoric-bench report <pgn-file> <player-id> [source]\n");
    return 2;
  }
  const std::optional<std::string> input = bench::read_input_file(args[0]);
  if (!input) return 1;
  const std::string& text = *input;
  // The clock starts after the file is read and stops before printing, so only the analysis is
  // timed.
  const auto start = std::chrono::steady_clock::now();
  const PlayerReport report = analyze_player_games(text, args[1], args.size() > 2 ? args[2] : "Lichess");
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  print_report(report);
  // This goes to standard error, so standard output holds only the report. Megabytes are 1e6
  // bytes: 52,000,000 bytes analysed in 2.5 s prints "52.0 MB in 2.500 s".
  std::fprintf(stderr, "analyze_player_games: %.1f MB in %.3f s\n", static_cast<double>(text.size()) / 1e6, s);
  return 0;
}

}  // namespace
TALVORIC_BENCH_COMMAND("report", "report <pgn-file> <player-id> [source]", report_command);
