// The library, Download Games and About pages as widgets (offscreen): rows from the model, the
// messages rows and buttons send, and the cards' busy and status states.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <vector>

#include "app/library/download_games_view.h"
#include "app/update.h"
#include "ui/library/about_panel.h"
#include "ui/library/download_games_panel.h"
#include "ui/library/library_model.h"
#include "ui/library/library_panel.h"
#include "ui/library/library_table.h"
#include "ui/style_sheet.h"
#include "ui/widget_test_support.h"

namespace {

// A game with the given white player and result; black, date and the default moves e4 c5 are
// fixed, and the ECO column reads B20 for those moves.
PgnGame game(std::string white, std::string result, std::vector<std::string> moves = {"e4", "c5"}) {
  PgnGame g;
  g.white = std::move(white);
  g.black = "Opponent";
  g.result = std::move(result);
  g.date = "2024";
  g.moves = std::move(moves);
  return g;
}

// The display text the panel's model gives for a cell, as the table shows it.
QString cell(const LibraryPanel& panel, int row, int column) {
  return panel.model()->data(panel.model()->index(row, column)).toString();
}

// An empty library and a search with no match show different texts in the empty label; the search
// ignores case, so "ALI" finds "Alice".
TEST(LibraryPanelWidget, EmptyLibraryAndNoMatch) {
  Sent sent;
  LibraryPanel panel(sent.sink());
  App app;
  panel.render(app);
  EXPECT_FALSE(panel.showing_rows());
  EXPECT_EQ(panel.empty_label()->text(), "No entries loaded in local schema.");
  EXPECT_EQ(panel.card_lines()[3]->text(), "📂 File Name: No file loaded");

  app.loaded_games = {game("Alice", "1-0")};
  app.library_search = "bob";
  panel.render(app);
  EXPECT_FALSE(panel.showing_rows());
  EXPECT_EQ(panel.empty_label()->text(), "No matching games found.");
  app.library_search = "ALI";
  panel.render(app);
  EXPECT_TRUE(panel.showing_rows());
  EXPECT_EQ(panel.model()->rowCount(), 1);
}

TEST(LibraryPanelWidget, TheCardSaysWhichGamesWereLeftOut) {
  Sent sent;
  LibraryPanel panel(sent.sink());
  // The panel is shown so that isVisible reflects whether the left-out line is hidden.
  panel.show();
  App app;
  app.loaded_games = {game("Alice", "1-0")};
  panel.render(app);
  EXPECT_FALSE(panel.left_out_line()->isVisible());
  // With {1, 0} the line reads "1 game starts from a set-up position" and carries a colour; an
  // empty list hides it again.
  app.loaded_games_left_out = {1, 0};
  panel.render(app);
  EXPECT_TRUE(panel.left_out_line()->isVisible());
  EXPECT_EQ(panel.left_out_line()->text(), "⚠ Left out: 1 game starts from a set-up position");
  EXPECT_NE(panel.left_out_line()->styleSheet().indexOf("color"), -1);
  app.loaded_games_left_out = {};
  panel.render(app);
  EXPECT_FALSE(panel.left_out_line()->isVisible());
}

TEST(LibraryPanelWidget, FilteredRowsKeepTheirNumbersAndSendTheirPosition) {
  Sent sent;
  LibraryPanel panel(sent.sink());
  panel.resize(480, 600);
  panel.show();
  App app;
  // i % 700 == 3 holds for i = 3, 703 and 1403, so three rows match "wanted"; each keeps its
  // library position plus one as its number ("4.", "704.", "1404."), and i = 703 is odd, so row 1
  // shows "0-1" with the red badge.
  for (int i = 0; i < 2000; ++i) app.loaded_games.push_back(game(i % 700 == 3 ? "Wanted" : "Other", i % 2 ? "0-1" : "1-0"));
  app.library_search = "wanted";
  panel.render(app);
  ASSERT_EQ(panel.model()->rowCount(), 3);
  EXPECT_EQ(cell(panel, 0, LibraryModel::Number), "4.");
  EXPECT_EQ(cell(panel, 1, LibraryModel::Number), "704.");
  EXPECT_EQ(cell(panel, 2, LibraryModel::Number), "1404.");
  EXPECT_EQ(cell(panel, 1, LibraryModel::Result), "0-1");
  EXPECT_EQ(panel.model()->data(panel.model()->index(1, 0), LibraryModel::BadgeStyleRole).toString(), "red_badge_style");
  EXPECT_EQ(cell(panel, 0, LibraryModel::Eco), "B20");
  EXPECT_EQ(panel.card_lines()[4]->text(), "📊 Loaded Games: 2000");

  // Clicking filtered row 1 sends library index 703, not the row index.
  const QRect second = panel.table()->visualRect(panel.model()->index(1, LibraryModel::White));
  QTest::mouseClick(panel.table()->viewport(), Qt::LeftButton, {}, second.center());
  ASSERT_TRUE(sent.last<msg::ExplorerGameSelected>());
  EXPECT_EQ(sent.last<msg::ExplorerGameSelected>()->index, 703u) << "row 704. is library position 703";

  // Return on the current row sends that row's library position, 1403 for row 2.
  panel.table()->setFocus();
  panel.table()->setCurrentIndex(panel.model()->index(2, 0));
  QTest::keyClick(panel.table(), Qt::Key_Return);
  ASSERT_TRUE(sent.last<msg::ExplorerGameSelected>());
  EXPECT_EQ(sent.last<msg::ExplorerGameSelected>()->index, 1403u);
}

TEST(LibraryPanelWidget, SearchBoxAndButtonsSendTheirMessages) {
  Sent sent;
  LibraryPanel panel(sent.sink());
  App app;
  app.library_search = "kept";
  // Rendering puts the stored text in the box without sending a message.
  panel.render(app);
  EXPECT_EQ(panel.search_box()->text(), "kept");
  EXPECT_TRUE(sent.messages.empty()) << "showing the stored text sends nothing";
  // Moving the cursor to the end makes the typed "s" append, so the message carries "kepts".
  panel.search_box()->end(false);
  QTest::keyClick(panel.search_box(), Qt::Key_S);
  ASSERT_TRUE(sent.last<msg::LibrarySearchChanged>());
  EXPECT_EQ(sent.last<msg::LibrarySearchChanged>()->text, "kepts");
  QTest::mouseClick(panel.open_button(), Qt::LeftButton);
  EXPECT_TRUE(sent.last<msg::OpenPgnFile>());
  QTest::mouseClick(panel.paste_button(), Qt::LeftButton);
  EXPECT_TRUE(sent.last<msg::AnalyzePgnText>());
}

TEST(LibraryPanelWidget, ANewLibraryReplacesTheRows) {
  Sent sent;
  LibraryPanel panel(sent.sink());
  App app;
  app.loaded_games = {game("A", "1-0"), game("B", "1-0")};
  panel.render(app);
  EXPECT_EQ(cell(panel, 1, LibraryModel::White), "B");
  // Same size, new content: the rows follow.
  app.loaded_games = {game("C", "1-0"), game("D", "1-0")};
  panel.render(app);
  EXPECT_EQ(cell(panel, 1, LibraryModel::White), "D");
  // No render follows the clearing; the test expects row 1 to read empty rather than an old
  // player.
  app.loaded_games.clear();
  EXPECT_EQ(cell(panel, 1, LibraryModel::White), "") << "a stale row reads nothing";
}

// Columns 0 and 3 keep 43 and 73 pixels at any width; the other four share the rest with columns 2
// and 4 equal and twice column 1, and all six add up to the width exactly.
TEST(LibraryTableColumns, FixedColumnsKeepTheirWidth) {
  for (int width : {300, 476, 900}) {
    const auto w = LibraryTable::column_widths(width);
    EXPECT_EQ(w[0], 43);
    EXPECT_EQ(w[3], 73);
    EXPECT_EQ(w[0] + w[1] + w[2] + w[3] + w[4] + w[5], width);
    EXPECT_EQ(w[2], w[4]);
    EXPECT_EQ(w[2], 2 * w[1]);
  }
}

TEST(LibraryPanelWidget, RowNumbersFitTheirColumnWhateverTheLibrarySize) {
  Sent sent;
  LibraryPanel panel(sent.sink());
  panel.resize(476, 600);
  panel.show();
  QFont number_font = panel.table()->font();
  number_font.setPixelSize(12);
  const QFontMetrics metrics(number_font);
  // The first label in the header row is the "#" title over the number column.
  const QLabel* hash = panel.findChild<QWidget*>("library_header")->findChildren<QLabel*>().at(0);
  ASSERT_EQ(hash->text(), "#");
  // Up to 120000 rows, the last number ("120000.") must fit its column less 8 pixels each side in
  // the 12 pixel font, the column never goes below 43, and the header label widens with it.
  for (int count : {9, 999, 3000, 120000}) {
    SCOPED_TRACE(count);
    App app;
    app.loaded_games.assign(static_cast<std::size_t>(count), game("Alice", "1-0"));
    panel.render(app);
    const QString last = cell(panel, count - 1, LibraryModel::Number);
    ASSERT_EQ(last, QString("%1.").arg(count));
    // The number is painted 8 in from each side of its column.
    const int column = panel.table()->columnWidth(LibraryModel::Number);
    EXPECT_EQ(metrics.elidedText(last, Qt::ElideRight, column - 16), last) << "the number is cut";
    EXPECT_GE(column, 43) << "never narrower than usual";
    EXPECT_EQ(hash->width(), column) << "the header follows the rows";
  }
}

// The Lichess card's busy state hides its fetch button and shows the waiting text, while the
// Chess.com card keeps its button.
TEST(DownloadGamesWidget, BusyCardShowsTheWaitingTextAndCardsStayIndependent) {
  Sent sent;
  DownloadGamesPanel panel(sent.sink());
  panel.show();
  App app;
  panel.render(app);
  EXPECT_TRUE(panel.lichess().fetch->isVisible());
  EXPECT_FALSE(panel.lichess().waiting->isVisible());
  EXPECT_FALSE(panel.lichess().status->isVisible()) << "no status, no line";
  EXPECT_TRUE(panel.lichess().white->isChecked());
  // The "&" is shown, not taken for a keyboard mnemonic that underlines the next letter.
  EXPECT_EQ(panel.lichess().fetch->text(), QString::fromUtf8("📥 Fetch && Analyze Games"));

  app.lichess_fetching = true;
  app.lichess_fetch_status = "Fetching last 1000 games for me...";
  panel.render(app);
  EXPECT_FALSE(panel.lichess().fetch->isVisible());
  EXPECT_TRUE(panel.lichess().waiting->isVisible());
  EXPECT_EQ(panel.lichess().status->text(), "Fetching last 1000 games for me...");
  EXPECT_TRUE(panel.chesscom().fetch->isVisible()) << "the Chess.com card is unaffected";

  // Clicking Black on the Chess.com card sends colour 1; after rendering with chesscom_color set,
  // Black is checked there while Lichess stays on White.
  QTest::mouseClick(panel.chesscom().black, Qt::LeftButton);
  ASSERT_TRUE(sent.last<msg::ChessComColorSelected>());
  EXPECT_EQ(sent.last<msg::ChessComColorSelected>()->colour, 1);
  app.chesscom_color = true;
  panel.render(app);
  EXPECT_TRUE(panel.chesscom().black->isChecked());
  EXPECT_TRUE(panel.lichess().white->isChecked());

  // Typing into the empty box sends the whole text, "hk"; Return in the box and the fetch button
  // both send a fetch message.
  QTest::keyClicks(panel.chesscom().username, "hk");
  ASSERT_TRUE(sent.last<msg::ChessComUsernameChanged>());
  EXPECT_EQ(sent.last<msg::ChessComUsernameChanged>()->text, "hk");
  QTest::keyClick(panel.chesscom().username, Qt::Key_Return);
  EXPECT_TRUE(sent.last<msg::FetchChessComGames>());
  QTest::mouseClick(panel.chesscom().fetch, Qt::LeftButton);
  EXPECT_TRUE(sent.last<msg::FetchChessComGames>());
}

// A fetch that returns no games yields the failure text, whose style must hold the failure colour
// from chesscom_card_view and not the green used on success; clearing the failed flag brings the
// green back.
TEST(DownloadGamesWidget, AFailedChessComFetchIsSaidInTheErrorColour) {
  Sent sent;
  DownloadGamesPanel panel(sent.sink());
  panel.show();
  App app;
  app.chesscom_fetching = true;
  update(app, msg::ChessComGamesFetched{std::nullopt});
  panel.render(app);
  const QString failed = panel.chesscom().status->styleSheet();
  EXPECT_EQ(panel.chesscom().status->text(), "Failed to fetch Chess.com games.");
  EXPECT_FALSE(failed.contains(qss_colour(chesscom_colour))) << "not the green of success: " << failed.toStdString();
  const FetchCardView view = chesscom_card_view(app);
  ASSERT_TRUE(view.failure_colour);
  EXPECT_TRUE(failed.contains(qss_colour(*view.failure_colour))) << failed.toStdString();

  app.chesscom_fetch_status = "Chess.com games loaded!";
  app.chesscom_fetch_failed = false;
  panel.render(app);
  EXPECT_TRUE(panel.chesscom().status->styleSheet().contains(qss_colour(chesscom_colour)));
}

// A Lichess answer that cannot be read as games gives a text saying the saved games are kept, in
// the failure colour; starting a new fetch drops that colour for the card's usual blue.
TEST(DownloadGamesWidget, LichessSaysSuccessInItsBlueAndAFailureInTheErrorColour) {
  Sent sent;
  DownloadGamesPanel panel(sent.sink());
  panel.show();
  App app;
  app.lichess_username = "kestrel";
  update(app, msg::FetchLichessGames{});
  update(app, msg::LichessGamesFetched{std::nullopt, {FetchFailure::not_games}});
  panel.render(app);
  EXPECT_EQ(panel.lichess().status->text(), "Failed to fetch: Lichess's answer could not be read as games. Your saved games are kept.");
  const FetchCardView failed = lichess_card_view(app);
  ASSERT_TRUE(failed.failure_colour);
  EXPECT_TRUE(panel.lichess().status->styleSheet().contains(qss_colour(*failed.failure_colour)));

  update(app, msg::FetchLichessGames{});
  panel.render(app);
  EXPECT_FALSE(panel.lichess().status->styleSheet().contains(qss_colour(*failed.failure_colour)));
  EXPECT_TRUE(panel.lichess().status->styleSheet().contains(qss_colour(lichess_status_colour)))
      << panel.lichess().status->styleSheet().toStdString();
}

// The About title carries the program name with its version number.
TEST(AboutWidget, TitleWithTheVersion) {
  AboutPanel about;
  EXPECT_EQ(about.title()->text(), "Talvoric v4.5.0");
}

}  // namespace
