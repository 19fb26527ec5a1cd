// The report screen as widgets (offscreen): its controls send the report messages, the generate
// button follows the run, one dashboard per stored report, and the chart draws the months given.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/shell/contrast.h"
#include "app/shell/styles.h"
#include "app/shell/theme.h"
#include "app/boot.h"
#include "app/update.h"
#include "services/report/player_ids_file.h"
#include "services/settings/settings.h"
#include "support/test_files.h"
#include "ui/frame_painter.h"
#include "ui/report/monthly_chart.h"
#include "ui/report/report_dashboard.h"
#include "ui/report/report_screen.h"
#include "ui/style_sheet.h"
#include "ui/widget_test_support.h"

namespace {

// The last message when it is the report message Inner, else null.
template <class Inner>
const Inner* last_report(const Sent& sent) {
  // Null either when there is no report message or when the report holds another inner kind, so a
  // test asking for one kind fails its check instead of reading the wrong alternative.
  const auto* r = sent.last<msg::Report>();
  return r ? std::get_if<Inner>(&r->message) : nullptr;
}

// findChildren searches every descendant label, not just direct children, and only an exact text
// match counts.
bool shows_text(const QWidget* root, const QString& text) {
  for (const QLabel* label : root->findChildren<QLabel*>())
    if (label->text() == text) return true;
  return false;
}

// Each control is driven through QTest as a user would, and the message it sends is read back from
// the sink.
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
  // keyClicks types one key at a time, so the last LichessIdChanged carries the whole text typed
  // so far.
  QTest::keyClicks(screen.lichess_input(), "kes");
  ASSERT_TRUE(last_report<report_msg::LichessIdChanged>(sent));
  EXPECT_EQ(last_report<report_msg::LichessIdChanged>(sent)->text, "kes");
  // Return in the Chess.com field asks for a report, like the generate button.
  QTest::keyClick(screen.chesscom_input(), Qt::Key_Return);
  EXPECT_TRUE(last_report<report_msg::GenerateReport>(sent));

  // The running flag is set on App directly; render alone must disable the button and change its
  // text.
  app.report_running = true;
  screen.render(app);
  EXPECT_FALSE(screen.generate_button()->isEnabled());
  EXPECT_EQ(screen.generate_button()->text(), "⏳ Analyzing Data...");
  const std::size_t before = sent.messages.size();
  QTest::keyClick(screen.chesscom_input(), Qt::Key_Return);
  EXPECT_EQ(sent.messages.size(), before);  // no second run while one is on
}

// Both board themes go through update, so the status text and its colour come from the same code
// the app runs.
TEST(ReportScreen, AFailedFetchIsSaidInTheErrorColourNotInTheGreenOfSuccess) {
  Sent sent;
  ReportScreen screen(sent.sink());
  for (BoardTheme board_theme : {BoardTheme::Blue, BoardTheme::BlueDark}) {
    App app;
    app.dashboard_open = true;
    app.settings_tab.board_theme = board_theme;
    app.lichess_id = "kestrel";
    update(app, msg::Report{report_msg::GenerateReport{}});
    // A nullopt report stands for a failed fetch; update turns it into the failure status asserted
    // next.
    update(app, msg::Report{report_msg::LichessReportReady{std::nullopt}});
    ASSERT_EQ(app.report_status, "Failed to fetch games. Check the IDs or your internet connection.");
    screen.render(app);
    const AppTheme t = theme(app);
    const QString sheet = screen.status_line()->styleSheet();
    // The error colour is computed against the theme background, and the success colour from
    // report_status_style must be absent, so the line is not styled with both.
    EXPECT_TRUE(sheet.contains(qss_colour(error_text_on(t, t.background)))) << sheet.toStdString();
    EXPECT_FALSE(sheet.contains(qss_colour(*report_status_style(t, false).text))) << sheet.toStdString();

    // A second run that returns an empty but present report must restyle the same status line back
    // to the success colour.
    update(app, msg::Report{report_msg::GenerateReport{}});
    update(app, msg::Report{report_msg::LichessReportReady{PlayerReport{}}});
    screen.render(app);
    EXPECT_TRUE(screen.status_line()->styleSheet().contains(qss_colour(*report_status_style(t, false).text)));
  }
}

// A folder at player_ids.txt: the line under the ids says so in the error colour of the theme, and
// goes once Save IDs has written the file.
TEST(ReportScreen, AnIdsFileThatCannotBeReadIsSaidInTheErrorColourUntilItIsWritten) {
  Sent sent;
  ReportScreen screen(sent.sink());
  for (BoardTheme board_theme : {BoardTheme::Blue, BoardTheme::BlueDark}) {
    std::filesystem::remove_all(player_ids_path());
    // The child folder makes player_ids_path a non-empty directory, which cannot be read as the
    // ids file.
    std::filesystem::create_directories(player_ids_path() / "inside");
    // Booting reads the ids file and records the problem that the line below the ids shows.
    App app = boot(true);
    app.dashboard_open = true;
    app.settings_tab.board_theme = board_theme;
    screen.render(app);
    const AppTheme t = theme(app);
    const QLabel* line = screen.ids_problem_line();
    EXPECT_TRUE(line->isVisibleTo(&screen));
    EXPECT_EQ(line->text().toStdString(), "player_ids.txt could not be read: Is a directory\n"
                                          "The IDs start empty, and Save IDs writes nothing there: remove it, or make "
                                          "it a file, to save them.");
    EXPECT_TRUE(line->styleSheet().contains(qss_colour(error_text_on(t, t.background)))) << line->styleSheet().toStdString();

    // With the folder gone, SaveIds can write a real file, and the next render hides the line.
    std::filesystem::remove_all(player_ids_path());
    app.lichess_id = "kestrel";
    update(app, msg::Report{report_msg::SaveIds{}});
    screen.render(app);
    EXPECT_FALSE(line->isVisibleTo(&screen));
  }
  // Deletes the file the last SaveIds wrote, so later tests do not find saved ids.
  std::filesystem::remove(player_ids_path());
}

TEST(ReportScreen, OneDashboardPerStoredReport) {
  Sent sent;
  ReportScreen screen(sent.sink());
  App app;
  screen.render(app);
  // A fresh App stores no report, so no dashboard is built.
  EXPECT_TRUE(screen.dashboards().empty());

  PlayerReport empty;
  empty.source = "Chess.com";
  PlayerReport dated;
  dated.source = "Lichess";
  // Months 1 to 9 are padded to "2023.01" … "2023.09"; every month has heights 40 and 75 and game
  // counts 5 and 4.
  for (int m = 1; m <= 30; ++m)
    dated.monthly.push_back(MonthlyPoint{m < 10 ? "2023.0" + std::to_string(m) : "2023." + std::to_string(m), 40, 75, 5, 4});
  app.lichess_report = dated;
  app.chesscom_report = empty;
  screen.render(app);
  // Lichess comes first although the Chess.com report was assigned last, so order follows the
  // source, not assignment.
  const auto shown = screen.dashboards();
  ASSERT_EQ(shown.size(), 2);
  EXPECT_TRUE(shows_text(shown[0], "🏆 Lichess Performance Report"));
  EXPECT_TRUE(shows_text(shown[1], "🏆 Chess.com Performance Report"));
  // The Chess.com report has no monthly points, so its dashboard shows the no-data text instead of
  // a chart.
  EXPECT_TRUE(shows_text(shown[1], "No date data available to plot graph."));
  EXPECT_FALSE(shows_text(shown[0], "No date data available to plot graph."));

  const auto* chart = shown[0]->findChild<MonthlyChart*>();
  ASSERT_TRUE(chart);
  const auto& columns = chart->canvas()->chart_layout().columns;
  // With 30 months given, only 24 columns are laid out, and the first column is the first month
  // pushed, "2023.01", shown as "01/23".
  ASSERT_EQ(columns.size(), 24u);  // the oldest 24 months
  EXPECT_FLOAT_EQ(columns[0].white.bar.box.height, 40);
  EXPECT_FLOAT_EQ(columns[0].black.bar.box.height, 75);
  EXPECT_EQ(columns[0].month.text, "01/23");
  EXPECT_EQ(columns[0].white.games.text, "5g");
  EXPECT_EQ(columns[0].black.games.text, "4g");

  // The same reports again keep the same widgets.
  screen.render(app);
  // Comparing widget pointers shows render reused the dashboards rather than rebuilding them.
  EXPECT_EQ(screen.dashboards(), shown);
}

// Whether some pixel inside the box differs from the background: the text was drawn there.
bool inked(const QImage& image, const Rect& box, QRgb background) {
  // Box coordinates are truncated to whole pixels; a box of zero width or height finds no ink.
  for (int y = static_cast<int>(box.y); y < static_cast<int>(box.y + box.height); ++y)
    for (int x = static_cast<int>(box.x); x < static_cast<int>(box.x + box.width); ++x)
      if (image.pixel(x, y) != background) return true;
  return false;
}

TEST(MonthlyChartWidget, AMonthWithoutGamesForOneColourDrawsATwoPixelBar) {
  for (BoardTheme board_theme : {BoardTheme::Blue, BoardTheme::BlueDark}) {
    const AppTheme theme = app_theme_for(board_theme);
    const bool dark = is_dark_theme(theme);
    SCOPED_TRACE(dark ? "dark" : "light");
    const ReportColours colours = report_colours(dark);
    // March had White games only, April Black games only.
    const std::vector<ChartMonth> months{{"03/24", 60, 0, 5, 0}, {"04/24", 0, 25, 0, 4}};
    MonthlyChart chart(months, colours, theme.text);
    auto* canvas = chart.findChild<MonthlyChartCanvas*>();
    ASSERT_TRUE(canvas);
    const auto& columns = canvas->chart_layout().columns;
    ASSERT_EQ(columns.size(), 2u);
    const ChartBarColumn* empty[] = {&columns[0].black, &columns[1].white};
    for (const ChartBarColumn* bars : empty) {
      // A 0% bar still gets 2 pixels of height at the normal 20-pixel width, so the column is
      // visible.
      EXPECT_FLOAT_EQ(bars->bar.box.height, 2);
      EXPECT_FLOAT_EQ(bars->bar.box.width, 20);
      EXPECT_EQ(bars->percent.text, "0%");
      EXPECT_EQ(bars->games.text, "0g");
    }

    QImage image(canvas->size(), QImage::Format_RGB32);
    // Filled first so every pixel has a known value before the canvas draws.
    image.fill(qRgb(1, 2, 3));
    // Rendered without the window-background flag, so pixel (0,0) shows what the canvas itself
    // paints there.
    canvas->render(&image, {}, {}, QWidget::DrawChildren);
    const QRgb background = image.pixel(0, 0);  // above March's White percentage: nothing drawn there
    const QRgb black_fill = to_qcolor(colours.black_bar).rgb();
    const Rect& bar = columns[0].black.bar.box;
    const int mid_x = static_cast<int>(bar.x + bar.width / 2);
    const int top = static_cast<int>(bar.y);
    // Rows top and top+1 are bar colour and the rows just outside are background: the bar is
    // exactly two pixels tall.
    EXPECT_EQ(image.pixel(mid_x, top), black_fill) << "the bar's first row";
    EXPECT_EQ(image.pixel(mid_x, top + 1), black_fill) << "the bar's second row";
    EXPECT_EQ(image.pixel(mid_x, top - 1), background) << "nothing above a 2-pixel bar";
    EXPECT_EQ(image.pixel(mid_x, top + 2), background) << "nothing under it before the games text";
    const Rect& white = columns[1].white.bar.box;
    // April's empty White bar also has ink on its top row and none on the row above it.
    EXPECT_NE(image.pixel(static_cast<int>(white.x + white.width / 2), static_cast<int>(white.y)), background);
    EXPECT_EQ(image.pixel(static_cast<int>(white.x + white.width / 2), static_cast<int>(white.y) - 1), background);
    for (const ChartBarColumn* bars : empty) {
      EXPECT_TRUE(inked(image, bars->percent.box, background)) << "the \"0%\" is drawn";
      EXPECT_TRUE(inked(image, bars->games.box, background)) << "the \"0g\" is drawn";
    }
    // Only April's month label is checked for ink.
    EXPECT_TRUE(inked(image, columns[1].month.box, background)) << "the month label is drawn";
  }
}

}  // namespace
