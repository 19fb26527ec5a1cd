/*
 * Computes the monthly chart's geometry in two passes per month. Each colour's column first gets
 * its text widths and bar size, and then its boxes are placed from the bottom of a fixed 140-pixel
 * column. A month's column is as wide as its two bar columns or its label, whichever is wider, and
 * columns follow one another from x = 0.
 */
#include "app/report/monthly_chart_layout.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace mc = monthly_chart;

namespace {

// Rounded up, so size 10 gives ceil(13.0) = 13 pixels and size 12 gives ceil(15.6) = 16.
float chart_text_height(int size) { return std::ceil(static_cast<float>(size) * mc::line_height); }

ChartText chart_text_in(std::string text, int size, bool bold, const Rgba& colour, const ChartTextWidth& text_width) {
  ChartText t{std::move(text), {}, size, bold, colour};
  t.box.width = text_width(t.text, size, bold);
  t.box.height = chart_text_height(size);
  return t;
}

// The texts and the bar of one colour, widths known, not yet placed.
ChartBarColumn chart_bar_column(float percent, std::uint32_t games, const Rgba& fill, std::optional<Rgba> border,
                          const Rgba& games_colour, const ReportColours& c, const ChartTextWidth& text_width) {
  // Everything is placed at 0, 0 here; place_bar_column sets the positions later.
  ChartBarColumn col;
  col.percent = chart_text_in(fmt::format("{:.0f}%", percent), 10, false, c.percent_text, text_width);
  col.games = chart_text_in(fmt::format("{}g", games), 10, false, games_colour, text_width);
  // "percent > min" also turns a NaN into the smallest bar.
  const float height = percent > mc::min_bar_height ? percent : mc::min_bar_height;
  col.bar = ChartBar{{0, 0, mc::bar_width, height}, fill, border, 3};
  // The column is as wide as the widest of the bar and its two texts, so a long games count widens
  // the column rather than overflowing it.
  col.box.width = std::max({mc::bar_width, col.percent.box.width, col.games.box.width});
  col.box.height = mc::bar_column_height;
  return col;
}

float chart_centred(float outer_x, float outer_width, float width) { return outer_x + (outer_width - width) / 2; }

// Bottom-aligned: the games text at the foot, the bar above it, the percentage on top.
void place_bar_column(ChartBarColumn& col, float x) {
  col.box.x = x;
  col.box.y = 0;
  const float content = col.percent.box.height + mc::text_spacing + col.bar.box.height + mc::text_spacing + col.games.box.height;
  // Content is stacked from this offset down to the column foot. At 45%, the content is 13 + 3 +
  // 45 + 3 + 13 = 77, so y starts at 63, the bar at 79 and the games text at 127, ending at 140.
  float y = col.box.height - content;
  col.percent.box.x = chart_centred(x, col.box.width, col.percent.box.width);
  col.percent.box.y = y;
  y += col.percent.box.height + mc::text_spacing;
  col.bar.box.x = chart_centred(x, col.box.width, col.bar.box.width);
  col.bar.box.y = y;
  y += col.bar.box.height + mc::text_spacing;
  col.games.box.x = chart_centred(x, col.box.width, col.games.box.width);
  col.games.box.y = y;
}

}  // namespace

MonthlyChartLayout monthly_chart_layout(const std::vector<ChartMonth>& months, const ReportColours& c,
                                        const Rgba& text_colour, const ChartTextWidth& text_width) {
  MonthlyChartLayout layout;
  // The cap matches the one report_dashboard_view applies, so a longer list is cut to the first
  // months.
  const std::size_t count = std::min(months.size(), chart_month_limit);
  float x = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const ChartMonth& m = months[i];
    ChartColumn col;
    const std::optional<Rgba> white_border = c.white_bar_outlined ? std::optional(c.white_bar_border) : std::nullopt;
    col.white = chart_bar_column(m.white_pct, m.white_games, c.white_bar, white_border, c.white_games, c, text_width);
    col.black = chart_bar_column(m.black_pct, m.black_games, c.black_bar, std::nullopt, c.black_games, c, text_width);
    col.month = chart_text_in(m.label, 12, true, text_colour, text_width);

    const float bars = col.white.box.width + mc::bar_spacing + col.black.box.width;
    // With a 16-pixel label, the column height is 140 + 8 + 16 = 164.
    col.box = {x, 0, std::max(bars, col.month.box.width),
               mc::bar_column_height + mc::label_gap + col.month.box.height};
    // The pair of bar columns is centred when the month label is wider than both together.
    const float bars_x = chart_centred(x, col.box.width, bars);
    place_bar_column(col.white, bars_x);
    place_bar_column(col.black, bars_x + col.white.box.width + mc::bar_spacing);
    col.month.box.x = chart_centred(x, col.box.width, col.month.box.width);
    col.month.box.y = mc::bar_column_height + mc::label_gap;

    layout.height = std::max(layout.height, col.box.height);
    x += col.box.width + mc::column_spacing;
    layout.columns.push_back(std::move(col));
  }
  // The last column's spacing is taken back off; with no months, the width is 0.
  layout.width = layout.columns.empty() ? 0 : x - mc::column_spacing;
  return layout;
}
