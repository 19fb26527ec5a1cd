// The side column's engine block, notation, reference-database and opening-trainer panels as
// widgets in the real window: what their buttons and rows send, what Course mode shows, that an
// unchanged view rebuilds nothing, and that every control fits the default window. With
// TALVORIC_SHOT_DIR set, each panel is also saved as a picture in a light and a dark theme.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <vector>

#include "app/board/game_loading.h"
#include "app/screen_state.h"
#include "app/update.h"
#include "services/pgn/pgn.h"
#include "ui/pages/side_panel.h"
#include "ui/shell/main_window.h"
#include "ui/shell/top_level_view.h"
#include "ui/side/cell_list.h"
#include "ui/side/engine_line_block.h"
#include "ui/side/notation_panel.h"
#include "ui/side/reference_db_panel.h"
#include "ui/side/trainer_panel.h"
#include "ui/widget_test_support.h"

namespace {

// The real main window in Classroom mode, with helpers to render the current state, reach the side
// panel and read the last message sent.
struct SidePanelsWindow : MainWindowUnderTest {
  SidePanelsWindow() { app.mode = AppMode::Classroom; }
  // The default size of 1010 by 680 is the window that every panel must fit.
  void show(int w = 1010, int h = 680) {
    MainWindowUnderTest::show(w, h);
    QApplication::processEvents();
  }
  void render() {
    window.render(app);
    QApplication::processEvents();
  }
  SidePanel& side() { return *window.top_level_view().side_panel(); }
  // Hands every message sent so far to update, then renders.
  void deliver() {
    // The swap empties the sent list before update runs, so messages sent while updating or
    // rendering land in a fresh list and are not handled twice.
    std::vector<Message> pending;
    pending.swap(sent);
    for (Message& m : pending) update(app, std::move(m));
    render();
  }
  template <class T>
  const T* last() const {
    return sent.empty() ? nullptr : std::get_if<T>(&sent.back());
  }
};

// Clicks the middle of a cell of a row of a list.
void click_cell(CellList* list, int row, int cell) {
  // Works in the list viewport's coordinates; the row and cell must exist, since neither index is
  // checked.
  const QRect r = list->row_rect(row);
  const std::vector<QRect> cells = list->cell_rects(list->rows()[static_cast<std::size_t>(row)], r);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cells[static_cast<std::size_t>(cell)].center());
}

// Clicks the middle of the whole row, for lists whose rows act as one button.
void click_row(CellList* list, int row) { QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->row_rect(row).center()); }

// Every visible button, box and list of the widget lies inside the window.
void expect_inside_window(QWidget* root, QWidget* window) {
  // The frame is the window's own rectangle from 0,0, and each widget is mapped into window
  // coordinates before the check.
  const QRect frame(QPoint(0, 0), window->size());
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (!w->isVisible()) continue;
    // Only buttons, line edits, combo boxes and cell lists are checked; labels and other widgets
    // may run past the edge.
    if (!qobject_cast<QPushButton*>(w) && !qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w) &&
        !dynamic_cast<CellList*>(w))
      continue;
    const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
    EXPECT_TRUE(frame.contains(r)) << w->objectName().toStdString() << " " << w->metaObject()->className() << " at "
                                   << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
  }
}

// Knights go out and back, so every length is a legal game that returns to the start every four
// plies: game_of(6) gives Nf3 Nf6 Ng1 Ng8 Nf3 Nf6.
std::vector<std::string> game_of(int plies) {
  static const char* moves[] = {"Nf3", "Nf6", "Ng1", "Ng8"};
  std::vector<std::string> out;
  for (int i = 0; i < plies; ++i) out.push_back(moves[i % 4]);
  return out;
}

void save_shot(QWidget* w, const std::string& name) {
  const char* dir = std::getenv("TALVORIC_SHOT_DIR");
  // The grab is taken and checked even without TALVORIC_SHOT_DIR, so a widget that cannot be
  // grabbed fails either way; the file is written only when the variable is set.
  const QPixmap shot = w->grab();
  EXPECT_FALSE(shot.isNull());
  if (dir) shot.save(QDir(dir).filePath(QString::fromStdString(name + ".png")));
}

}  // namespace

TEST(EngineBlock, PressingALinePlaysItsFirstMove) {
  SidePanelsWindow w;
  w.app.engine_eval_text = "0.25";
  w.app.engine_best_move = "e2e4";
  // The empty third line gets no button, so three lines make two buttons, numbered from 1 in their
  // text.
  w.app.engine_lines = {"0.25 | e2e4 e7e5", "0.20 | d2d4 d7d5", ""};
  w.show();
  EngineLineBlock* block = w.side().engine_block();
  ASSERT_TRUE(block->isVisible());
  EXPECT_EQ(block->eval_label()->text(), "+0.25");
  ASSERT_EQ(block->line_buttons().size(), 2u);
  EXPECT_EQ(block->line_buttons()[1]->text(), "2. 0.20 | d2d4 d7d5");
  EXPECT_EQ(block->line_buttons()[0]->focusPolicy(), Qt::NoFocus);
  // The line's first move, given as d2d4, is sent as SAN: d4.
  QTest::mouseClick(block->line_buttons()[1], Qt::LeftButton);
  ASSERT_TRUE(w.last<msg::PlaySanMove>());
  EXPECT_EQ(w.last<msg::PlaySanMove>()->san, "d4");
  w.deliver();
  EXPECT_EQ(w.app.san_moves, std::vector<std::string>{"d4"});
  // The lines of the old position went with it: none stand on the new one.
  w.render();
  EXPECT_FALSE(block->isVisible());

  // Lines whose first move is no move here (a text that is not one) do nothing when pressed.
  w.app.engine_eval_text = "0.25";
  w.app.engine_lines = {"0.25 | e2e4 e7e5"};
  w.render();
  ASSERT_FALSE(block->line_buttons().empty());
  // After d4 it is Black to move, so e2e4 is no legal move here.
  ASSERT_EQ(block->line_buttons()[0]->text(), "1. 0.25 | e2e4 e7e5");
  w.sent.clear();
  QTest::mouseClick(block->line_buttons()[0], Qt::LeftButton);
  EXPECT_TRUE(w.sent.empty());
  // In Puzzle mode the lines stay on show but cannot be pressed.
  w.app.mode = AppMode::Puzzle;
  w.render();
  EXPECT_FALSE(block->line_buttons()[0]->isEnabled());
  w.app.mode = AppMode::Classroom;
  // With no evaluation text the whole block is hidden.
  w.app.engine_eval_text.clear();
  w.render();
  EXPECT_FALSE(block->isVisible());
}

TEST(SideColumn, CourseModeShowsOnlyTheTrainerEvenWithTheEngineRunning) {
  SidePanelsWindow w;
  w.app.mode = AppMode::Course;
  w.app.engine_eval_text = "0.25";
  w.app.engine_lines = {"0.25 | e2e4 e7e5"};
  w.app.book_names = {"gm2001", "komodo"};
  w.app.selected_book = "gm2001";
  w.app.book_moves = {{"e2e4", 3}, {"d2d4", 1}};
  w.show();
  // In Course mode the column and pick list are hidden as well as the engine block, even though
  // the engine lines are set.
  EXPECT_FALSE(w.side().column()->isVisible());
  EXPECT_FALSE(w.side().selector()->isVisible());
  EXPECT_FALSE(w.side().engine_block()->isVisible());
  TrainerPanel* t = w.side().trainer();
  ASSERT_TRUE(t->isVisible());
  ASSERT_EQ(t->candidates()->rows().size(), 2u);
  // The book weights are 3 and 1, so d2d4 has 1 of 4, shown as 25.0% in the third cell of its row.
  EXPECT_EQ(t->candidates()->rows()[1].cells[2].lines[0].text, "25.0%");
  click_row(t->candidates(), 1);
  ASSERT_TRUE(w.last<msg::PlayBookMove>());
  EXPECT_EQ(w.last<msg::PlayBookMove>()->uci, "d2d4");
  // Index 1 of the book list is the second name, komodo.
  t->book_list()->activated(1);
  ASSERT_TRUE(w.last<msg::BookSelected>());
  EXPECT_EQ(w.last<msg::BookSelected>()->name, "komodo");
  QTest::mouseClick(t->load_button(), Qt::LeftButton);
  EXPECT_TRUE(w.last<msg::LoadBookFile>());
  EXPECT_EQ(t->current_line()->text(), "Start");
  EXPECT_FALSE(t->end_of_theory()->isVisible());

  // With no book moves left, the end-of-theory notice replaces the candidate list.
  w.app.book_moves.clear();
  w.render();
  EXPECT_TRUE(t->end_of_theory()->isVisible());
  EXPECT_FALSE(t->candidates()->isVisible());
  expect_inside_window(t, &w.window);

  // Leaving Course mode brings the pick list and engine block back.
  w.app.mode = AppMode::Classroom;
  w.render();
  EXPECT_TRUE(w.side().selector()->isVisible());
  EXPECT_TRUE(w.side().engine_block()->isVisible());
}

TEST(NotationPanel, MoveButtonsSendTheirPlyAndTheSummaryToggles) {
  SidePanelsWindow w;
  w.app.panel_tab = PanelTab::Notation;
  replay_and_rewind(w.app, {"e4", "e5", "Nf3", "Nc6", "Bb5"});
  update(w.app, msg::GoToPly{3});  // three plies played, two to come
  w.show();
  NotationPanel* n = w.side().notation_panel();
  ASSERT_TRUE(n->isVisible());
  CellList* list = n->move_list();
  // Five plies make three rows: 1. e4 e5, 2. Nf3 Nc6, 3. Bb5, with White's move in cell 1 and
  // Black's in cell 2.
  ASSERT_EQ(list->rows().size(), 3u);
  // Row 1 holds 2. Nf3 Nc6: a click on the grey Nc6 shows the position after it, four plies in.
  click_cell(list, 1, 2);
  ASSERT_TRUE(w.last<msg::GoToPly>());
  EXPECT_EQ(w.last<msg::GoToPly>()->ply, 4u);
  w.deliver();
  // The game's moves are kept after GoToPly; move_texts holds only those up to the current ply.
  EXPECT_EQ(w.app.move_texts.size(), 4u);
  EXPECT_EQ(w.app.move_texts.back(), "Nc6");
  EXPECT_TRUE(list->rows()[1].cells[2].background.isValid()) << "the clicked move is the current one";
  // Row 0, cell 1 is 1. e4, the first ply.
  click_cell(list, 0, 1);
  EXPECT_EQ(w.last<msg::GoToPly>()->ply, 1u);
  w.deliver();
  EXPECT_EQ(w.app.move_texts, std::vector<std::string>{"e4"});
  // The last row's right half is empty and sends nothing.
  w.sent.clear();
  click_cell(list, 2, 2);
  EXPECT_TRUE(w.sent.empty());

  ASSERT_TRUE(n->summary()->isVisible());
  EXPECT_TRUE(n->summary_details()->isVisible());
  // The toggle only sends a message; the details hide after it is delivered and rendered.
  QTest::mouseClick(n->summary_toggle(), Qt::LeftButton);
  ASSERT_TRUE(w.last<msg::ToggleReviewReport>());
  w.deliver();
  EXPECT_FALSE(n->summary_details()->isVisible());

  QTest::mouseClick(n->save_button(), Qt::LeftButton);
  EXPECT_TRUE(w.last<msg::SaveGame>());
  QTest::mouseClick(n->update_button(), Qt::LeftButton);
  EXPECT_TRUE(w.last<msg::AppendGame>());
  QTest::mouseClick(n->analyze_button(), Qt::LeftButton);
  EXPECT_TRUE(w.last<msg::AnalyzePgnLine>());
  // Each keystroke sends the box's whole text, so the last message holds all that was typed.
  QTest::keyClicks(n->pgn_box(), "1.");
  ASSERT_TRUE(w.last<msg::PgnLineChanged>());
  EXPECT_EQ(w.last<msg::PgnLineChanged>()->text, "1.");

  // The summary is shown in Classroom mode but not in Engine mode.
  w.app.mode = AppMode::Engine;
  w.render();
  EXPECT_FALSE(n->summary()->isVisible());
}

TEST(NotationPanel, EngineOutputAloneRebuildsNothing) {
  SidePanelsWindow w;
  w.app.panel_tab = PanelTab::Notation;
  // 300 plies fill 150 rows of two moves each.
  replay_and_rewind(w.app, game_of(300));
  w.show();
  NotationPanel* n = w.side().notation_panel();
  EXPECT_EQ(n->move_list()->rows().size(), 150u);
  const int rebuilds = n->rebuilds();
  // Twenty renders that change only the engine output must not rebuild the move list, as the
  // rebuild counter shows.
  for (int i = 0; i < 20; ++i) {
    w.app.engine_eval_text = std::to_string(i);
    w.app.engine_lines = {"0.1" + std::to_string(i) + " | g1f3"};
    w.render();
  }
  EXPECT_EQ(n->rebuilds(), rebuilds);
  // Moving the current ply does change the list, and costs exactly one rebuild.
  update(w.app, msg::StepForward{});
  w.render();
  EXPECT_EQ(n->rebuilds(), rebuilds + 1);
}

TEST(NotationPanel, AGamesLongCommentAndSideLineAreReadWholeOverTheLinesTheyTake) {
  SidePanelsWindow w;
  w.app.panel_tab = PanelTab::Notation;
  replay_and_rewind(w.app, {"e4", "e5", "Nf3"});
  const std::string comment =
      "The most popular first move: it frees the queen and the king's bishop, takes the centre and prepares "
      "castling on the king's side.";
  const std::string side_line = "1... c5 2. Nf3 d6 3. d4 cxd4 4. Nxd4 Nf6 5. Nc3 a6 6. Be3 e5 7. Nb3 Be6 8. f3 Be7";
  // The comment belongs to ply 0 (1. e4) and the side line to ply 1 (1... e5); the stamp calls
  // carry them into the state the notation is built from.
  w.app.move_annotations = {{0, comment}};
  w.app.move_variations = {{1, side_line}};
  stamp_annotations(w.app);
  stamp_variations(w.app);
  w.show();
  CellList* list = w.side().notation_panel()->move_list();
  ASSERT_FALSE(list->rows().empty());
  const CellRow& row = list->rows()[0];
  const std::vector<QRect> cells = list->cell_rects(row, list->row_rect(0));
  const struct {
    const char* name;
    std::size_t cell;
    int pixel_size;
  } notes[] = {{"the comment under 1. e4", 1, 12}, {"the side line under 1... e5", 2, 11}};
  for (const auto& n : notes) {
    SCOPED_TRACE(n.name);
    const Cell& cell = row.cells[n.cell];
    ASSERT_EQ(cell.lines.size(), 2u);
    EXPECT_TRUE(cell.lines[1].wrap);
    // The text area is the cell rectangle less the cell's padding and then the row's.
    const QRect inner = cells[n.cell].marginsRemoved(cell.padding).marginsRemoved(row.padding);
    QFont note = list->font(), move = list->font();
    note.setPixelSize(n.pixel_size);
    move.setPixelSize(14);
    // A height of 10000 leaves the wrap unbounded, so the rectangle gives the full height of the
    // wrapped note.
    const QRect wrapped = QFontMetrics(note).boundingRect(QRect(0, 0, inner.width(), 10000), Qt::TextWordWrap, cell.lines[1].text);
    EXPECT_GT(wrapped.height(), QFontMetrics(note).height()) << "more than one line at this width";
    // Room for the move and every line of the note: none is cut short.
    EXPECT_GE(inner.height() + 2, QFontMetrics(move).height() + wrapped.height());
  }
}

TEST(NotationPanel, AGamesOpeningTextStandsAboveItsFirstMoveAndEachNoteOnALineOfItsOwn) {
  SidePanelsWindow w;
  // The opening comment is split over two lines; 1. e4 has two comments, one holding only a [%csl]
  // command, and two side lines.
  update(w.app, msg::GamesLoaded{parse_pgn_games(
                    "[Event \"x\"]\n\n{A chapter's text,\nwrapped as files wrap it.} 1. e4 {Best by test.} {[%csl Re4]} "
                    "{The centre is taken.} (1. d4 {Queen's pawn.}) (1. c4) e5 2. Nf3 *\n")});
  update(w.app, msg::ExplorerGameSelected{0});
  w.show();
  CellList* list = w.side().notation_panel()->move_list();
  ASSERT_EQ(list->rows().size(), 3u) << "the opening text, then the two rows of moves";
  const CellRow& opening = list->rows()[0];
  ASSERT_EQ(opening.cells.size(), 1u);
  ASSERT_EQ(opening.cells[0].lines.size(), 1u);
  // The line break inside the opening comment becomes a space.
  EXPECT_EQ(opening.cells[0].lines[0].text, "A chapter's text, wrapped as files wrap it.");
  EXPECT_TRUE(opening.cells[0].lines[0].wrap);
  const Cell& e4 = list->rows()[1].cells[1];
  std::vector<QString> lines;
  for (const CellText& t : e4.lines) lines.push_back(t.text);
  // The comment holding only [%csl Re4] does not appear; side lines follow the comments, each
  // marked with an arrow.
  EXPECT_EQ(lines, (std::vector<QString>{"e4", "Best by test.", "The centre is taken.", "↳ 1. d4 {Queen's pawn.}", "↳ 1. c4"}));
  // The opening text is no button; the moves below it still send their plies, the current one lit.
  w.sent.clear();
  click_cell(list, 0, 0);
  EXPECT_TRUE(w.sent.empty());
  // With the opening row first, row 1 holds 1. e4 e5, so its cell 2 is e5, the second ply.
  click_cell(list, 1, 2);
  ASSERT_TRUE(w.last<msg::GoToPly>());
  EXPECT_EQ(w.last<msg::GoToPly>()->ply, 2u);
  w.deliver();
  EXPECT_TRUE(list->rows()[1].cells[2].background.isValid());
  EXPECT_EQ(list->rows()[0].cells[0].lines[0].text, "A chapter's text, wrapped as files wrap it.");
}

TEST(CellListWrap, ANarrowerListGivesWrappedTextMoreLines) {
  CellList list;
  Cell cell;
  // The long text is doubled and its last flag is the wrap flag, so at any likely width it spans
  // several lines.
  cell.lines.push_back({QString("a note of many words that must be read whole, however narrow the list is").repeated(2),
                        QColor(Qt::black), 12, false, true});
  CellRow row;
  row.cells.push_back(cell);
  list.set_rows({row});
  list.resize(400, 600);
  list.show();
  QApplication::processEvents();
  // Row height is measured at 400 pixels wide, then again at 200, where the same text must take
  // more lines.
  const int wide = list.row_rect(0).height();
  list.resize(200, 600);
  QApplication::processEvents();
  EXPECT_GT(list.row_rect(0).height(), wide);
}

TEST(ReferenceDbPanel, RowsSendTheirMoveAndTheStoredGameIndex) {
  SidePanelsWindow w;
  w.app.panel_tab = PanelTab::ReferenceDb;
  w.app.explorer_online = false;
  w.show();
  ReferenceDbPanel* r = w.side().reference_db_panel();
  EXPECT_TRUE(r->no_moves_label()->isVisible());
  EXPECT_EQ(r->no_moves_label()->text(), "No evaluations loaded in active context.");
  EXPECT_TRUE(r->no_games_label()->isVisible());
  EXPECT_FALSE(r->left_out_label()->isVisible());
  // The first count, 2, is the one the warning names.
  w.app.loaded_games_left_out = {2, 0};
  w.render();
  EXPECT_TRUE(r->left_out_label()->isVisible());
  EXPECT_EQ(r->left_out_label()->text(), "⚠ Left out: 2 games start from a set-up position");

  w.app.explorer_rows = {{"e4", 10, "W:100% D:0% L:0%"}, {"d4", 5, "W:40% D:20% L:40%"}};
  // Each game stores index 900 + 7 * i, so row 29 holds 1103; the click must send that stored
  // index, not the row number.
  for (std::uint32_t i = 0; i < 30; ++i) w.app.explorer_games.push_back({"Game " + std::to_string(i), 900 + 7 * i});
  w.render();
  ASSERT_TRUE(r->move_rows()->isVisible());
  click_row(r->move_rows(), 1);
  ASSERT_TRUE(w.last<msg::PlaySanMove>());
  EXPECT_EQ(w.last<msg::PlaySanMove>()->san, "d4");
  // Scrolls row 29 into view first, so the row's rectangle lies in the viewport when clicked.
  r->game_rows()->show_row(29);
  QApplication::processEvents();
  click_row(r->game_rows(), 29);
  ASSERT_TRUE(w.last<msg::ExplorerGameSelected>());
  EXPECT_EQ(w.last<msg::ExplorerGameSelected>()->index, 900u + 7 * 29);
  QTest::mouseClick(r->online_toggle(), Qt::LeftButton);
  EXPECT_TRUE(w.last<msg::ToggleExplorerOnline>());
  // The bar of 100% wins: 240, 22 and 32 pixels, inside the row.
  const CellRow& row = r->move_rows()->rows()[0];
  EXPECT_EQ(row.cells[2].width, 240);
  EXPECT_EQ(row.cells[3].width, 22);
  EXPECT_EQ(row.cells[4].width, 32);
  const QRect rect = r->move_rows()->row_rect(0);
  const std::vector<QRect> cells = r->move_rows()->cell_rects(row, rect);
  // The last of the bar's cells ends inside the row, and the next line checks the bar's parts
  // touch with no gap.
  EXPECT_LE(cells[4].right(), rect.right());
  EXPECT_EQ(cells[3].left(), cells[2].right() + 1);
}

TEST(SidePanels, EveryPanelFitsTheDefaultWindowAndIsGrabbedInALightAndADarkTheme) {
  // A light and a dark board theme, each in English and Chinese: four windows in all, each built
  // afresh.
  for (BoardTheme board_theme : {BoardTheme::Blue, BoardTheme::BrownDark}) {
    for (Language lang : {Language::English, Language::Chinese}) {
      const std::string theme_name = std::string(display_name(board_theme)) + (lang == Language::Chinese ? "-cn" : "");
      SCOPED_TRACE(theme_name);
      SidePanelsWindow w;
      w.app.settings_tab.board_theme = board_theme;
      w.app.ui_lang = lang;
      w.app.engine_eval_text = "-0.45";
      w.app.engine_best_move = "g1f3";
      w.app.engine_lines = {"-0.45 | g1f3 g8f6 c2c4", "-0.50 | e2e4 e7e5", "-0.61 | d2d4 d7d5 c2c4 e7e6 b1c3 g8f6"};
      replay_and_rewind(w.app, game_of(80));
      // 80 knight plies are loaded and the view stands at ply 41.
      update(w.app, msg::GoToPly{41});
      w.app.move_annotations = {{0, "Best Move"}, {1, "Blunder"}, {3, "Inaccuracy"}, {4, "📖 Book"}};
      w.app.move_variations = {{2, "Nc3 Nc6"}};
      w.app.opening_name = "Réti Opening: King's Indian Attack";
      w.app.explorer_rows = {{"Nf3", 120, "W:45% D:30% L:25%"}, {"e4", 80, "W:100% D:0% L:0%"}, {"d4", 3, "W:0% D:100% L:0%"}};
      for (std::uint32_t i = 0; i < 30; ++i)
        w.app.explorer_games.push_back({"Kasparov, Garry vs Karpov, Anatoly (1-0) [1985.10." + std::to_string(i) + "]", i});
      w.app.book_names = {"gm2001", "komodo"};
      w.app.selected_book = "gm2001";
      // Black to move after the 41st ply: its pawn and knight moves.
      const char* replies[] = {"g8f6", "b8c6", "e7e5", "d7d5", "c7c5", "e7e6", "g7g6", "b8a6", "h7h5", "a7a5"};
      // Forty moves cycle over the ten replies with weights 400, 200, 133 and so on down to 10,
      // making the candidate list long enough to need scrolling.
      for (int i = 0; i < 40; ++i) w.app.book_moves.push_back({replies[i % 10], static_cast<std::uint16_t>(400 / (i + 1))});
      w.show();
      // Each tab is rendered, checked for fit, and grabbed under its own name.
      for (PanelTab tab : {PanelTab::Notation, PanelTab::ReferenceDb, PanelTab::Explorer}) {
        w.app.panel_tab = tab;
        w.render();
        expect_inside_window(w.side().column(), &w.window);
        save_shot(&w.window, theme_name + "-" + std::string(json_name(tab)));
      }
      // Course mode swaps the column for the trainer, which is checked and grabbed last.
      w.app.mode = AppMode::Course;
      w.render();
      expect_inside_window(w.side().trainer(), &w.window);
      save_shot(&w.window, theme_name + "-trainer");
    }
  }
}

// What is typed stays in the box while its texts reach the app state one by one; a text the state
// takes from elsewhere (a set-up applied without notation) replaces it, focus or not.
TEST(NotationPanel, ThePgnBoxKeepsTypingAndTakesATextFromElsewhere) {
  SidePanelsWindow w;
  w.app.panel_tab = PanelTab::Notation;
  w.app.mode = AppMode::Classroom;
  w.app.explorer_online = false;
  // The window is shown active so the box can take keyboard focus, which keyClicks and the focus
  // check need.
  w.show_active();
  NotationPanel* n = w.side().notation_panel();
  n->pgn_box()->setFocus();
  QApplication::processEvents();
  QTest::keyClicks(n->pgn_box(), "1. d4 Nf6");
  w.render();  // a render before the typed texts arrive leaves the box as typed
  EXPECT_EQ(n->pgn_box()->text(), "1. d4 Nf6");
  std::vector<Message> typed;
  typed.swap(w.sent);
  for (Message& m : typed) {  // each keystroke's text arrives with a render after it
    update(w.app, std::move(m));
    w.render();
    EXPECT_EQ(n->pgn_box()->text(), "1. d4 Nf6");
  }
  // All the keystroke texts together leave the state holding the whole line.
  ASSERT_EQ(w.app.pgn_line_text, "1. d4 Nf6");
  update(w.app, msg::AnalyzePgnLine{});
  w.render();
  // Analyzing the typed line does not take focus from the box.
  ASSERT_TRUE(n->pgn_box()->hasFocus());

  // A set-up is built through the editor's messages: the board is cleared, a king is placed on
  // square 4 and another on square 60, and the set-up is applied, which closes the editor and sets
  // a position with no notation.
  update(w.app, msg::OpenSetup{});
  update(w.app, msg::SetupPage{setup_msg::ClearEditor{}});
  update(w.app, msg::SetupPage{setup_msg::PaletteSelected{static_cast<std::uint8_t>(chess::PieceKind::King), 0}});
  update(w.app, msg::SetupPage{setup_msg::EditorSquareClicked{4}});
  update(w.app, msg::SetupPage{setup_msg::PaletteSelected{static_cast<std::uint8_t>(chess::PieceKind::King), 1}});
  update(w.app, msg::SetupPage{setup_msg::EditorSquareClicked{60}});
  update(w.app, msg::SetupPage{setup_msg::ApplySetup{}});
  ASSERT_FALSE(w.app.setup_open);
  w.render();
  EXPECT_EQ(n->pgn_box()->text(), "") << "the old line is not left to analyze over the set-up";
}
