#pragma once
// What the dashboard of one player report shows: texts, counts, colour kinds and the chart's
// months, computed from the report alone; and the dashboard's light and dark colours.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/shell/theme_palette.h"
#include "services/report/player_report.h"

// The colour of a stat value.
enum class StatKind : std::uint8_t { Win = 0, Loss = 1, Neutral = 2, Caution = 3, Highlight = 4 };

struct StatCell {
  std::string label;
  std::string value;
  StatKind kind = StatKind::Neutral;
  friend bool operator==(const StatCell&, const StatCell&) = default;
};

// A label above "{}W" and "{}L".
struct PhaseCard {
  std::string label;
  std::string wins;
  std::string losses;
  friend bool operator==(const PhaseCard&, const PhaseCard&) = default;
};

// A titled W / L / D row of one time-control class.
struct WdlColumn {
  std::string title;
  std::vector<StatCell> cells;
};

struct ChartMonth {
  std::string label;  // "05/24"
  float white_pct = 0;
  float black_pct = 0;
  std::uint32_t white_games = 0;
  std::uint32_t black_games = 0;
};

inline constexpr std::size_t chart_month_limit = 24;

struct ReportDashboardView {
  std::string title;
  std::string period;
  std::vector<StatCell> general;  // Games, Wins, Losses, Draws, Win %
  std::vector<WdlColumn> time_controls;
  std::vector<StatCell> white_cells, black_cells, streak_cells;
  std::vector<PhaseCard> overall_phases;
  PhaseCard vs_higher;
  std::vector<StatCell> rating_cells;  // Opp ELO, Est TPR
  std::vector<PhaseCard> white_phases, black_phases;
  std::string best_opening;
  std::string worst_opening;
  std::vector<std::string> insights;
  std::string assessment;
  std::vector<ChartMonth> chart;  // the oldest months, at most chart_month_limit
};

ReportDashboardView report_dashboard_view(const PlayerReport& report);

// "2024.05" -> "05/24"; a month text of six characters or fewer stays as it is.
std::string chart_month_label(std::string_view month);

struct ReportColours {
  Rgba win, loss, neutral, caution, highlight;
  Rgba label, note;
  Rgba streak_title, phases_title, opponent_title, best_title, needs_title, assessment, empty_chart;
  Rgba card_background, card_border;
  Rgba stat_background, stat_border;
  Rgba advice_background, advice_border;
  Rgba panel_background, panel_border;
  float shadow_opacity = 0;
  Rgba white_bar, black_bar, black_swatch;
  bool white_bar_outlined = false;  // light themes draw a thin border around the White bars
  Rgba white_bar_border;
  Rgba white_games, black_games, percent_text;
};

const Rgba& stat_colour(const ReportColours& colours, StatKind kind);

ReportColours report_colours(bool dark);
