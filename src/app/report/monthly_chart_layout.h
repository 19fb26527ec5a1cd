#pragma once
// Where the report's monthly chart draws what: one column per month, each with a White and a Black
// bar (its percentage above, its games below) and the month label under both. The chart widget only
// paints these boxes; text widths come from the caller, who knows the fonts.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/report/report_dashboard_view.h"
#include "app/toolkit_types.h"

// A one-line text centred in its box.
struct ChartText {
  std::string text;
  Rect box;
  int size = 10;  // pixels
  bool bold = false;
  Rgba colour;
};

struct ChartBar {
  Rect box;
  Rgba fill;
  std::optional<Rgba> border;  // 1 pixel wide
  float radius = 3;
};

// One colour's bar column: bottom-aligned in the fixed column height.
struct ChartBarColumn {
  Rect box;
  ChartText percent;
  ChartBar bar;
  ChartText games;
};

struct ChartColumn {
  Rect box;
  ChartBarColumn white;
  ChartBarColumn black;
  ChartText month;
};

struct MonthlyChartLayout {
  std::vector<ChartColumn> columns;
  float width = 0;
  float height = 0;
};

namespace monthly_chart {
inline constexpr float column_spacing = 10;  // between months
inline constexpr float bar_spacing = 6;      // between the White and the Black column
inline constexpr float bar_column_height = 140;
inline constexpr float text_spacing = 3;     // between a bar and its texts
inline constexpr float label_gap = 8;        // between the bars and the month label
inline constexpr float bar_width = 20;
inline constexpr float min_bar_height = 2;   // a month without wins still shows its bar
inline constexpr float line_height = 1.3f;   // times the text size
}  // namespace monthly_chart

// Width in pixels of a text at a pixel size, bold or not.
using ChartTextWidth = std::function<float(std::string_view text, int size, bool bold)>;

// At most the first chart_month_limit months, left to right from x = 0.
MonthlyChartLayout monthly_chart_layout(const std::vector<ChartMonth>& months, const ReportColours& colours,
                                        const Rgba& text_colour, const ChartTextWidth& text_width);
