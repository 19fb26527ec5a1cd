/*
 * Turns a player report into the texts, values and colour kinds the dashboard shows, and supplies
 * the light and dark palettes. report_dashboard_view fills every section from the report's fields,
 * tagging each cell with a StatKind, and stat_colour later maps that kind to a palette colour.
 * Chart points are cut to chart_month_limit and their labels shortened, ready for
 * monthly_chart_layout.
 */
#include "app/report/report_dashboard_view.h"

#include <algorithm>
#include <cstdlib>

#include <fmt/format.h>

namespace {

std::string count(std::uint32_t n) { return std::to_string(n); }

StatCell cell(std::string label, std::string value, StatKind kind) { return {std::move(label), std::move(value), kind}; }

PhaseCard phase(std::string label, std::uint32_t wins, std::uint32_t losses) {
  // A phase card shows wins as "<n>W" and losses as "<n>L".
  return {std::move(label), fmt::format("{}W", wins), fmt::format("{}L", losses)};
}

std::vector<PhaseCard> phases(std::uint32_t ow, std::uint32_t ol, std::uint32_t mw, std::uint32_t ml, std::uint32_t ew,
                              std::uint32_t el) {
  // Phases are always in the order Open, Mid, End, and the overall, White and Black rows use the
  // same order.
  return {phase("Open", ow, ol), phase("Mid", mw, ml), phase("End", ew, el)};
}

WdlColumn wdl(std::string title, std::uint32_t w, std::uint32_t l, std::uint32_t d) {
  // Cells come in the order W, L, D; only a draw is neutral.
  return {std::move(title),
          {cell("W", count(w), StatKind::Win), cell("L", count(l), StatKind::Loss), cell("D", count(d), StatKind::Neutral)}};
}

std::string dashed(std::string date) {
  // Every dot becomes a dash; other characters are kept.
  std::replace(date.begin(), date.end(), '.', '-');
  return date;
}

}  // namespace

std::string chart_month_label(std::string_view month) {
  // A text of six characters or fewer is kept as it is. Longer ones are read as "YYYY.MM…" and
  // become "MM/YY" from characters 5–6 and 2–3, so the text must have at least 7 characters for
  // the month part to exist.
  if (month.size() <= 6) return std::string(month);
  return fmt::format("{}/{}", month.substr(5, 2), month.substr(2, 2));
}

ReportDashboardView report_dashboard_view(const PlayerReport& r) {
  ReportDashboardView v;
  v.title = fmt::format("🏆 {} Performance Report", r.source);
  // The period is Unknown unless first_date differs from "9999.99.99" and last_date differs from
  // "0000.00.00"; both must differ.
  v.period = r.first_date != "9999.99.99" && r.last_date != "0000.00.00"
                 ? fmt::format("📅 Period: {} to {}", dashed(r.first_date), dashed(r.last_date))
                 : "📅 Period: Unknown";

  // With no games, the win percentage is 0 rather than a division by zero. For example, 7 wins in
  // 20 games gives 35.0.
  const double win_pct = r.total_games ? static_cast<double>(r.wins) / r.total_games * 100.0 : 0.0;
  v.general = {cell("Games", count(r.total_games), StatKind::Neutral), cell("Wins", count(r.wins), StatKind::Win),
               cell("Losses", count(r.losses), StatKind::Loss), cell("Draws", count(r.draws), StatKind::Neutral),
               cell("Win %", fmt::format("{:.1f}%", win_pct), win_pct > 50.0 ? StatKind::Win : StatKind::Caution)};
  v.time_controls = {wdl("⚡ Blitz", r.blitz_wins, r.blitz_losses, r.blitz_draws),
                     wdl("⏱ Rapid", r.rapid_wins, r.rapid_losses, r.rapid_draws),
                     wdl("🚀 Bullet", r.bullet_wins, r.bullet_losses, r.bullet_draws)};
  v.white_cells = {cell("W", count(r.white_wins), StatKind::Win), cell("L", count(r.white_losses), StatKind::Loss)};
  v.black_cells = {cell("W", count(r.black_wins), StatKind::Win), cell("L", count(r.black_losses), StatKind::Loss)};
  StatCell current = cell("Curr", "-", StatKind::Neutral);
  // A positive streak reads "W<n>", a negative one "L<n>" with its sign removed, so -3 gives "L3";
  // zero keeps "-".
  if (r.current_streak > 0) current = cell("Curr", fmt::format("W{}", r.current_streak), StatKind::Win);
  else if (r.current_streak < 0)
    current = cell("Curr", fmt::format("L{}", -static_cast<std::int64_t>(r.current_streak)), StatKind::Loss);
  // The best streak is always shown as a win streak, even when it is 0 ("W0").
  v.streak_cells = {current, cell("Max", fmt::format("W{}", r.best_win_streak), StatKind::Win)};

  v.overall_phases = phases(r.opening_wins, r.opening_losses, r.middlegame_wins, r.middlegame_losses, r.endgame_wins,
                            r.endgame_losses);
  v.vs_higher = phase("vs High", r.vs_higher_wins, r.vs_higher_losses);
  v.rating_cells = {cell("Opp ELO", count(r.avg_opponent_rating), StatKind::Neutral),
                    cell("Est TPR", std::to_string(r.estimated_tpr), StatKind::Highlight)};
  v.white_phases = phases(r.white_opening_wins, r.white_opening_losses, r.white_middlegame_wins,
                          r.white_middlegame_losses, r.white_endgame_wins, r.white_endgame_losses);
  v.black_phases = phases(r.black_opening_wins, r.black_opening_losses, r.black_middlegame_wins,
                          r.black_middlegame_losses, r.black_endgame_wins, r.black_endgame_losses);
  v.best_opening = r.best_opening;
  v.worst_opening = r.worst_opening;
  v.insights = r.insights;
  v.assessment = fmt::format("🧠 Overall Assessment: {}", r.advice);

  const std::size_t months = std::min(r.monthly.size(), chart_month_limit);
  for (std::size_t i = 0; i < months; ++i) {
    const MonthlyPoint& p = r.monthly[i];
    // The fields go in the order label, White percentage, Black percentage, White games, Black
    // games.
    v.chart.push_back({chart_month_label(p.month), p.white_win_pct, p.black_win_pct, p.white_games, p.black_games});
  }
  return v;
}

const Rgba& stat_colour(const ReportColours& c, StatKind kind) {
  switch (kind) {
    case StatKind::Win: return c.win;
    case StatKind::Loss: return c.loss;
    case StatKind::Caution: return c.caution;
    case StatKind::Highlight: return c.highlight;
    // Neutral, and any value the switch does not list, falls through to the neutral colour.
    case StatKind::Neutral: break;
  }
  return c.neutral;
}

ReportColours report_colours(bool dark) {
  ReportColours c;
  // Each pair lists the light colour first and the dark one second.
  const auto pick = [dark](Rgba light, Rgba dark_value) { return dark ? dark_value : light; };
  c.win = pick(rgb(0.1f, 0.6f, 0.1f), rgb(0.3f, 0.8f, 0.3f));
  c.loss = pick(rgb(0.8f, 0.1f, 0.1f), rgb(1.0f, 0.4f, 0.4f));
  c.neutral = pick(grey(0.1f), grey(0.8f));
  c.caution = pick(rgb(0.8f, 0.4f, 0.0f), rgb(1.0f, 0.7f, 0.3f));
  c.highlight = pick(rgb(0.5f, 0.1f, 0.6f), rgb(0.7f, 0.4f, 0.9f));
  c.label = pick(grey(0.5f), grey(0.6f));
  c.note = pick(grey(0.4f), grey(0.6f));
  c.streak_title = pick(rgb(0.8f, 0.4f, 0.0f), rgb(1.0f, 0.6f, 0.2f));
  c.phases_title = pick(rgb(0.2f, 0.4f, 0.6f), rgb(0.5f, 0.7f, 0.9f));
  c.opponent_title = pick(rgb(0.6f, 0.2f, 0.2f), rgb(0.9f, 0.5f, 0.5f));
  c.best_title = pick(rgb(0.1f, 0.5f, 0.1f), rgb(0.3f, 0.8f, 0.3f));
  c.needs_title = pick(rgb(0.8f, 0.2f, 0.1f), rgb(1.0f, 0.4f, 0.4f));
  c.assessment = pick(rgb(0.2f, 0.2f, 0.6f), rgb(0.6f, 0.8f, 1.0f));
  c.empty_chart = pick(grey(0.6f), grey(0.5f));
  c.card_background = pick(grey(0.98f), rgb(0.15f, 0.17f, 0.20f));
  c.card_border = pick(grey(0.85f), rgb(0.25f, 0.28f, 0.32f));
  c.stat_background = pick(rgb(0.95f, 0.96f, 0.98f), rgb(0.18f, 0.20f, 0.24f));
  c.stat_border = pick(grey(0.90f), rgb(0.25f, 0.28f, 0.32f));
  c.advice_background = pick(rgb(0.96f, 0.98f, 1.00f), rgb(0.15f, 0.18f, 0.25f));
  c.advice_border = pick(rgb(0.70f, 0.80f, 1.00f), rgb(0.20f, 0.30f, 0.40f));
  c.panel_background = pick(grey(1.0f), rgb(0.10f, 0.12f, 0.14f));
  c.panel_border = pick(grey(0.85f), grey(0.20f));
  c.shadow_opacity = dark ? 0.4f : 0.1f;
  c.white_bar = pick(rgb(0.8f, 0.9f, 1.0f), rgb(0.7f, 0.9f, 1.0f));
  c.black_bar = pick(rgb(0.3f, 0.2f, 0.4f), rgb(0.8f, 0.5f, 0.9f));
  c.black_swatch = pick(rgb(0.2f, 0.2f, 0.3f), rgb(0.8f, 0.5f, 0.9f));
  // The outline is drawn only in the light palette. Its colour is the same in both palettes, but
  // monthly_chart_layout uses it only when this flag is set.
  c.white_bar_outlined = !dark;
  c.white_bar_border = rgb(0.5f, 0.6f, 0.7f);
  c.white_games = pick(rgb(0.4f, 0.6f, 0.2f), rgb(0.5f, 0.8f, 0.3f));
  c.black_games = pick(rgb(0.8f, 0.4f, 0.2f), rgb(1.0f, 0.6f, 0.3f));
  c.percent_text = pick(grey(0.4f), grey(0.7f));
  return c;
}
