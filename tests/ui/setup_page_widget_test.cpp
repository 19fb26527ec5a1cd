// The setup page in a real window (offscreen): clicks and drags on the editor board, dragging a
// piece off it, palette drops, the refusal text, and every control reachable at the default size.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <deque>

#include "app/boot.h"
#include "app/chess_test_support.h"
#include "app/setup/setup_editor.h"
#include "app/update.h"
#include "ui/setup/editor_board_widget.h"
#include "ui/setup/palette_cell.h"
#include "ui/setup/setup_page.h"
#include "ui/shell/main_window.h"
#include "ui/shell/top_level_view.h"
#include "ui/widget_test_support.h"

namespace {

// A window on the setup page whose messages run through update, with the zone queries answered by
// the window as the shell answers them.
struct SetupWindow {
  App app = boot(false);
  // Messages from the window are queued rather than applied during the mouse event; pump applies
  // them.
  std::deque<Message> queue;
  // The sink captures this, so a SetupWindow must stay where it was built.
  MainWindow window{[this](Message m) { queue.push_back(std::move(m)); }};

  explicit SetupWindow(int width = 1010, int height = 680) {
    app.settings_tab.engine_path_input = TALVORIC_RUN_DIR;  // past the engine installer
    app.puzzle_db_present = true;
    // The same update the app runs opens the setup screen before the first render.
    update(app, msg::OpenSetup{});
    window.resize(width, height);
    window.render(app);
    window.show();
    // Lets layout and geometry settle so square and widget positions read later are real.
    QApplication::processEvents();
  }
  SetupPage& page() { return *window.top_level_view().setup_page(); }
  EditorBoardWidget& board() { return *page().board(); }

  void pump() {
    // Loops until the queue is empty because answering a drop-zone query pushes a new message that
    // must also go through update; the window renders once at the end.
    while (!queue.empty()) {
      Message m = std::move(queue.front());
      queue.pop_front();
      Task task = update(app, std::move(m));
      for (auto& effect : task.effects)
        if (auto* p = std::get_if<Task::Platform>(&effect))
          if (auto* zones = std::get_if<platform::DropZonesAt>(&p->op)) queue.push_back(zones->answer(window.drop_zones_at(zones->point)));
    }
    window.render(app);
  }

  // A square's centre in the board widget's coordinates.
  QPointF centre(const char* square) { return QRectF(board().square_rect(sq(square))).center(); }
  void click(QWidget* w, QPointF at) {
    // The release carries no held buttons, matching the button state after a real release.
    send_mouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    send_mouse(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    pump();
  }
  void click_square(const char* square) { click(&board(), centre(square)); }
  // Presses on `from` at `start`, moves in two steps to `end` (both in from's coordinates), lets go.
  void drag(QWidget* from, QPointF start, QPointF end) {
    send_mouse(from, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // Moves carry no changed button but LeftButton as held, as a drag with the button down does.
    send_mouse(from, QEvent::MouseMove, (start + end) / 2, Qt::NoButton, Qt::LeftButton);
    send_mouse(from, QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
    send_mouse(from, QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
    pump();
  }
  // A point of the board in `w`'s coordinates.
  QPointF on_board(QWidget* w, const char* square) { return w->mapFrom(&window, board().mapTo(&window, centre(square))); }
  std::string placement() {
    const std::string fen = editor_fen(app.setup_editor);
    // Only the placement field of the FEN, before the first space.
    return fen.substr(0, fen.find(' '));
  }
};

}  // namespace

TEST(SetupPageWidget, ClicksPlaceThePaletteSelectionAndTheEraserRemoves) {
  SetupWindow w;
  ASSERT_EQ(w.window.top_level_view().shown_screen(), Screen::Setup);
  PaletteCell* white_queen = w.page().palette_cell(1);
  // Palette cell 1 holds the white queen, kind 4.
  ASSERT_EQ(white_queen->view().kind, 4);
  w.click(white_queen, QPointF(23, 23));
  EXPECT_EQ(w.app.setup_editor.palette_kind, 4);
  // Colour 0 is White, as the white queen cell gives.
  EXPECT_EQ(w.app.setup_editor.palette_colour, 0);
  EXPECT_TRUE(w.page().palette_cell(1)->view().selected);

  w.click_square("e4");  // empty square
  w.click_square("a7");  // a black pawn, replaced
  // e4 gets a queen, and a7 loses its black pawn to a white queen.
  EXPECT_EQ(w.placement(), "rnbqkbnr/Qppppppp/8/8/4Q3/8/PPPPPPPP/RNBQKBNR");

  // Choosing the eraser also drops the palette selection.
  w.page().eraser_button()->click();
  w.pump();
  EXPECT_FALSE(w.page().palette_cell(1)->view().selected);
  w.click_square("e4");
  w.click_square("a7");
  // Both squares are emptied again, so a7's rank reads "1ppppppp".
  EXPECT_EQ(w.placement(), "rnbqkbnr/1ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR");
}

TEST(SetupPageWidget, DraggingAPieceMovesItInBothOrientations) {
  for (bool flipped : {false, true}) {
    SCOPED_TRACE(flipped ? "flipped" : "White at the bottom");
    SetupWindow w;
    if (flipped) {
      w.page().flip_button()->click();
      w.pump();
    }
    // Just right of the rank labels, the top-left square is h1 when flipped and a8 otherwise.
    EXPECT_EQ(w.board().square_at(QPointF(EditorBoardWidget::label_width + 3, 3)), sq(flipped ? "h1" : "a8"));
    // The same g1→f3 drag by square centres must move the knight in both orientations.
    w.drag(&w.board(), w.centre("g1"), w.centre("f3"));
    EXPECT_FALSE(w.board().dragging());
    EXPECT_EQ(w.placement(), "rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R");
  }
}

TEST(SetupPageWidget, DraggingAPieceOffTheBoardRemovesIt) {
  SetupWindow w;
  // Let go over the title, well away from the board.
  QWidget* board = &w.board();
  // A point near the window's bottom edge, mapped into board coordinates, so the release lands off
  // the board.
  const QPointF outside = board->mapFrom(&w.window, QPointF(10, w.window.height() - 5));
  ASSERT_FALSE(board->rect().contains(outside.toPoint()));
  w.drag(board, w.centre("d8"), outside);
  // The queen dragged from d8 is gone and nothing else changed.
  EXPECT_EQ(w.placement(), "rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR");
}

TEST(SetupPageWidget, APaletteDragDropsANewPieceOnTheSquare) {
  SetupWindow w;
  w.page().clear_button()->click();
  w.pump();
  ASSERT_TRUE(w.app.setup_editor.pieces.empty());
  // At this size the palette lies under the opening column: scroll it into view, d5 stays in view too.
  PaletteCell* black_knight = w.page().palette_cell(10);
  // Cell 10 is the black knight: kind 1, colour 1.
  ASSERT_EQ(black_knight->view().kind, 1);
  ASSERT_EQ(black_knight->view().colour, 1);
  w.page().scroll_area()->ensureWidgetVisible(black_knight);
  QApplication::processEvents();
  // Every event goes to the palette cell, so the end point is d5 in the cell's coordinates.
  w.drag(black_knight, QPointF(23, 23), w.on_board(black_knight, "d5"));
  EXPECT_FALSE(black_knight->dragging());
  EXPECT_EQ(w.placement(), "8/8/8/3n4/8/8/8/8");
  // Dropping from the palette also leaves that cell selected.
  EXPECT_TRUE(w.page().palette_cell(10)->view().selected);
}

TEST(SetupPageWidget, ARefusedApplyShowsWhyAndKeepsThePage) {
  SetupWindow w;
  w.page().clear_button()->click();
  w.pump();
  // Either hidden or not visible counts as not showing before any apply.
  EXPECT_TRUE(w.page().refusal_text()->isHidden() || !w.page().refusal_text()->isVisible());
  // An empty board is refused for lacking exactly one king, and the page stays.
  w.page().apply_button()->click();
  w.pump();
  EXPECT_EQ(w.window.top_level_view().shown_screen(), Screen::Setup);
  EXPECT_TRUE(w.page().refusal_text()->isVisible());
  EXPECT_TRUE(w.page().refusal_text()->text().contains("exactly one king")) << w.page().refusal_text()->text().toStdString();
  // Reset brings the start position back, which hides the refusal and lets Apply reach the main
  // screen.
  w.page().reset_button()->click();
  w.pump();
  EXPECT_FALSE(w.page().refusal_text()->isVisible());
  w.page().apply_button()->click();
  w.pump();
  EXPECT_EQ(w.window.top_level_view().shown_screen(), Screen::Main);
}

TEST(SetupPageWidget, LoadShowsTheNotationAndTheLinesPosition) {
  SetupWindow w;
  EXPECT_FALSE(w.page().notation_block()->isVisible());
  QComboBox* systems = w.page().system_list();
  ASSERT_EQ(systems->count(), 55);
  const int vienna = systems->findText("ViennaGame");
  ASSERT_GT(vienna, 0);
  systems->setCurrentIndex(vienna);
  // setCurrentIndex does not emit activated, so it is emitted by hand as a user's choice would.
  Q_EMIT systems->activated(vienna);
  w.pump();
  QComboBox* variations = w.page().variation_list();
  ASSERT_EQ(variations->count(), 3);
  // Choosing the system fills the variation list with 3 entries, starting at "Any".
  EXPECT_EQ(variations->currentText(), "Any");
  Q_EMIT variations->activated(2);
  w.pump();
  EXPECT_EQ(w.app.setup_editor.variation, "FrankensteinDracula");
  w.page().load_button()->click();
  w.pump();
  EXPECT_TRUE(w.page().notation_block()->isVisible());
  // Shown with a non-breaking space after each move number.
  EXPECT_TRUE(w.page().notation_text()->text().startsWith(QString::fromUtf8("1.\u00a0e4 e5 2.\u00a0Nc3")));
  EXPECT_TRUE(w.page().notation_text()->text().endsWith(QString::fromUtf8("10.\u00a0Nxa8")));
  // The line ends with White's 10.Nxa8, so Black is to move after loading.
  EXPECT_EQ(w.app.setup_editor.side_to_move, chess::Color::Black);
  // The side-to-move button is marked bold, the other is not.
  EXPECT_TRUE(w.page().black_button()->styleSheet().contains("bold"));
  EXPECT_FALSE(w.page().white_button()->styleSheet().contains("bold"));
}

TEST(SetupPageWidget, EveryControlIsReachableAtTheDefaultSizeAndSideBySideWhenWide) {
  struct Case {
    int width, height;
    bool wrapped;
  };
  // At 1010x680 the tool column wraps under the board; at 1400x900 it sits beside it.
  for (const Case c : {Case{1010, 680, true}, Case{1400, 900, false}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    SetupWindow w(c.width, c.height);
    SetupPage& page = w.page();
    EXPECT_EQ(page.tool_column_wrapped(), c.wrapped);
    QScrollArea* scroll = page.scroll_area();
    // Nothing needs a sideways scroll.
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    std::vector<QWidget*> controls = {page.system_list(), page.variation_list(), page.load_button(), page.cancel_button(),
                                      page.apply_button(), page.eraser_button(), page.white_button(), page.black_button(),
                                      page.flip_button(), page.reset_button(), page.clear_button(), page.board()};
    // The 12 palette cells are added by index 0 to 11.
    for (std::size_t i = 0; i < 12; ++i) controls.push_back(page.palette_cell(i));
    for (QWidget* control : controls) {
      // Scrolls with no margin, then checks the whole control fits inside the viewport.
      scroll->ensureWidgetVisible(control, 0, 0);
      QApplication::processEvents();
      const QRect in_viewport(control->mapTo(scroll->viewport(), QPoint(0, 0)), control->size());
      EXPECT_TRUE(scroll->viewport()->rect().contains(in_viewport)) << control->metaObject()->className() << " "
                                                                    << control->accessibleName().toStdString();
    }
  }
}

TEST(SetupPageWidget, SquaresScrolledOutOfSightTakeNoDrop) {
  // 420 pixels is too short for the whole board, so part of it must scroll out of view.
  SetupWindow w(1010, 420);
  QScrollBar* bar = w.page().scroll_area()->verticalScrollBar();
  bar->setValue(bar->maximum());
  QApplication::processEvents();
  const QPointF a8 = w.board().mapTo(&w.window, w.centre("a8"));
  const QPointF a1 = w.board().mapTo(&w.window, w.centre("a1"));
  QWidget* viewport = w.page().scroll_area()->viewport();
  ASSERT_FALSE(viewport->rect().contains(viewport->mapFrom(&w.window, a8).toPoint()));
  ASSERT_TRUE(viewport->rect().contains(viewport->mapFrom(&w.window, a1).toPoint()));
  // A piece let go over the toolbar must not land on the hidden rank under it.
  EXPECT_TRUE(w.window.drop_zones_at(Point{static_cast<float>(a8.x()), static_cast<float>(a8.y())}).empty());
  EXPECT_EQ(w.window.drop_zones_at(Point{static_cast<float>(a1.x()), static_cast<float>(a1.y())}),
            (std::vector<WidgetId>{w.app.setup_editor.editor_square_ids.at(sq("a1"))}));
}
