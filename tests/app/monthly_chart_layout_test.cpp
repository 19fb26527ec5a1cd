// The report's monthly chart as placed boxes: bar heights from the percentages (never under 2
// pixels), the labels above and below each bar, the colours of each theme and the 24-month limit.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "app/report/monthly_chart_layout.h"

namespace {

// Six pixels a character, eight when bold: enough to tell wide labels from narrow ones.
float width_of(std::string_view text, int, bool bold) { return static_cast<float>(text.size() * (bold ? 8 : 6)); }

MonthlyChartLayout layout_of(std::vector<ChartMonth> months, bool dark = false) {
  return monthly_chart_layout(months, report_colours(dark), grey(0.1f), width_of);
}

struct BarCase {
  const char* name;
  float pct;
  std::uint32_t games;
  float height;
  const char* percent_text;
  const char* games_text;
};

TEST(MonthlyChartLayout, BarHeightsAndLabels) {
  const BarCase cases[] = {
      {"no games draws the smallest bar, 0% and 0g", 0, 0, 2, "0%", "0g"},
      {"under 2% still draws 2 pixels", 1.4f, 50, 2, "1%", "50g"},
      {"a percentage is its height in pixels", 37.5f, 8, 37.5f, "38%", "8g"},
      {"every game won fills 100 pixels", 100, 3, 100, "100%", "3g"},
  };
  for (const BarCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto layout = layout_of({{"05/24", c.pct, 60, c.games, 5}});
    ASSERT_EQ(layout.columns.size(), 1u);
    const ChartBarColumn& white = layout.columns[0].white;
    EXPECT_FLOAT_EQ(white.bar.box.height, c.height);
    EXPECT_FLOAT_EQ(white.bar.box.width, 20);
    EXPECT_EQ(white.percent.text, c.percent_text);
    EXPECT_EQ(white.games.text, c.games_text);
    EXPECT_EQ(white.percent.size, 10);
    EXPECT_EQ(white.games.size, 10);
    // Bottom-aligned in the 140-pixel column: games text at the foot, the bar 3 above it, the
    // percentage 3 above the bar.
    EXPECT_FLOAT_EQ(white.box.height, 140);
    EXPECT_FLOAT_EQ(white.games.box.y + white.games.box.height, 140);
    EXPECT_FLOAT_EQ(white.bar.box.y + white.bar.box.height + 3, white.games.box.y);
    EXPECT_FLOAT_EQ(white.percent.box.y + white.percent.box.height + 3, white.bar.box.y);
    EXPECT_GE(white.percent.box.y, 0) << "the texts stay inside the column";
  }
}

TEST(MonthlyChartLayout, AMonthWithoutBlackGamesStillDrawsItsBlackBar) {
  const auto layout = layout_of({{"03/24", 55, 0, 9, 0}});
  const ChartBarColumn& black = layout.columns.at(0).black;
  EXPECT_FLOAT_EQ(black.bar.box.height, 2);
  EXPECT_EQ(black.percent.text, "0%");
  EXPECT_EQ(black.games.text, "0g");
  const ChartBarColumn& white = layout.columns.at(0).white;
  EXPECT_FLOAT_EQ(white.bar.box.height, 55);
  EXPECT_EQ(white.games.text, "9g");
  // The two bars stand side by side, 6 apart, on the same baseline.
  EXPECT_FLOAT_EQ(black.box.x, white.box.x + white.box.width + 6);
  EXPECT_FLOAT_EQ(black.bar.box.y + black.bar.box.height, white.bar.box.y + white.bar.box.height);
}

TEST(MonthlyChartLayout, MonthColumnsInARow) {
  std::vector<ChartMonth> months;
  for (int i = 0; i < 30; ++i) months.push_back({fmt::format("{:02}/24", i % 12 + 1), 50, 40, 4, 5});
  const auto layout = layout_of(months);
  ASSERT_EQ(layout.columns.size(), 24u) << "the oldest 24 months only";
  for (std::size_t i = 1; i < layout.columns.size(); ++i)
    EXPECT_FLOAT_EQ(layout.columns[i].box.x, layout.columns[i - 1].box.x + layout.columns[i - 1].box.width + 10);
  const ChartColumn& first = layout.columns.front();
  EXPECT_EQ(first.month.text, "01/24");
  EXPECT_EQ(first.month.size, 12);
  EXPECT_TRUE(first.month.bold);
  EXPECT_FLOAT_EQ(first.month.box.y, 140 + 8) << "the label 8 under the bar columns";
  EXPECT_FLOAT_EQ(layout.height, first.month.box.y + first.month.box.height);
  EXPECT_FLOAT_EQ(layout.width, layout.columns.back().box.x + layout.columns.back().box.width);
  EXPECT_TRUE(layout_of({}).columns.empty());
}

TEST(MonthlyChartLayout, WideLabelsWidenTheirColumn) {
  // A long month text (kept as it is) and a big games count are wider than the bars.
  const auto layout = layout_of({{"September 2024", 10, 10, 12345, 1}});
  const ChartColumn& col = layout.columns.at(0);
  EXPECT_FLOAT_EQ(col.white.box.width, 6 * 6) << "\"12345g\"";
  EXPECT_FLOAT_EQ(col.box.width, 8 * 14) << "the bold month label";
  EXPECT_FLOAT_EQ(col.white.bar.box.x, col.white.box.x + (col.white.box.width - 20) / 2) << "bars centred in their column";
}

TEST(MonthlyChartLayout, ColoursOfEachTheme) {
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    const ReportColours c = report_colours(dark);
    const auto layout = layout_of({{"05/24", 50, 50, 1, 1}}, dark);
    const ChartColumn& col = layout.columns.at(0);
    EXPECT_EQ(col.white.bar.fill, dark ? rgb(0.7f, 0.9f, 1.0f) : rgb(0.8f, 0.9f, 1.0f));
    EXPECT_EQ(col.black.bar.fill, dark ? rgb(0.8f, 0.5f, 0.9f) : rgb(0.3f, 0.2f, 0.4f));
    EXPECT_EQ(col.white.bar.border.has_value(), !dark) << "only light themes outline the White bars";
    EXPECT_FALSE(col.black.bar.border.has_value());
    EXPECT_FLOAT_EQ(col.white.bar.radius, 3);
    EXPECT_EQ(col.white.percent.colour, dark ? grey(0.7f) : grey(0.4f));
    EXPECT_EQ(col.white.games.colour, c.white_games);
    EXPECT_EQ(col.black.games.colour, c.black_games);
    EXPECT_EQ(col.white.games.colour, dark ? rgb(0.5f, 0.8f, 0.3f) : rgb(0.4f, 0.6f, 0.2f));
    EXPECT_EQ(col.black.games.colour, dark ? rgb(1.0f, 0.6f, 0.3f) : rgb(0.8f, 0.4f, 0.2f));
    EXPECT_EQ(col.month.colour, grey(0.1f));
  }
}

}  // namespace
