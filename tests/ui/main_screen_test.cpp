// The main screen in the window: sizes on resize, the evaluation bar, player bars, mode selector.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTest>

#include "app/shell/contrast.h"
#include "app/shell/file_problems.h"
#include "app/shell/theme.h"
#include "ui/board/board_widget.h"
#include "ui/board/eval_bar_widget.h"
#include "ui/shell/main_screen.h"
#include "ui/shell/main_window.h"
#include "ui/board/player_bar.h"
#include "ui/style_sheet.h"
#include "ui/widget_test_support.h"

namespace {

// Adds two helpers to the shared window fixture: screen() reaches the main screen, and in_window
// gives a widget's rectangle in the window's coordinates, so nested widgets can be tested against
// the window's rectangle from (0,0).
struct MainScreenWindow : MainWindowUnderTest {
  MainScreen& screen() { return window.main_screen(); }
  QRect in_window(const QWidget* w) { return QRect(w->mapTo(&window, QPoint(0, 0)), w->size()); }
};

// All 20 mixes of panel, extras and size (2 × 2 × 5) run in one window. Each layout is checked
// after a change from the last one, growing as well as shrinking.
TEST(MainScreen, BoardStaysSquareAndInsideTheWindowOnResize) {
  MainScreenWindow w;
  w.show(1010, 680);
  for (bool panel : {false, true})
    for (bool extras : {false, true})
      for (QSize size : {QSize(1010, 680), QSize(860, 560), QSize(1400, 950), QSize(1010, 1000), QSize(1600, 620)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height() << " panel " << panel << " extras " << extras);
        w.app.show_panel = panel;
        w.app.show_eval_bar = extras;
        // One flag drives both the eval bar and the coordinates, so the board is 20 wider exactly
        // when both are on.
        w.app.settings_tab.show_coordinates = extras;
        w.window.resize(size);
        // Events are processed after the resize so the new size is laid out before render, and
        // again after render before anything is measured.
        QApplication::processEvents();
        w.window.render(w.app);
        QApplication::processEvents();
        const QRect window_rect(QPoint(0, 0), w.window.size());
        const BoardWidget* board = w.screen().board();
        // The size checks below are derived from the square size read back from the board: with
        // squares of 60 the board must be 480 wide, or 500 with coordinates.
        const int s = board->view().square_size;
        EXPECT_EQ(board->width(), board->height());
        EXPECT_EQ(board->width(), 8 * s + (extras ? 20 : 0));
        EXPECT_TRUE(window_rect.contains(w.in_window(board))) << "board " << w.in_window(board).right() << ","
                                                               << w.in_window(board).bottom();
        EXPECT_TRUE(window_rect.contains(w.in_window(w.screen().board_column())));
        const QWidget* mode_row = w.screen().findChild<QWidget*>("mode_selector");
        EXPECT_TRUE(window_rect.contains(w.in_window(mode_row))) << "mode row bottom " << w.in_window(mode_row).bottom();
        EXPECT_EQ(w.screen().side_column()->isVisible(), panel);
        if (panel) {
          const QRect side = w.in_window(w.screen().side_column());
          // The side column keeps a width of 500 at every size tried, ends inside the window and
          // starts to the right of the board column.
          EXPECT_EQ(side.width(), 500);
          EXPECT_LE(side.right(), window_rect.right());
          EXPECT_GT(side.left(), w.in_window(w.screen().board_column()).right());
        }
        EXPECT_EQ(w.screen().eval_bar()->isVisible(), extras);
        // The eval bar matches the eight squares, without the coordinate margin.
        if (extras) { EXPECT_EQ(w.screen().eval_bar()->height(), 8 * s); }
      }
}

TEST(MainScreen, EvalBarPaintsTheWhiteShareFromWhitesSide) {
  for (bool flipped : {false, true}) {
    SCOPED_TRACE(flipped ? "flipped" : "white at bottom");
    MainScreenWindow w;
    w.app.engine_stopped = false;
    w.app.eval_score = 2.0f;  // white share about 0.69
    w.app.settings_tab.flip_board = flipped;
    w.show(1010, 680);
    const QImage bar = w.screen().eval_bar()->grab().toImage();
    const int h = bar.height();
    // Samples column 7 a tenth in from each end and 40% in from the black end. With a bar 500 high
    // and white at the bottom these are rows 450, 50 and 200. Row 200 is 60% up from white's end,
    // so it lies inside a share of about 0.69.
    const QColor near_white_side = bar.pixelColor(7, flipped ? h / 10 : h - h / 10);
    const QColor near_black_side = bar.pixelColor(7, flipped ? h - h / 10 : h / 10);
    const QColor past_half_on_white_side = bar.pixelColor(7, flipped ? h * 6 / 10 : h * 4 / 10);
    EXPECT_EQ(near_white_side, QColor(230, 230, 230));
    EXPECT_EQ(past_half_on_white_side, QColor(230, 230, 230));
    EXPECT_EQ(near_black_side, QColor(51, 51, 51));
  }
  // This window keeps the fixture's engine_stopped, unlike the loop above. The bar must still be
  // one grey 2 pixels from each end, although the score is 5.
  MainScreenWindow off;
  off.app.eval_score = 5;
  off.show(1010, 680);
  const QImage bar = off.screen().eval_bar()->grab().toImage();
  EXPECT_EQ(bar.pixelColor(7, 2), QColor(128, 128, 128));
  EXPECT_EQ(bar.pixelColor(7, bar.height() - 2), QColor(128, 128, 128));
}

TEST(MainScreen, PlayerBarsStatusLineAndModeSelector) {
  MainScreenWindow w;
  w.app.mode = AppMode::Puzzle;
  w.app.status_text = "Find the best move";
  w.show(1010, 680);
  EXPECT_EQ(w.screen().top_bar()->name_text(), "Puzzle (Tactics)");
  EXPECT_EQ(w.screen().bottom_bar()->name_text(), "You");
  auto* status = w.screen().findChild<QLabel*>("status_text");
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->text(), "Find the best move");

  w.app.mode = AppMode::Classroom;
  // White lacks one pawn while Black lacks a knight and two pawns. So White's bar counts 3
  // captures and a lead of 3 + 1 + 1 − 1 = 4, and the top bar shows no lead.
  w.app.game = chess::Game(chess::Board::from_fen("r1bqkbnr/pppp2pp/8/8/8/8/PPPP1PPP/RNBQKBNR w KQkq - 0 1").board.value());
  w.app.status_text = "Move not in PGN database!";
  w.window.render(w.app);
  EXPECT_EQ(status->text(), "Move not in PGN database!") << "shown in every mode";
  EXPECT_EQ(w.screen().bottom_bar()->name_text(), "White Player");
  EXPECT_EQ(w.screen().bottom_bar()->captured_count(), 3);
  EXPECT_EQ(w.screen().bottom_bar()->lead_text(), " +4");
  EXPECT_EQ(w.screen().top_bar()->lead_text(), "");

  auto* engine = w.screen().findChild<QRadioButton*>("mode_engine");
  ASSERT_NE(engine, nullptr);
  EXPECT_TRUE(w.screen().findChild<QRadioButton*>("mode_classroom")->isChecked());
  // The click only sends ModeSelected. This test never passes that message to update, so app.mode
  // stays Classroom for the render below.
  QTest::mouseClick(engine, Qt::LeftButton);
  ASSERT_FALSE(w.sent.empty());
  const auto* chosen = std::get_if<msg::ModeSelected>(&w.sent.back());
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->mode, AppMode::Engine);
  // The view, not the click, decides what is checked.
  w.window.render(w.app);
  EXPECT_TRUE(w.screen().findChild<QRadioButton*>("mode_classroom")->isChecked());
}

// A per-user file that could not be read is said in the status line in the theme's error colour,
// until another text takes its place.
TEST(MainScreen, AFileThatCouldNotBeReadIsSaidInTheErrorColour) {
  MainScreenWindow w;
  // The status line is built from a read error on the explorer cache through file_problems_text,
  // worded as the app words it.
  w.app.file_problems.explorer_cache = "line 1, column 9: syntax error";
  w.app.status_text = file_problems_text(w.app.file_problems, w.app.ui_lang);
  for (BoardTheme board : {BoardTheme::Blue, BoardTheme::BlueDark}) {
    SCOPED_TRACE(static_cast<int>(board));
    w.app.settings_tab.board_theme = board;
    w.show(1010, 680);
    auto* status = w.screen().findChild<QLabel*>("status_text");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text().toStdString(), w.app.status_text);
    // The expected colour is worked out from the theme and its background, and the label's sheet
    // must hold that one color rule and nothing else.
    const Rgba error = error_text_on(theme(w.app), theme(w.app).background);
    EXPECT_EQ(status->styleSheet(), QString("color: %1;").arg(qss_colour(error)));
    // The 0.01 allows for float rounding in the contrast ratio.
    EXPECT_GE(contrast_ratio(error, theme(w.app).background), text_contrast - 0.01f);
  }
  // Any other status text clears the sheet, so the error colour does not stay on later messages.
  w.app.status_text = "Correct!";
  w.window.render(w.app);
  auto* status = w.screen().findChild<QLabel*>("status_text");
  EXPECT_EQ(status->styleSheet(), "");
}

TEST(StyleSheet, EveryNamedStyleHasARuleAndColoursFollowTheTheme) {
  for (BoardTheme t : {BoardTheme::Blue, BoardTheme::GreenDark, BoardTheme::Enby}) {
    const QString qss = style_sheet(t);
    const AppTheme theme = app_theme_for(t);
    // Each named button and container style must appear by name in the sheet of each theme tested.
    for (const auto& b : named_button_styles(theme)) { EXPECT_TRUE(qss.contains(QString::fromStdString(b.name))) << b.name; }
    for (const auto& c : named_container_styles(theme)) { EXPECT_TRUE(qss.contains(QString::fromStdString(c.name))) << c.name; }
    EXPECT_TRUE(qss.contains("QMainWindow, QWidget#main_screen { background-color: " + qss_colour(theme.background)));
    EXPECT_TRUE(qss.contains("QRadioButton[talvoric_style=\"radio_style\"]::indicator:checked"));
  }
  // qss_colour always writes an alpha: 1 for an rgb8 colour, and the float as given otherwise.
  EXPECT_EQ(qss_colour(rgb8(205, 210, 106)), "rgba(205, 210, 106, 1)");
  EXPECT_EQ(qss_colour(Rgba{0, 0, 0, 0.7f}), "rgba(0, 0, 0, 0.7)");
  // The sheet parses: a styled button takes its colour.
  QWidget host;
  host.setStyleSheet(style_sheet(BoardTheme::Blue));
  QPushButton* b = new QPushButton(&host);
  b->setProperty(style_property, "close_button_style");
  b->resize(40, 20);
  // Polishing applies the sheet without showing the host, so grab paints the button with its
  // style.
  host.ensurePolished();
  b->ensurePolished();
  const QImage img = b->grab().toImage();
  const QColor c = img.pixelColor(20, 10);
  EXPECT_NEAR(c.red(), 204, 3);
  EXPECT_NEAR(c.green(), 51, 3);
}

TEST(StyleSheet, LabelsStayReadableOnLightCardsAndScrolledPagesInDarkThemes) {
  for (BoardTheme t : {BoardTheme::Blue, BoardTheme::BrownDark}) {
    SCOPED_TRACE(static_cast<int>(t));
    const AppTheme theme = app_theme_for(t);
    QWidget host;
    host.setStyleSheet(style_sheet(t));
    // The styled-background flag lets this plain QWidget paint the sheet's background, and the
    // name main_screen makes it match the sheet's QWidget#main_screen rule.
    host.setAttribute(Qt::WA_StyledBackground);
    host.setObjectName("main_screen");
    auto* scroll = new QScrollArea(&host);
    auto* content = new QWidget;
    auto* card = new QWidget(content);
    card->setProperty(style_property, "soft_card_style");
    auto* on_card = new QLabel("on the card", card);
    auto* on_page = new QLabel("on the page", content);
    on_page->move(0, 40);
    scroll->setWidget(content);
    host.resize(200, 120);
    scroll->resize(200, 120);
    host.show();
    QApplication::processEvents();
    const QColor card_text = on_card->palette().color(QPalette::WindowText);
    // Text on the card must stay dark, with lightness under 0.3, in the dark theme too.
    EXPECT_LT(card_text.lightnessF(), 0.3) << card_text.name().toStdString();
    EXPECT_EQ(on_page->palette().color(QPalette::WindowText), QColor::fromRgbF(theme.text.r, theme.text.g, theme.text.b));
    // The page under the label shows the window's theme colour, not the system's light grey.
    const QImage page = host.grab().toImage();
    EXPECT_EQ(page.pixelColor(150, 100), QColor::fromRgbF(theme.background.r, theme.background.g, theme.background.b));
  }
}

}  // namespace

namespace {
// Switching modes changes the toolbar's second row and the board's size follows the window: neither
// may widen the window, and a window once large can be made small again.
TEST(MainScreen, SwitchingModesAndShrinkingKeepTheWindowTheUsersSize) {
  MainScreenWindow w;
  w.app.show_panel = true;
  w.app.show_eval_bar = true;
  w.app.settings_tab.show_coordinates = true;
  // Three puzzles, with the first one current, give Puzzle mode something to show.
  w.app.puzzle_list.resize(3);
  w.app.puzzle_status = 0;
  w.show(1010, 680);
  // Puzzle comes between every other mode, so each change into and out of it is checked.
  for (AppMode mode : {AppMode::Classroom, AppMode::Puzzle, AppMode::Engine, AppMode::Puzzle, AppMode::Training,
                       AppMode::Puzzle, AppMode::Course}) {
    SCOPED_TRACE(static_cast<int>(mode));
    w.app.mode = mode;
    w.app.panel_tab = mode == AppMode::Puzzle ? PanelTab::SearchAndPuzzles : PanelTab::Notation;
    w.window.render(w.app);
    QApplication::processEvents();
    EXPECT_EQ(w.window.size(), QSize(1010, 680));
  }
  // The window is made large and rendered, then shrunk in height, to check that the large size
  // does not become a floor.
  w.window.resize(1400, 950);
  QApplication::processEvents();
  w.window.render(w.app);
  QApplication::processEvents();
  w.window.resize(1010, 560);
  QApplication::processEvents();
  w.window.render(w.app);
  QApplication::processEvents();
  EXPECT_EQ(w.window.size(), QSize(1010, 560));
  // With coordinates on, the squares must fit the smaller height: (560 − 130 − 20) / 8 = 51 in
  // integer division, so the square is at most 51.
  EXPECT_LE(w.screen().board()->view().square_size, (560 - 130 - 20) / 8);
}
}  // namespace
