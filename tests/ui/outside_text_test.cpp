// Texts from files, servers and the user are shown as they are: a name written as HTML is shown
// with its tags, not drawn as a heading or a link.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QLabel>
#include <QTableView>
#include <QTextDocument>
#include <QTextLayout>

#include "ui/qt_text.h"
#include "ui/report/report_screen.h"
#include "ui/widget_test_support.h"

namespace {

// This markup would show as a large coloured heading followed by a link if drawn as HTML. Its
// words HUGE RED are how the tests find where it is shown.
const std::string hostile = "<h1 style='color:red'>HUGE RED</h1><a href='https://example.com'>link</a>";

// The labels under `root` that show the hostile text, each checked to show it literally (Qt draws a
// label's text as HTML unless it is plain text by format, or does not look like markup).
int labels_showing_it_literally(const QWidget* root) {
  // Counts the labels whose text holds the marker and checks each of them. Other labels are
  // skipped, so the caller must check the count to know the text was shown at all.
  int shown = 0;
  for (const QLabel* label : root->findChildren<QLabel*>()) {
    if (!label->text().contains("HUGE RED")) continue;
    ++shown;
    // Literal means plain text by format, or left to Qt's guess and not taken for markup. A label
    // set to rich text fails either way.
    const bool literal = label->textFormat() == Qt::PlainText ||
                         (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text()));
    EXPECT_TRUE(literal) << label->objectName().toStdString() << " draws " << label->text().toStdString();
  }
  return shown;
}

PgnGame hostile_game() {
  PgnGame game;
  game.white = hostile;
  game.black = hostile;
  game.result = "1-0";
  game.date = "2024.01.01";
  game.moves = {"e4", "e5"};
  return game;
}

TEST(OutsideText, NamesAndStatusLinesAreShownAsTheyAre) {
  struct Case {
    const char* name;
    std::function<void(App&)> set;
    // The least number of labels that must show the text. The library card case needs none, since
    // its game names are checked in the table by the tests below.
    int at_least;  // labels that show the text
  };
  const Case cases[] = {
      {"player bars and status line",
       [](App& app) {
         app.mode = AppMode::Classroom;
         app.white_name = app.black_name = hostile;
         app.status_text = hostile;
       },
       3},
      {"library card",
       [](App& app) {
         app.panel_tab = PanelTab::Explorer;
         app.loaded_games = {hostile_game()};
       },
       0},
      {"game fetch status lines",
       [](App& app) {
         app.panel_tab = PanelTab::DownloadGames;
         app.lichess_fetch_status = app.chesscom_fetch_status = hostile;
       },
       2},
      {"current puzzle",
       [](App& app) {
         app.panel_tab = PanelTab::CurrentPuzzle;
         Puzzle p;
         p.puzzle_id = "x";
         p.fen = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1";
         p.moves = "e7e5 g1f3";
         p.themes = p.game_url = p.opening_tags = hostile;
         app.puzzle_list = {p};
         app.puzzle_status = 0;
       },
       1},
  };
  for (const Case& c : cases) {
    // Each case gets a new window, so no setting from an earlier case is still shown.
    MainWindowUnderTest w;
    c.set(w.app);
    w.show();
    EXPECT_GE(labels_showing_it_literally(&w.window), c.at_least) << c.name;
  }
}

TEST(OutsideText, LibraryTooltipsShowNamesAsTheyAre) {
  MainWindowUnderTest w;
  w.app.panel_tab = PanelTab::Explorer;
  w.app.loaded_games = {hostile_game()};
  w.show();
  const QTableView* table = w.window.findChild<QTableView*>();
  ASSERT_TRUE(table);
  const QAbstractItemModel* model = table->model();
  ASSERT_GE(model->rowCount(), 1);
  int names = 0;
  for (int column = 0; column < model->columnCount(); ++column) {
    const QString tip = model->data(model->index(0, column), Qt::ToolTipRole).toString();
    // Only columns that show the name are checked. The tooltip is turned into text the way a
    // tooltip would take it, as HTML when it looks like markup, and must read back with its exact
    // tags.
    if (!model->data(model->index(0, column), Qt::DisplayRole).toString().contains("HUGE RED")) continue;
    ++names;
    // What the tooltip draws, as text: the name with its tags.
    QTextDocument drawn;
    if (Qt::mightBeRichText(tip)) drawn.setHtml(tip);
    else drawn.setPlainText(tip);
    EXPECT_EQ(drawn.toPlainText().toStdString(), hostile) << column;
  }
  // Two columns, one for each player name.
  EXPECT_EQ(names, 2);
}

// The report screen is built on its own with a message sink and rendered from an App that has only
// a report set.
TEST(OutsideText, ReportOpeningNamesAreShownAsTheyAre) {
  Sent sent;
  ReportScreen screen(sent.sink());
  App app;
  app.dashboard_open = true;
  PlayerReport report;
  report.source = "Lichess";
  report.best_opening = report.worst_opening = hostile;
  report.insights = {hostile};
  report.advice = hostile;
  app.lichess_report = report;
  screen.render(app);
  EXPECT_GE(labels_showing_it_literally(&screen), 2);
}

// A name that turns the rest of its line around: an override to right-to-left, never closed.
const std::string overriding = "kes\u202Etrel";
// The part after the override, used to find every label that shows the name.
const QString tail = "trel";

// True when every character of the text is drawn left of the one after it, as written (the
// texts here are Latin letters, digits and punctuation only).
bool drawn_in_written_order(const QString& text, const QFont& font) {
  // Lays the text out as one line with a left-to-right base direction; a width of 100000 pixels
  // keeps it from wrapping.
  QTextLayout layout(text, font);
  QTextOption option;
  option.setTextDirection(Qt::LeftToRight);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(100000);
  layout.endLayout();
  qreal last = -1;
  // The x of each cursor position must never fall back, because a right-to-left run shows as
  // positions moving leftwards.
  for (int i = 0; i < text.size(); ++i) {
    const qreal x = line.cursorToX(i);
    if (x < last) return false;
    last = x;
  }
  return true;
}

bool holds_bidi_control(const QString& text) { return std::any_of(text.begin(), text.end(), is_bidi_control); }

TEST(OutsideText, AnOverrideInANameDoesNotTurnTheRestOfTheLineAround) {
  // The layout check sees what the override does when it is left in.
  ASSERT_FALSE(drawn_in_written_order(to_qt("Fetching games for " + overriding + "..."), QFont()));

  struct Case {
    const char* name;
    std::function<void(App&)> set;
  };
  const Case cases[] = {
      {"player bars and status line",
       [](App& app) {
         app.mode = AppMode::Classroom;
         app.white_name = app.black_name = overriding;
         app.status_text = "Review of " + overriding + " vs Carlsen";
       }},
      {"game fetch status lines",
       [](App& app) {
         app.panel_tab = PanelTab::DownloadGames;
         app.lichess_fetch_status = "Fetching last 1000 games for " + overriding + "...";
         app.chesscom_fetch_status = "Fetched " + overriding + " (12 games)";
       }},
      {"current puzzle",
       [](App& app) {
         app.panel_tab = PanelTab::CurrentPuzzle;
         Puzzle p;
         p.puzzle_id = "x";
         p.fen = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1";
         p.moves = "e7e5 g1f3";
         p.themes = "fork " + overriding + " short";
         p.game_url = p.opening_tags = overriding;
         app.puzzle_list = {p};
         app.puzzle_status = 0;
       }},
  };
  for (const Case& c : cases) {
    MainWindowUnderTest w;
    c.set(w.app);
    w.show();
    // Each label showing the name must have every bidi control dropped and be drawn in written
    // order. It must also read kestrel, which is the name with only the override taken out.
    int shown = 0;
    for (const QLabel* label : w.window.findChildren<QLabel*>()) {
      if (!label->text().contains(tail)) continue;
      ++shown;
      EXPECT_FALSE(holds_bidi_control(label->text())) << c.name << ": " << label->objectName().toStdString();
      EXPECT_TRUE(drawn_in_written_order(label->text(), label->font())) << c.name << ": " << label->text().toStdString();
      EXPECT_TRUE(label->text().contains("kestrel")) << "the name reads as written: " << label->text().toStdString();
    }
    // At least one label per case is required, so a case that shows the name nowhere fails.
    EXPECT_GE(shown, 1) << c.name;
  }
}

TEST(OutsideText, LibraryCellsAndReportTextsDropTheOverride) {
  MainWindowUnderTest w;
  w.app.panel_tab = PanelTab::Explorer;
  PgnGame game = hostile_game();
  game.white = game.black = overriding;
  w.app.loaded_games = {game};
  w.show();
  const QTableView* table = w.window.findChild<QTableView*>();
  ASSERT_TRUE(table);
  const QAbstractItemModel* model = table->model();
  int names = 0;
  for (int column = 0; column < model->columnCount(); ++column) {
    const QString cell = model->data(model->index(0, column), Qt::DisplayRole).toString();
    if (!cell.contains(tail)) continue;
    ++names;
    // The cell holds the name with only the override dropped, and its tooltip holds no bidi
    // control.
    EXPECT_EQ(cell, "kestrel");
    EXPECT_FALSE(holds_bidi_control(model->data(model->index(0, column), Qt::ToolTipRole).toString()));
  }
  EXPECT_EQ(names, 2);

  Sent sent;
  ReportScreen screen(sent.sink());
  App app;
  app.dashboard_open = true;
  PlayerReport report;
  report.source = "Lichess";
  report.best_opening = "Sicilian " + overriding + " Defence";
  app.lichess_report = report;
  screen.render(app);
  int openings = 0;
  for (const QLabel* label : screen.findChildren<QLabel*>()) {
    if (!label->text().contains(tail)) continue;
    ++openings;
    // The opening name loses the override but keeps the words around it.
    EXPECT_EQ(label->text(), "Sicilian kestrel Defence");
  }
  EXPECT_GE(openings, 1);
}

}  // namespace
