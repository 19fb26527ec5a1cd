// The board widget: clicks, drags and right-button arrows become the board's messages in both
// orientations; grabbed pixels show the highlight and arrow colours.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPointingDevice>

#include "app/board/board_view.h"
#include "app/chess_test_support.h"
#include "ui/board/board_widget.h"
#include "ui/shell/main_screen.h"
#include "ui/shell/main_window.h"
#include "ui/widget_test_support.h"

namespace {

// The square size handed to board_view for the standalone widget.
constexpr int S = 50;

// A standalone BoardWidget whose messages are collected in sent, rendered once from a Classroom
// app with the chosen orientation and piece theme.
struct Board {
  App app;
  std::vector<Message> sent;
  BoardWidget widget{[this](Message m) { sent.push_back(std::move(m)); }};

  explicit Board(bool flipped, PieceTheme pieces = PieceTheme::Brenwick) {
    app.mode = AppMode::Classroom;
    app.settings_tab.flip_board = flipped;
    app.settings_tab.piece_theme = pieces;
    // Square ids "0" to "63", one per square index. The render call and the drop-zone queries use
    // them.
    for (int s = 0; s < 64; ++s) app.square_ids.push_back(std::to_string(s));
    widget.render(board_view(app, theme(app), S), app.square_ids);
  }
  // Presses land on a square's centre taken from square_rect. The same square name therefore hits
  // the right pixels in either orientation.
  QPointF centre(const char* name) const { return QRectF(widget.square_rect(sq(name))).center(); }
  // A press and a release pass the acting button. A move passes no button, only the held ones, as
  // real mouse events do.
  void press(const char* name, Qt::MouseButton b) { send_mouse(&widget, QEvent::MouseButtonPress, centre(name), b, b); }
  void move(const char* name, Qt::MouseButtons held) { send_mouse(&widget, QEvent::MouseMove, centre(name), Qt::NoButton, held); }
  void release(const char* name, Qt::MouseButton b) { send_mouse(&widget, QEvent::MouseButtonRelease, centre(name), b, Qt::NoButton); }
};

// Collects the square field of every message of type T, in the order the messages were sent.
template <class T>
std::vector<std::uint8_t> squares_of(const std::vector<Message>& sent) {
  std::vector<std::uint8_t> out;
  for (const auto& m : sent)
    if (const T* t = std::get_if<T>(&m)) out.push_back(t->square);
  return out;
}

TEST(BoardWidget, ClicksSendTheSquareInBothOrientations) {
  for (bool flipped : {false, true}) {
    SCOPED_TRACE(flipped ? "flipped" : "white at bottom");
    Board b(flipped);
    // An empty square answers the press; a piece answers a click (press and release in place).
    b.press("e4", Qt::LeftButton);
    EXPECT_EQ(squares_of<msg::SquareClicked>(b.sent), (std::vector<std::uint8_t>{sq("e4")}));
    b.release("e4", Qt::LeftButton);
    b.press("g1", Qt::LeftButton);
    // Pressing g1 (a knight) sends nothing yet; the click counts only once it is released on the
    // same square.
    EXPECT_EQ(squares_of<msg::SquareClicked>(b.sent).size(), 1u);
    b.release("g1", Qt::LeftButton);
    EXPECT_EQ(squares_of<msg::SquareClicked>(b.sent), (std::vector<std::uint8_t>{sq("e4"), sq("g1")}));
    // The top-left square is a8 or h1.
    EXPECT_EQ(b.widget.square_at(QPointF(3, 3)), flipped ? sq("h1") : sq("a8"));
  }
}

TEST(BoardWidget, DragFromE2ToE4DropsAndTheDropPointFindsE4) {
  for (bool flipped : {false, true}) {
    SCOPED_TRACE(flipped ? "flipped" : "white at bottom");
    std::vector<Message> sent;
    MainWindow window([&](Message m) { sent.push_back(std::move(m)); });
    App app;
    // A run folder as the engine path makes the window show the main screen rather than the
    // installer.
    app.settings_tab.engine_path_input = TALVORIC_RUN_DIR;  // the main screen, not the installer
    app.puzzle_db_present = true;
    app.mode = AppMode::Classroom;
    app.show_panel = false;
    app.settings_tab.flip_board = flipped;
    for (int s = 0; s < 64; ++s) app.square_ids.push_back(std::to_string(s));
    window.resize(1010, 680);
    window.render(app);
    window.show();
    BoardWidget* board = window.main_screen().board();
    const QPointF e2 = QRectF(board->square_rect(sq("e2"))).center(), e4 = QRectF(board->square_rect(sq("e4"))).center();
    send_mouse(board, QEvent::MouseButtonPress, e2, Qt::LeftButton, Qt::LeftButton);
    // Moving halfway to e4 with the left button held must already count as a drag.
    send_mouse(board, QEvent::MouseMove, (e2 + e4) / 2, Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(board->dragging());
    send_mouse(board, QEvent::MouseMove, e4, Qt::NoButton, Qt::LeftButton);
    send_mouse(board, QEvent::MouseButtonRelease, e4, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(board->dragging());

    std::vector<DropRecord> drops;
    for (const auto& m : sent)
      if (const auto* d = std::get_if<msg::PieceDropped>(&m)) drops.push_back(d->drop);
    // A completed drag sends no SquareClicked, only one PieceDropped.
    EXPECT_TRUE(squares_of<msg::SquareClicked>(sent).empty());
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].from, sq("e2"));
    // The drop target is e2's square rectangle mapped into window coordinates, one square_size on
    // each side.
    const QPoint e2_in_window = board->mapTo(&window, board->square_rect(sq("e2")).topLeft());
    EXPECT_EQ(drops[0].target, (Rect{static_cast<float>(e2_in_window.x()), static_cast<float>(e2_in_window.y()), 1.0f * board->view().square_size,
                                     1.0f * board->view().square_size}));
    // The drop point is in window coordinates: the shell's zone query answers e4's id.
    EXPECT_EQ(window.drop_zones_at(drops[0].point), (std::vector<WidgetId>{std::to_string(sq("e4"))}));
    // A point near the window's corner is outside the board, so no zone answers.
    EXPECT_TRUE(window.drop_zones_at(Point{2, 2}).empty());
  }
}

TEST(BoardWidget, RightButtonDragDrawsAnArrowInBothOrientations) {
  for (bool flipped : {false, true}) {
    SCOPED_TRACE(flipped ? "flipped" : "white at bottom");
    Board b(flipped);
    b.press("e2", Qt::RightButton);
    b.move("e3", Qt::RightButton);
    // Moving within e3 a second time sends no further ArrowMoved. The moves list below therefore
    // holds e3 once, then e4.
    b.move("e3", Qt::RightButton);  // staying on a square enters it once
    b.move("e4", Qt::RightButton);
    b.release("e4", Qt::RightButton);
    EXPECT_EQ(squares_of<msg::ArrowStarted>(b.sent), (std::vector<std::uint8_t>{sq("e2")}));
    EXPECT_EQ(squares_of<msg::ArrowMoved>(b.sent), (std::vector<std::uint8_t>{sq("e3"), sq("e4")}));
    EXPECT_EQ(squares_of<msg::ArrowFinished>(b.sent), (std::vector<std::uint8_t>{sq("e4")}));
    EXPECT_TRUE(squares_of<msg::SquareClicked>(b.sent).empty());
  }
}

// With the glyph piece theme, a left press selects at once and no drag starts, so there is no drop
// and no drop zone. The right button still starts arrows.
TEST(BoardWidget, GlyphBoardClicksAndDrawsButNeverDrags) {
  Board b(false, PieceTheme::FontAlpha);
  b.press("e2", Qt::LeftButton);
  b.move("e4", Qt::LeftButton);
  b.release("e4", Qt::LeftButton);
  EXPECT_EQ(squares_of<msg::SquareClicked>(b.sent), (std::vector<std::uint8_t>{sq("e2")}));
  for (const auto& m : b.sent) { EXPECT_FALSE(std::holds_alternative<msg::PieceDropped>(m)); }
  EXPECT_FALSE(b.widget.dragging());
  EXPECT_TRUE(b.widget.zones_at(b.centre("e4")).empty());
  b.press("a1", Qt::RightButton);
  EXPECT_EQ(squares_of<msg::ArrowStarted>(b.sent), (std::vector<std::uint8_t>{sq("a1")}));
}

// The over colour has channels from 0 to 1 and alpha a. Each channel is round(o·255·a + u·(1−a)).
// For example, o=1, a=0.5, u=100 gives 177.5, which rounds to 178.
QColor blend(const Rgba& over, QColor under) {
  auto ch = [&](float o, int u) { return static_cast<int>(std::lround(o * 255 * over.a + u * (1 - over.a))); };
  return QColor(ch(over.r, under.red()), ch(over.g, under.green()), ch(over.b, under.blue()));
}

// Each channel may be off by up to 3, to allow for rounding and antialiasing.
void expect_near(QColor got, QColor want, const char* what) {
  EXPECT_NEAR(got.red(), want.red(), 3) << what;
  EXPECT_NEAR(got.green(), want.green(), 3) << what;
  EXPECT_NEAR(got.blue(), want.blue(), 3) << what;
}

TEST(BoardWidget, GrabbedPixelsShowHighlightsAndArrowColours) {
  for (bool flipped : {false, true}) {
    SCOPED_TRACE(flipped ? "flipped" : "white at bottom");
    Board b(flipped);
    // Each highlight and arrow is placed on a square whose plain colour is known, so the expected
    // pixels can be computed.
    b.app.last_move_from = sq("e2");  // light square
    b.app.last_move_to = sq("d3");    // empty light square
    b.app.selection_active = true;
    b.app.selected_square = sq("g1");  // dark square
    b.app.user_arrows = {Arrow{sq("a3"), sq("a6")}};
    b.app.hint_arrow = Arrow{sq("h3"), sq("h6")};
    b.app.best_move_arrow = Arrow{sq("h3"), sq("h6")};  // drawn over the hint
    b.widget.render(board_view(b.app, theme(b.app), S), b.app.square_ids);
    const QImage image = b.widget.grab().toImage();
    auto pixel = [&](const char* name, double fx, double fy) {
      const QRect r = b.widget.square_rect(sq(name));
      return image.pixelColor(static_cast<int>(r.x() + fx * r.width()), static_cast<int>(r.y() + fy * r.height()));
    };
    expect_near(pixel("d3", 0.1, 0.1), QColor(205, 210, 106), "light highlight");
    // e2 holds a pawn, so it is sampled near the corner, where the highlight shows beside the
    // piece.
    expect_near(pixel("e2", 0.04, 0.04), QColor(205, 210, 106), "light highlight under a piece");
    expect_near(pixel("g1", 0.04, 0.04), QColor(170, 162, 58), "dark highlight");
    // The unhighlighted dark square gives the base colour used for the h-file blend below.
    expect_near(pixel("d4", 0.1, 0.1), QColor(110, 174, 213), "plain dark square");
    // The shafts cross the centres of a4 (light) and h4 (dark); the best-move arrow lies over the hint.
    expect_near(pixel("a4", 0.5, 0.5), blend(overlay_colour::user_arrow, QColor(235, 249, 255)), "user arrow");
    const QColor dark(110, 174, 213);
    // Both arrows cover h4, so the expected pixel blends the hint over the dark square and then
    // the best-move arrow over that, in drawing order.
    expect_near(pixel("h4", 0.5, 0.5),
                blend(overlay_colour::best_move_arrow, blend(overlay_colour::hint_arrow, dark)), "best move over hint");
  }
}

}  // namespace
