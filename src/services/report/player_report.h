#pragma once
// The player report computed from one player's downloaded games.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct MonthlyPoint {
  std::string month;  // "YYYY.MM"
  float white_win_pct = 0.0f;
  float black_win_pct = 0.0f;
  std::uint32_t white_games = 0;
  std::uint32_t black_games = 0;

  friend bool operator==(const MonthlyPoint&, const MonthlyPoint&) = default;
};

struct PlayerReport {
  std::string source;
  std::string first_date = "9999.99.99";
  std::string last_date = "0000.00.00";
  std::string best_opening = "Not enough data";
  std::string worst_opening = "Not enough data";
  std::vector<std::string> insights;
  std::string advice;
  std::vector<MonthlyPoint> monthly;
  std::uint32_t total_games = 0;
  std::uint32_t wins = 0;
  std::uint32_t losses = 0;
  std::uint32_t draws = 0;
  std::uint32_t opening_wins = 0;
  std::uint32_t opening_losses = 0;
  std::uint32_t middlegame_wins = 0;
  std::uint32_t middlegame_losses = 0;
  std::uint32_t endgame_wins = 0;
  std::uint32_t endgame_losses = 0;
  std::uint32_t vs_higher_wins = 0;
  std::uint32_t vs_higher_losses = 0;
  std::uint32_t vs_higher_draws = 0;
  std::uint32_t avg_opponent_rating = 0;
  std::uint32_t white_wins = 0;
  std::uint32_t white_losses = 0;
  std::uint32_t black_wins = 0;
  std::uint32_t black_losses = 0;
  std::uint32_t blitz_wins = 0;
  std::uint32_t blitz_losses = 0;
  std::uint32_t blitz_draws = 0;
  std::uint32_t rapid_wins = 0;
  std::uint32_t rapid_losses = 0;
  std::uint32_t rapid_draws = 0;
  std::uint32_t bullet_wins = 0;
  std::uint32_t bullet_losses = 0;
  std::uint32_t bullet_draws = 0;
  std::int32_t estimated_tpr = 0;
  std::int32_t current_streak = 0;
  std::int32_t best_win_streak = 0;
  std::uint32_t white_opening_wins = 0;
  std::uint32_t white_opening_losses = 0;
  std::uint32_t white_middlegame_wins = 0;
  std::uint32_t white_middlegame_losses = 0;
  std::uint32_t white_endgame_wins = 0;
  std::uint32_t white_endgame_losses = 0;
  std::uint32_t black_opening_wins = 0;
  std::uint32_t black_opening_losses = 0;
  std::uint32_t black_middlegame_wins = 0;
  std::uint32_t black_middlegame_losses = 0;
  std::uint32_t black_endgame_wins = 0;
  std::uint32_t black_endgame_losses = 0;

  friend bool operator==(const PlayerReport&, const PlayerReport&) = default;
};

// The order a text lists games of the same date and time in (a service's export lists them as it
// lists the others): the order they were played in, or the reverse.
enum class TextOrder : std::uint8_t { oldest_first, newest_first };

// The report of one player's games in `pgn_text` (many games, as downloaded). `player_id` is matched
// case-insensitively as a part of the White or Black name; at most 500 games naming the player are
// read. `source` is copied into the report. Never fails: text without usable games gives zeros.
// The streaks follow the games' dates and times; `order` tells the order of games that their tags
// do not tell apart.
PlayerReport analyze_player_games(std::string_view pgn_text, std::string_view player_id, std::string_view source,
                                  TextOrder order = TextOrder::oldest_first);

// The text between the first two double quotes of a tag line; empty without two of them. Escapes are
// not interpreted.
std::string pgn_tag_value(std::string_view line);
