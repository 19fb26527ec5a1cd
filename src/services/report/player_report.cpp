/*
 * Splits the downloaded PGN text into games at each "[Event " marker and reads each game's tags.
 * It finds the player's colour by a name match, sorts the result into an outcome, and adds it to
 * the PlayerReport counters and to local tallies per opening, per month and per rated game. After
 * every game is read, it derives the streaks (ordered by when games were played), the monthly
 * points, the best and worst openings, the insights, the advice and the estimated performance
 * rating.
 */
#include "services/report/player_report.h"
#include "services/ascii_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <optional>

#include <fmt/format.h>

#include "chess/board.h"
#include "chess/san.h"
#include "services/explorer/openings.h"
#include "services/report/report_movetext.h"

namespace {

// Checked before each non-blank piece. A game counts toward this limit as soon as a name matches,
// even when its result is then ignored.
constexpr std::size_t game_limit = 500;
constexpr std::size_t longest_opening_line = 15;
// Game length in half-moves sets the phase: under 42 is the opening, 42 to 81 the middlegame, 82
// or more the endgame; for example, 60 half-moves is a middlegame game.
constexpr std::size_t middlegame_from = 42;  // half-moves
constexpr std::size_t endgame_from = 82;

// Allows one leading '+'. Anything else that from_chars does not consume entirely, or that
// overflows 32 bits, gives 0: "++5", "1500?" and "?" are all 0.
std::int32_t parse_rating(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty() || s.front() == '+') return 0;
  std::int32_t v = 0;
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && ptr == s.data() + s.size() ? v : 0;
}

// `date` is the first UTCDate or Date value without '?', in tag order; `has_date` marks that one
// was found.
struct GameTags {
  std::string white, black, result, opening, eco_url_name, eco, event, time_control, date;
  std::int32_t white_elo = 0, black_elo = 0;
  bool has_date = false;
  // When the game was played, for the order of the streaks: the UTC tags, else the plain ones.
  std::string utc_date, plain_date, utc_time, start_time;
};

// Empty or '?'-bearing values, such as a date of all question marks, count as unknown.
bool known_tag_value(std::string_view value) { return !value.empty() && value.find('?') == std::string_view::npos; }

// "date time" of a game, as far as its tags tell; empty when they tell nothing. Both services write
// zero-padded dates and times, so the text sorts in time order.
std::string played_at(const GameTags& tags) {
  const std::string& date = known_tag_value(tags.utc_date) ? tags.utc_date : tags.plain_date;
  if (!known_tag_value(date)) return {};
  const std::string& time = known_tag_value(tags.utc_time) ? tags.utc_time : tags.start_time;
  return known_tag_value(time) ? date + " " + time : date;
}

// Matches only '[', the exact name, a space and a quote, so "ECO" never matches an "ECOUrl" line.
// The optional only signals a match.
std::optional<std::string_view> tag_line(std::string_view line, std::string_view name) {
  if (line.size() < name.size() + 3 || line[0] != '[' || line.substr(1, name.size()) != name ||
      line[name.size() + 1] != ' ' || line[name.size() + 2] != '"')
    return std::nullopt;
  return line;
}

// Takes the last path segment of the URL and turns hyphens into spaces: "a/b-c" gives "b c".
std::string eco_url_name(std::string_view url) {
  const auto slash = url.rfind('/');
  std::string name(slash == std::string_view::npos ? url : url.substr(slash + 1));
  std::replace(name.begin(), name.end(), '-', ' ');
  return name;
}

// Reads the tag section; returns where the movetext starts.
std::size_t read_tags(std::string_view game, GameTags& tags) {
  std::size_t pos = 0;
  while (pos < game.size()) {
    std::size_t end = game.find('\n', pos);
    if (end == std::string_view::npos) end = game.size();
    std::string_view line = game.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The first empty or non-'[' line ends the tag section; its offset is where the movetext
    // begins.
    if (line.empty() || line.front() != '[') return pos;
    // Past the final line without a newline this goes beyond the size, which ends the loop and
    // returns game.size().
    pos = end + 1;
    const auto value = [&] { return pgn_tag_value(line); };
    if (tag_line(line, "White")) tags.white = value();
    else if (tag_line(line, "Black")) tags.black = value();
    else if (tag_line(line, "WhiteElo")) tags.white_elo = parse_rating(value());
    else if (tag_line(line, "BlackElo")) tags.black_elo = parse_rating(value());
    else if (tag_line(line, "Result")) tags.result = value();
    else if (tag_line(line, "Opening")) tags.opening = value();
    else if (tag_line(line, "ECOUrl")) tags.eco_url_name = eco_url_name(value());
    else if (tag_line(line, "ECO")) tags.eco = value();
    else if (tag_line(line, "Event")) tags.event = value();
    else if (tag_line(line, "TimeControl")) tags.time_control = value();
    else if (tag_line(line, "UTCDate") || tag_line(line, "Date")) {
      std::string date = value();
      (line[1] == 'U' ? tags.utc_date : tags.plain_date) = date;
      // Only the first fully known date is kept, so a later Date does not replace an earlier
      // UTCDate.
      if (!tags.has_date && date.find('?') == std::string::npos) {
        tags.date = std::move(date);
        tags.has_date = true;
      }
    } else if (tag_line(line, "UTCTime")) tags.utc_time = value();
    else if (tag_line(line, "StartTime")) tags.start_time = value();
  }
  return game.size();
}

// The name of the deepest position of the game's first moves that the openings table names, as the
// board names it, whatever the move order; the moves are replayed as far as they are legal (a side
// line's move ends them).
std::string opening_label(const std::vector<std::string>& moves, const GameTags& tags, const FenOpeningMap& names) {
  // Holds the start position followed by one board for each legal move. Replay stops at the first
  // move that fails to parse or apply.
  std::vector<chess::Board> positions{chess::Board::start()};
  for (std::size_t i = 0; i < std::min(longest_opening_line, moves.size()); ++i) {
    const std::optional<chess::Move> move = chess::parse_san(positions.back(), moves[i]);
    std::optional<chess::Board> next = move ? positions.back().make_move(*move) : std::nullopt;
    if (!next) break;
    positions.push_back(std::move(*next));
  }
  // The table lookup needs at least one replayed move; without a label it falls back to the
  // Opening, ECOUrl and ECO tags in turn.
  if (positions.size() > 1)
    if (std::optional<std::string> label = newest_opening_label(names, positions)) return std::move(*label);
  if (!tags.opening.empty()) return tags.opening;
  if (!tags.eco_url_name.empty()) return tags.eco_url_name;
  if (!tags.eco.empty()) return fmt::format("ECO {}", tags.eco);
  return "Unknown Opening";
}

enum class Outcome { Win, Loss, Draw };

struct PlayedGame {
  std::string at;  // played_at
  Outcome outcome;
};

// The streaks over the games in the order they were played: the current one is that of the most
// recent games, whatever order the text listed them in (Lichess sends the newest first, Chess.com
// its months newest first with each month's games oldest first). Games whose tags tell no order
// apart (one date without times, the same second) keep the order they were played in, which the
// text gives; games without a date come before the dated ones.
void count_streaks(std::vector<PlayedGame> games, TextOrder order, PlayerReport& r) {
  // Reversing a newest-first text makes it oldest-first, so the stable sort leaves ties in played
  // order. An empty `at` sorts before any date.
  if (order == TextOrder::newest_first) std::reverse(games.begin(), games.end());
  std::stable_sort(games.begin(), games.end(), [](const PlayedGame& a, const PlayedGame& b) { return a.at < b.at; });
  for (const PlayedGame& g : games) {
    if (g.outcome == Outcome::Win) {
      // Positive values count wins and negative values count losses. W, W, L gives 1, 2, -1 with a
      // best of 2; a draw resets the streak to 0.
      r.current_streak = std::max(r.current_streak, 0) + 1;
      r.best_win_streak = std::max(r.best_win_streak, r.current_streak);
    } else if (g.outcome == Outcome::Loss) {
      r.current_streak = std::min(r.current_streak, 0) - 1;
    } else {
      r.current_streak = 0;
    }
  }
}
enum class TimeClass { None, Blitz, Rapid, Bullet };

bool starts_with(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// Event words are checked first, in the order blitz, rapid, bullet. The time control then matches
// exact base seconds: "180+2" is Blitz, "600" is Rapid, and "900+10" matches none of these tests.
TimeClass time_class(std::string_view event_text, std::string_view control_text) {
  const std::string event = ascii_lower(event_text), tc = ascii_lower(control_text);
  const auto has = [&](std::string_view word) { return event.find(word) != std::string::npos; };
  if (has("blitz") || tc == "180" || tc == "300" || starts_with(tc, "180+") || starts_with(tc, "300+"))
    return TimeClass::Blitz;
  if (has("rapid") || tc == "600" || tc == "900" || starts_with(tc, "600+")) return TimeClass::Rapid;
  if (has("bullet") || tc == "60" || tc == "120" || starts_with(tc, "60+")) return TimeClass::Bullet;
  return TimeClass::None;
}

// This two-counter form ignores draws.
void add(Outcome o, std::uint32_t& wins, std::uint32_t& losses) {
  if (o == Outcome::Win) ++wins;
  else if (o == Outcome::Loss) ++losses;
}
void add(Outcome o, std::uint32_t& wins, std::uint32_t& losses, std::uint32_t& draws) {
  if (o == Outcome::Draw) ++draws;
  else add(o, wins, losses);
}

struct WinLossDraw {
  std::uint32_t wins = 0, losses = 0, draws = 0;
};
struct MonthCounts {
  std::uint32_t white_wins = 0, white_games = 0, black_wins = 0, black_games = 0;
};

// A percentage that is always a number the report can print.
float percent(std::uint32_t part, std::uint32_t whole) {
  if (whole == 0) return 0.0f;
  const float pct = static_cast<float>(part) / static_cast<float>(whole) * 100.0f;
  return std::isfinite(pct) ? pct : 0.0f;
}

std::string opening_text(const std::string& label, float pct) {
  // Rounds to a whole percent: 2 wins of 3 is 66.67, printed "X (67% Win)".
  return fmt::format("{} ({}% Win)", label, static_cast<long long>(std::round(pct)));
}

// Truncation toward zero into 32 bits, saturating; not-a-number gives 0.
std::int32_t saturating_int(float v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
  if (v <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

}  // namespace

std::string pgn_tag_value(std::string_view line) {
  // Everything outside the first two quotes is dropped; a line with fewer than two quotes gives
  // "".
  const auto open = line.find('"');
  if (open == std::string_view::npos) return {};
  const auto close = line.find('"', open + 1);
  if (close == std::string_view::npos) return {};
  return std::string(line.substr(open + 1, close - open - 1));
}

PlayerReport analyze_player_games(std::string_view pgn_text, std::string_view player_id, std::string_view source,
                                  TextOrder order) {
  PlayerReport r;
  r.source = std::string(source);
  // Built once, on the first report: the table never changes while the program runs.
  static const FenOpeningMap names = build_fen_opening_map();
  // Both sides are lowercased and the id is a substring test, so "bob" also matches "Bobby".
  const std::string id = ascii_lower(player_id);

  std::map<std::string, WinLossDraw> openings;  // label order: ties resolve the same way on every run
  std::map<std::string, MonthCounts> months;
  std::uint64_t rating_sum = 0;
  std::uint32_t rated_games = 0, rated_wins = 0, rated_losses = 0;
  std::size_t counted = 0;
  std::vector<PlayedGame> played;

  const auto analyze_game = [&](const std::string& game) {
    GameTags tags;
    const std::size_t movetext_at = read_tags(game, tags);
    bool white;
    if (ascii_lower(tags.white).find(id) != std::string::npos) white = true;
    else if (ascii_lower(tags.black).find(id) != std::string::npos) white = false;
    else return;
    ++counted;

    Outcome outcome;
    if (tags.result == "1-0") outcome = white ? Outcome::Win : Outcome::Loss;
    else if (tags.result == "0-1") outcome = white ? Outcome::Loss : Outcome::Win;
    else if (tags.result == "1/2-1/2") outcome = Outcome::Draw;
    else return;

    const std::vector<std::string> moves = report_san_moves(std::string_view(game).substr(movetext_at));
    add(outcome, r.wins, r.losses, r.draws);
    if (white) add(outcome, r.white_wins, r.white_losses);
    else add(outcome, r.black_wins, r.black_losses);

    if (tags.has_date) {
      // Plain string comparison orders the dates because they are zero-padded. Only dated games
      // move the first and last dates.
      if (tags.date < r.first_date) r.first_date = tags.date;
      if (tags.date > r.last_date) r.last_date = tags.date;
      if (tags.date.size() >= 7) {
        // The month key is the first seven characters, the year and month.
        MonthCounts& m = months[tags.date.substr(0, 7)];
        if (white) {
          ++m.white_games;
          if (outcome == Outcome::Win) ++m.white_wins;
        } else {
          ++m.black_games;
          if (outcome == Outcome::Win) ++m.black_wins;
        }
      }
    }

    played.push_back(PlayedGame{played_at(tags), outcome});

    switch (time_class(tags.event, tags.time_control)) {
      case TimeClass::Blitz: add(outcome, r.blitz_wins, r.blitz_losses, r.blitz_draws); break;
      case TimeClass::Rapid: add(outcome, r.rapid_wins, r.rapid_losses, r.rapid_draws); break;
      case TimeClass::Bullet: add(outcome, r.bullet_wins, r.bullet_losses, r.bullet_draws); break;
      case TimeClass::None: break;
    }

    WinLossDraw& o = openings[opening_label(moves, tags, names)];
    add(outcome, o.wins, o.losses, o.draws);

    const std::int32_t opponent = white ? tags.black_elo : tags.white_elo;
    const std::int32_t own = white ? tags.white_elo : tags.black_elo;
    // An unknown or unparsable opponent rating is 0 and leaves the game out of every rated tally.
    // Equal ratings count as "higher", and so does any rated opponent when the player's own rating
    // is 0.
    if (opponent > 0) {
      rating_sum += static_cast<std::uint64_t>(opponent);
      ++rated_games;
      add(outcome, rated_wins, rated_losses);
      if (opponent >= own) add(outcome, r.vs_higher_wins, r.vs_higher_losses, r.vs_higher_draws);
    }

    const std::size_t n = moves.size();
    if (n < middlegame_from) {
      add(outcome, r.opening_wins, r.opening_losses);
      if (white) add(outcome, r.white_opening_wins, r.white_opening_losses);
      else add(outcome, r.black_opening_wins, r.black_opening_losses);
    } else if (n < endgame_from) {
      add(outcome, r.middlegame_wins, r.middlegame_losses);
      if (white) add(outcome, r.white_middlegame_wins, r.white_middlegame_losses);
      else add(outcome, r.black_middlegame_wins, r.black_middlegame_losses);
    } else {
      add(outcome, r.endgame_wins, r.endgame_losses);
      if (white) add(outcome, r.white_endgame_wins, r.white_endgame_losses);
      else add(outcome, r.black_endgame_wins, r.black_endgame_losses);
    }
  };

  // Each piece after a marker lacks the marker, so it is put back before analysis. Text before the
  // first marker is also analysed when it is not blank.
  constexpr std::string_view marker = "[Event ";
  for (std::size_t pos = 0;;) {
    const std::size_t next = pgn_text.find(marker, pos);
    const std::string_view piece = pgn_text.substr(pos, next == std::string_view::npos ? std::string_view::npos : next - pos);
    if (!all_blank(piece)) {
      // Stops before the 501st game that names the player; blank pieces never reach the check.
      if (counted >= game_limit) break;
      analyze_game(std::string(marker) + std::string(piece));
    }
    if (next == std::string_view::npos) break;
    pos = next + marker.size();
  }

  // The total leaves out games whose result was not one of the three recognised.
  r.total_games = r.wins + r.losses + r.draws;
  count_streaks(std::move(played), order, r);

  for (const auto& [month, m] : months)
    r.monthly.push_back(MonthlyPoint{month, percent(m.white_wins, m.white_games), percent(m.black_wins, m.black_games),
                                     m.white_games, m.black_games});

  // Labels come in alphabetical order from the map. A later label with an equal percentage
  // replaces the current one only when it has more than one game. For example, A with 1 game at
  // 100% and then B with 3 games at 100% makes B the best.
  float best = -1.0f, worst = 101.0f;
  for (const auto& [label, o] : openings) {
    const std::uint32_t total = o.wins + o.losses + o.draws;
    if (total < 1) continue;
    const float pct = percent(o.wins, total);
    if (pct > best || (total > 1 && pct == best)) {
      r.best_opening = opening_text(label, pct);
      best = pct;
    }
    if (pct < worst || (total > 1 && pct == worst)) {
      r.worst_opening = opening_text(label, pct);
      worst = pct;
    }
    // Insights need at least two games of that opening.
    if (total > 1 && pct >= 60.0f) r.insights.push_back(fmt::format("Your {} is deadly!", label));
    if (total > 1 && pct <= 30.0f) r.insights.push_back(fmt::format("Struggling against {}.", label));
  }

  const std::uint32_t open_losses = r.white_opening_losses + r.black_opening_losses;
  const std::uint32_t mid_losses = r.white_middlegame_losses + r.black_middlegame_losses;
  const std::uint32_t end_losses = r.white_endgame_losses + r.black_endgame_losses;
  // Opening advice needs opening losses strictly above both other phases. Otherwise more endgame
  // than middlegame losses gives endgame advice, and anything else gives a general remark based on
  // wins against losses.
  if (open_losses > mid_losses && open_losses > end_losses) r.advice = "Improve your Opening repertoire.";
  else if (end_losses <= mid_losses) r.advice = r.wins >= r.losses ? "Solid performance!" : "Keep practicing!";
  else r.advice = "Practice your Endgame skills.";

  if (rated_games > 0) {
    r.avg_opponent_rating = static_cast<std::uint32_t>(rating_sum / rated_games);
    // Draws count in rated_games but in neither wins nor losses. With an average of 1500, 3 wins,
    // 1 loss and 4 games, (3-1)*400/4 = 200 gives 1700.
    const float perf_f = (static_cast<float>(rated_wins) - static_cast<float>(rated_losses)) * 400.0f /
                         static_cast<float>(rated_games);
    const std::int64_t tpr = static_cast<std::int64_t>(r.avg_opponent_rating) + saturating_int(perf_f);
    // A result below 1 becomes 0, and anything above the int32 maximum is clamped to it.
    r.estimated_tpr = tpr < 1 ? 0 : static_cast<std::int32_t>(std::min<std::int64_t>(tpr, std::numeric_limits<std::int32_t>::max()));
  }
  return r;
}
