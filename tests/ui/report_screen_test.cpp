// The report screen as widgets (offscreen): its controls send the report messages, the generate
// button follows the run, one dashboard per stored report, and the chart draws the months given.
#include <gtest/gtest.h>

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "ui/report/report_dashboard.h"
#include "ui/report/report_screen.h"
#include "ui/widget_test_support.h"

namespace {

// The last message when it is the report message Inner, else null.
template <class Inner>
const Inner* last_report(const Sent& sent) {
  const auto* r = sent.last<msg::Report>();
  return r ? std::get_if<Inner>(&r->message) : nullptr;
}

bool shows_text(const QWidget* root, const QString& text) {
  for (const QLabel* label : root->findChildren<QLabel*>())
    if (label->text() == text) return true;
  return false;
}

TEST(ReportScreen, ControlsSendTheReportMessages) {
  Sent sent;
  ReportScreen screen(sent.sink());
  App app;
  app.dashboard_open = true;
  screen.render(app);
  QTest::mouseClick(screen.close_button(), Qt::LeftButton);
  EXPECT_TRUE(last_report<report_msg::CloseDashboard>(sent));
  QTest::mouseClick(screen.save_button(), Qt::LeftButton);
  EXPECT_TRUE(last_report<report_msg::SaveIds>(sent));
  QTest::keyClicks(screen.lichess_input(), "kes");
  ASSERT_TRUE(last_report<report_msg::LichessIdChanged>(sent));
  EXPECT_EQ(last_report<report_msg::LichessIdChanged>(sent)->text, "kes");
  QTest::keyClick(screen.chesscom_input(), Qt::Key_Return);
  EXPECT_TRUE(last_report<report_msg::GenerateReport>(sent));

  app.report_running = true;
  screen.render(app);
  EXPECT_FALSE(screen.generate_button()->isEnabled());
  EXPECT_EQ(screen.generate_button()->text(), "⏳ Analyzing Data...");
  const std::size_t before = sent.messages.size();
  QTest::keyClick(screen.chesscom_input(), Qt::Key_Return);
  EXPECT_EQ(sent.messages.size(), before);  // no second run while one is on
}

TEST(ReportScreen, OneDashboardPerStoredReport) {
  Sent sent;
  ReportScreen screen(sent.sink());
  App app;
  screen.render(app);
  EXPECT_TRUE(screen.dashboards().empty());

  PlayerReport empty;
  empty.source = "Chess.com";
  PlayerReport dated;
  dated.source = "Lichess";
  for (int m = 1; m <= 30; ++m)
    dated.monthly.push_back(MonthlyPoint{m < 10 ? "2023.0" + std::to_string(m) : "2023." + std::to_string(m), 40, 75, 5, 4});
  app.lichess_report = dated;
  app.chesscom_report = empty;
  screen.render(app);
  const auto shown = screen.dashboards();
  ASSERT_EQ(shown.size(), 2);
  EXPECT_TRUE(shows_text(shown[0], "🏆 Lichess Performance Report"));
  EXPECT_TRUE(shows_text(shown[1], "🏆 Chess.com Performance Report"));
  EXPECT_TRUE(shows_text(shown[1], "No date data available to plot graph."));
  EXPECT_FALSE(shows_text(shown[0], "No date data available to plot graph."));

  const auto* view = shown[0]->findChild<QChartView*>();
  ASSERT_TRUE(view);
  const auto* series = qobject_cast<QBarSeries*>(view->chart()->series().at(0));
  ASSERT_TRUE(series);
  ASSERT_EQ(series->count(), 2);
  EXPECT_EQ(series->barSets()[0]->count(), 24);  // the oldest 24 months
  EXPECT_DOUBLE_EQ(series->barSets()[0]->at(0), 40.0);
  EXPECT_DOUBLE_EQ(series->barSets()[1]->at(0), 75.0);
  const auto axes = view->chart()->axes(Qt::Horizontal);
  ASSERT_EQ(axes.size(), 1);
  EXPECT_TRUE(qobject_cast<QBarCategoryAxis*>(axes[0])->categories().at(0).startsWith("01/23"));

  // The same reports again keep the same widgets.
  screen.render(app);
  EXPECT_EQ(screen.dashboards(), shown);
}

}  // namespace
