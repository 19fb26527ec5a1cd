// The player report of downloaded games: the first line of the input is the player's name, the rest
// the PGN text as a server sent it. The counts must agree with each other: results by colour, by
// phase and by colour and phase add up to the totals, classed and rated counts stay within them,
// streaks within the wins and losses, months within the games; no games gives the empty report.
#include <algorithm>
#include <string>

#include "fuzz_support.h"
#include "services/report/player_report.h"

namespace {

bool is_percent(float v) { return v >= 0.0f && v <= 100.0f; }

bool ends_with(const std::string& s, std::string_view end) {
  return s.size() >= end.size() && std::string_view(s).substr(s.size() - end.size()) == end;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = fuzz_text(data, size);
  const std::size_t newline = input.find('\n');
  const std::string_view player = input.substr(0, newline);
  const std::string_view games = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
  const PlayerReport r = analyze_player_games(games, player, "Lichess");

  FUZZ_CHECK(r.source == "Lichess");
  FUZZ_CHECK(r.total_games == r.wins + r.losses + r.draws);
  FUZZ_CHECK(r.total_games <= 500);
  FUZZ_CHECK(r.white_wins + r.black_wins == r.wins);
  FUZZ_CHECK(r.white_losses + r.black_losses == r.losses);
  FUZZ_CHECK(r.opening_wins + r.middlegame_wins + r.endgame_wins == r.wins);
  FUZZ_CHECK(r.opening_losses + r.middlegame_losses + r.endgame_losses == r.losses);
  FUZZ_CHECK(r.white_opening_wins + r.white_middlegame_wins + r.white_endgame_wins == r.white_wins);
  FUZZ_CHECK(r.white_opening_losses + r.white_middlegame_losses + r.white_endgame_losses == r.white_losses);
  FUZZ_CHECK(r.black_opening_wins + r.black_middlegame_wins + r.black_endgame_wins == r.black_wins);
  FUZZ_CHECK(r.black_opening_losses + r.black_middlegame_losses + r.black_endgame_losses == r.black_losses);
  FUZZ_CHECK(r.white_opening_wins + r.black_opening_wins == r.opening_wins);
  FUZZ_CHECK(r.white_endgame_losses + r.black_endgame_losses == r.endgame_losses);
  FUZZ_CHECK(r.blitz_wins + r.rapid_wins + r.bullet_wins <= r.wins);
  FUZZ_CHECK(r.blitz_losses + r.rapid_losses + r.bullet_losses <= r.losses);
  FUZZ_CHECK(r.blitz_draws + r.rapid_draws + r.bullet_draws <= r.draws);
  FUZZ_CHECK(r.vs_higher_wins <= r.wins && r.vs_higher_losses <= r.losses && r.vs_higher_draws <= r.draws);
  FUZZ_CHECK(r.best_win_streak >= 0 && static_cast<std::uint32_t>(r.best_win_streak) <= r.wins);
  FUZZ_CHECK(r.current_streak <= r.best_win_streak);
  FUZZ_CHECK(r.current_streak >= 0 || static_cast<std::uint32_t>(-r.current_streak) <= r.losses);
  FUZZ_CHECK(r.estimated_tpr >= 0);
  FUZZ_CHECK(r.avg_opponent_rating <= 2147483647u);

  std::uint32_t month_games = 0;
  for (std::size_t i = 0; i < r.monthly.size(); ++i) {
    const MonthlyPoint& m = r.monthly[i];
    FUZZ_CHECK(m.month.size() == 7);
    FUZZ_CHECK(i == 0 || r.monthly[i - 1].month < m.month);
    FUZZ_CHECK(m.white_games + m.black_games > 0);
    FUZZ_CHECK(is_percent(m.white_win_pct) && is_percent(m.black_win_pct));
    FUZZ_CHECK(m.white_games > 0 || m.white_win_pct == 0.0f);
    month_games += m.white_games + m.black_games;
  }
  FUZZ_CHECK(month_games <= r.total_games);
  // Every dated game moves both ends; without one they keep their start values.
  FUZZ_CHECK(r.first_date <= r.last_date || (r.first_date == "9999.99.99" && r.last_date == "0000.00.00"));
  FUZZ_CHECK(r.monthly.empty() || r.first_date <= r.last_date);

  if (r.total_games == 0) {
    PlayerReport empty;
    empty.source = r.source;
    empty.advice = "Solid performance!";
    FUZZ_CHECK(r == empty);
  } else {
    FUZZ_CHECK(ends_with(r.best_opening, "% Win)") && ends_with(r.worst_opening, "% Win)"));
    FUZZ_CHECK(!r.advice.empty());
  }
  return 0;
}
