// The move list while a game is stepped through and when a game is chosen: what it shows after each
// arrow key is what a list made afresh for that position shows, rows that change only in colour keep
// their place and height, and a note too long for the list opens whole in the note reader. With
// TALVORIC_SHOT_DIR set, the reader is saved as a picture in a light and a dark theme.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "app/side/shown_note.h"
#include "app/update.h"
#include "services/pgn/pgn.h"
#include "support/test_files.h"
#include "ui/pages/side_panel.h"
#include "ui/shell/main_window.h"
#include "ui/shell/top_level_view.h"
#include "ui/side/cell_list.h"
#include "ui/side/note_reader.h"
#include "ui/side/notation_panel.h"
#include "ui/widget_test_support.h"

namespace {

struct NotationWindow : MainWindowUnderTest {
  NotationWindow() {
    app.mode = AppMode::Classroom;
    app.panel_tab = PanelTab::Notation;
    app.explorer_online = false;
  }
  void render() {
    window.render(app);
    QApplication::processEvents();
  }
  void send(Message m) {
    update(app, std::move(m));
    render();
  }
  // Hands what the window sent to update, then renders.
  void deliver_sent() {
    std::vector<Message> pending;
    pending.swap(sent);
    for (Message& m : pending) update(app, std::move(m));
    render();
  }
  // The first game of the PGN text chosen from the library, as a click on its row chooses it.
  void choose_first_game(const std::string& pgn) {
    update(app, msg::GamesLoaded{parse_pgn_games(pgn)});
    update(app, msg::ExplorerGameSelected{0});
  }
  NotationPanel* panel() { return window.top_level_view().side_panel()->notation_panel(); }
  CellList* list() { return panel()->move_list(); }
};

void step(NotationWindow& w, event::Key key) { w.send(msg::EventOccurred{event::KeyPressed{key, false}}); }

std::vector<int> row_heights(CellList* list) {
  std::vector<int> out;
  for (int i = 0; i < static_cast<int>(list->rows().size()); ++i) out.push_back(list->row_rect(i).height());
  return out;
}

// A list made afresh for the same App, in a window of the same size.
void expect_as_made_afresh(NotationWindow& w, const std::string& where) {
  NotationWindow fresh;
  fresh.app = w.app;
  fresh.show(w.window.width(), w.window.height());
  EXPECT_EQ(w.list()->rows(), fresh.list()->rows()) << where;
  EXPECT_EQ(row_heights(w.list()), row_heights(fresh.list())) << where;
}

std::string game_with_notes(const std::string& start_note, const std::string& first_move_notes) {
  return "[Event \"Notes\"]\n[Result \"*\"]\n\n{" + start_note + "} 1. e4 " + first_move_notes +
         " e5 2. Nf3 {A short note.} Nc6 3. Bb5 *\n";
}

// The window with the reader over it as the screen shows it on a real display, else the reader.
void save_shot(QWidget* window, QWidget* reader, const std::string& name) {
  const char* dir = std::getenv("TALVORIC_SHOT_DIR");
  if (!dir) return;
  // The pop-up drawn and on the screen first.
  EXPECT_TRUE(QTest::qWaitForWindowExposed(reader));
  QTest::qWait(200);
  QPixmap shot = QGuiApplication::platformName() == "xcb"
                     ? QGuiApplication::primaryScreen()->grabWindow(0, window->x(), window->y(), window->width(), window->height())
                     : reader->grab();
  shot.save(QDir(dir).filePath(QString::fromStdString(name + ".png")));
}

}  // namespace

TEST(NotationSteps, EveryArrowKeyShowsTheListAFreshOneWouldShow) {
  for (const char* file : {"pgn/lichess_noted.pgn", "pgn/master_notes.pgn"}) {
    SCOPED_TRACE(file);
    NotationWindow w;
    w.choose_first_game(fixture_text(file));
    w.show();
    const std::size_t plies = w.app.move_texts_redo.size();
    ASSERT_GT(plies, 80u);
    expect_as_made_afresh(w, "chosen");
    // Right to the end, then Left back to the start, looked at on the way.
    for (std::size_t i = 1; i <= 2 * plies; ++i) {
      step(w, i <= plies ? event::Key::ArrowRight : event::Key::ArrowLeft);
      if (i % 29 == 0 || i == plies || i == 2 * plies)
        expect_as_made_afresh(w, "after step " + std::to_string(i) + ", ply " + std::to_string(w.app.move_texts.size()));
    }
    EXPECT_TRUE(w.app.move_texts.empty());
  }
}

TEST(NotationSteps, RowsThatChangeOnlyInColourKeepTheirPlaceAndHeight) {
  NotationWindow w;
  w.choose_first_game(fixture_text("pgn/master_notes.pgn"));
  w.show();
  CellList* list = w.list();
  QSignalSpy resets(list->model(), &QAbstractItemModel::modelReset);
  const std::vector<int> heights = row_heights(list);
  for (int i = 0; i < 30; ++i) step(w, event::Key::ArrowRight);
  EXPECT_EQ(resets.count(), 0) << "the rows were laid out again";
  EXPECT_EQ(row_heights(list), heights);
  // The highlight went with the moves: the 30th ply (15... c5) is lit, the first no longer.
  const std::size_t first = 1;  // the game's opening text stands in row 0
  EXPECT_FALSE(list->rows()[first].cells[1].background.isValid());
  EXPECT_TRUE(list->rows()[first + 14].cells[2].background.isValid());

  // Another game is laid out anew.
  w.choose_first_game(fixture_text("pgn/lichess_noted.pgn"));
  w.render();
  EXPECT_EQ(resets.count(), 1);
  expect_as_made_afresh(w, "another game chosen");
}

TEST(NotationSteps, ANoteTooLongForTheListOpensWholeInTheReader) {
  std::string megabyte;
  while (megabyte.size() < (1u << 20)) megabyte += "Sentence " + std::to_string(megabyte.size()) + " of a note that runs on. ";
  megabyte.pop_back();
  std::string many_comments;
  for (int i = 0; i < 100'000; ++i) many_comments += "{Note " + std::to_string(i) + ".} ";
  struct Case {
    const char* name;
    std::string pgn;
    int row, cell;         // where the cut note is shown
    bool moves;            // a click on it also shows its move
    std::string whole;     // what the reader shows
    std::string shown_end;  // the end of what the list shows
  };
  const Case cases[] = {
      {"a megabyte comment on a move", game_with_notes("An opening text.", "{" + megabyte + "}"), 1, 1, true, megabyte, "…"},
      {"100,000 comments on a move", game_with_notes("An opening text.", many_comments), 1, 1, true, "", "…"},
      {"a megabyte opening text", game_with_notes(megabyte, "{Best by test.}"), 0, 0, false, megabyte, "…"},
  };
  for (BoardTheme theme : {BoardTheme::Blue, BoardTheme::BrownDark}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      NotationWindow w;
      w.app.settings_tab.board_theme = theme;
      w.choose_first_game(c.pgn);
      w.show();
      CellList* list = w.list();
      const Cell& cell = list->rows()[static_cast<std::size_t>(c.row)].cells[static_cast<std::size_t>(c.cell)];
      ASSERT_FALSE(cell.lines.empty());
      EXPECT_TRUE(cell.lines.back().text.endsWith(QString::fromStdString(c.shown_end)));
      EXPECT_LE(cell.lines.size(), note_shown_lines + 2) << "the move, the lines shown and the ellipsis";
      const std::string whole = c.whole.empty() ? w.app.move_annotations.at(0) : c.whole;

      const QRect r = list->row_rect(c.row);
      const QRect at = list->cell_rects(list->rows()[static_cast<std::size_t>(c.row)], r)[static_cast<std::size_t>(c.cell)];
      w.sent.clear();
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(at.center().x(), std::min(at.center().y(), list->viewport()->height() - 5)));
      if (c.moves) {
        ASSERT_EQ(w.sent.size(), 1u);
        ASSERT_TRUE(std::get_if<msg::GoToPly>(&w.sent.back()));
        EXPECT_EQ(std::get<msg::GoToPly>(w.sent.back()).ply, 1u);
      } else {
        EXPECT_TRUE(w.sent.empty()) << "the opening text is no move";
      }
      NoteReader* reader = w.panel()->note_reader();
      ASSERT_TRUE(reader);
      ASSERT_TRUE(reader->isVisible());
      EXPECT_EQ(reader->text(), whole);
      QString shown = reader->view()->toPlainText();
      shown.remove(u'\n');
      QString expected = QString::fromStdString(whole);
      expected.remove(u'\n');
      expected.remove(u' ');
      shown.remove(u' ');
      EXPECT_EQ(shown, expected) << "every word of the note, none left out";
      save_shot(&w.window, reader, std::string("note-reader-") + std::string(display_name(theme)) + "-" + std::to_string(&c - cases));
      QTest::keyClick(reader->view(), Qt::Key_Escape);
      EXPECT_FALSE(reader->isVisible());

      // Open, it goes when the game it belongs to goes.
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(at.center().x(), std::min(at.center().y(), list->viewport()->height() - 5)));
      w.deliver_sent();
      ASSERT_TRUE(reader->isVisible());
      w.choose_first_game(game_with_notes("Another game.", "{Best by test.}"));
      w.render();
      EXPECT_FALSE(reader->isVisible());
    }
  }
}

// A move beside a note taller than the list stands at the top of its row, where the list shows the
// row when the move is stepped to, not centred out of sight below.
TEST(NotationSteps, AMoveBesideANoteTallerThanTheListIsDrawnWhereTheListShowsIt) {
  std::string note;
  for (int i = 0; note.size() < 3500; ++i) note += "Line " + std::to_string(i) + " of a long printed note. ";
  NotationWindow w;
  w.choose_first_game("[Event \"Notes\"]\n[Result \"*\"]\n\n1. e4 e5 {" + note + "} 2. Nf3 Nc6 *\n");
  w.show();
  step(w, event::Key::ArrowRight);  // 1. e4, whose row holds the long note beside it
  CellList* list = w.list();
  const QRect row = list->row_rect(0);
  ASSERT_GT(row.height(), list->viewport()->height()) << "the fixture's note must be taller than the list";
  const QRect white = list->cell_rects(list->rows()[0], row)[1].intersected(list->viewport()->rect());
  ASSERT_FALSE(white.isEmpty()) << "the list shows the row of the move stepped to";
  // The band where the first line of the cell stands: the move's text draws more than a plain fill.
  const QImage shot = list->viewport()->grab().toImage();
  const QRect band(white.left() + 8, white.top() + 2, white.width() - 16, 18);
  std::set<QRgb> colours;
  for (int y = band.top(); y <= band.bottom(); ++y)
    for (int x = band.left(); x <= band.right(); ++x) colours.insert(shot.pixel(x, y));
  EXPECT_GT(colours.size(), 3u) << "nothing drawn at the top of the move's cell";
}
