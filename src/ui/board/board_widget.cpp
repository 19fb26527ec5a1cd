/*
 * Paints the board from a BoardView and turns mouse input into Messages sent through dispatch_.
 * render compares each new view with the shown one. It repaints the whole widget, or only the
 * region where the overlay changed, and it starts drawing the piece pictures and toggles opaque
 * painting. paintEvent draws the squares, then the optional coordinate band, the overlay frame and
 * any dragged piece, in that order. A left press on a picture piece is remembered in press_square_
 * and becomes a drag once the pointer moves past the drag distance. Release sends SquareClicked or
 * PieceDropped, and the right button drives the arrow messages.
 */
#include "ui/board/board_widget.h"

#include <QApplication>
#include <QFont>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "ui/frame_change.h"
#include "ui/frame_painter.h"
#include "ui/board/piece_pixmaps.h"
#include "ui/qt_text.h"

namespace {
// Width of the strip right of and below the squares that holds the rank and file labels; with
// 60-pixel squares the widget is 480 + 20 = 500 pixels square.
constexpr int coordinate_band = 20;

// A linear search that returns null when the view has no entry for that square.
const SquareView* square_view(const BoardView& view, SquareIndex square) {
  for (const SquareView& s : view.squares)
    if (s.square == square) return &s;
  return nullptr;
}

// What the board paints besides the overlay: the evaluation bar and the status line belong to other
// widgets.
BoardView squares_part(BoardView v) {
  v.overlay = {};
  v.show_eval_bar = false;
  v.eval_bar = {};
  v.status_line.clear();
  return v;
}

// Where the board shows a changed view `next` differently from `shown`: the overlay's change when
// nothing else differs (engine arrows come with every engine message), else all of it.
QRegion repaint_area(const BoardView& shown, const BoardView& next, const QRect& all) {
  if (squares_part(shown) != squares_part(next)) return all;
  // The overlay spans only the 8x8 area in pixels, for example 480 for 60-pixel squares, without
  // the coordinate band.
  const float edge = static_cast<float>(8 * next.square_size);
  return changed_region(overlay_frame(shown.overlay, edge, edge), overlay_frame(next.overlay, edge, edge));
}
}  // namespace

BoardWidget::BoardWidget(std::function<void(Message)> dispatch, QWidget* parent) : QWidget(parent), dispatch_(std::move(dispatch)) {
  setObjectName("board");
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  setContextMenuPolicy(Qt::PreventContextMenu);
}

QSize BoardWidget::sizeHint() const {
  const int board = 8 * view_.square_size;
  const int band = view_.show_coordinates ? coordinate_band : 0;
  return QSize(board + band, board + band);
}

void BoardWidget::render(BoardView view, const std::vector<WidgetId>& square_ids) {
  // Most frames leave the board as it was; only what changed is painted again.
  const bool changed = view != view_;
  // The dirty region is computed from the old view_ before it is replaced, since repaint_area
  // needs both views.
  const QRegion dirty = changed ? repaint_area(view_, view, rect()) : QRegion();
  if (changed) view_ = std::move(view);
  // The pieces are drawn while the window gets ready to paint.
  if (changed && !view_.glyph_board) prepare_pieces();
  // Assigned only when different, which avoids copying the 64 ids on every frame.
  if (square_ids != square_ids_) square_ids_ = square_ids;
  // Without the coordinate band the squares cover the whole board: the window need not paint its
  // background under it first.
  const bool opaque = !view_.show_coordinates && std::all_of(view_.squares.begin(), view_.squares.end(),
                                                             [](const SquareView& sq) { return sq.background.a >= 1; });
  // Alpha below 1 on any square keeps the window painting the background under the board; the
  // attribute is changed only when it flips.
  if (testAttribute(Qt::WA_OpaquePaintEvent) != opaque) setAttribute(Qt::WA_OpaquePaintEvent, opaque);
  const QSize size = sizeHint();
  if (this->size() != size) setFixedSize(size);
  // An unchanged view leaves the dirty region empty and schedules no paint here.
  if (!dirty.isEmpty()) update(dirty);
}

std::optional<SquareIndex> BoardWidget::square_at(QPointF local) const {
  // The orientation flag is passed inverted, as square_rect passes it to square_corner, so hit
  // testing and square rectangles agree.
  return square_under(Point{static_cast<float>(local.x()), static_cast<float>(local.y())}, static_cast<float>(view_.square_size),
                      !view_.flipped);
}

QRect BoardWidget::square_rect(SquareIndex square) const {
  const Point c = square_corner(square, static_cast<float>(view_.square_size), !view_.flipped);
  return QRect(static_cast<int>(c.x), static_cast<int>(c.y), view_.square_size, view_.square_size);
}

std::vector<WidgetId> BoardWidget::zones_at(QPointF local) const {
  // A hidden board offers no drop zones either.
  if (view_.glyph_board || !isVisible()) return {};
  const auto sq = square_at(local);
  if (!sq) return {};
  // When render received fewer ids than needed, the square's number is used as text, for example
  // square 12 gives "12".
  if (*sq < square_ids_.size()) return {square_ids_[*sq]};
  return {std::to_string(*sq)};
}

QPointF BoardWidget::in_window(QPointF local) const {
  const QWidget* top = window();
  // A board that is itself the top-level window is already in window coordinates.
  return top == this ? local : mapTo(top, local);
}

void BoardWidget::prepare_pieces() {
  std::vector<std::string> shown;
  // Negative or out-of-range image indices are skipped.
  for (const SquareView& sq : view_.squares)
    if (sq.image >= 0 && static_cast<std::size_t>(sq.image) < view_.images.size())
      shown.push_back(view_.images[static_cast<std::size_t>(sq.image)]);
  prepare_piece_pixmaps(shown, view_.square_size, devicePixelRatioF());
}

void BoardWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paint_squares(painter);
  if (view_.show_coordinates) paint_coordinates(painter);
  const float edge = static_cast<float>(8 * view_.square_size);
  paint_frame(painter, overlay_frame(view_.overlay, edge, edge));
  if (drag_active_) paint_dragged_piece(painter);
}

void BoardWidget::paint_squares(QPainter& painter) {
  const int s = view_.square_size;
  // The font is set once before the loop, and only the glyph board draws text with it.
  QFont glyph_font("Chess Alpha");
  glyph_font.setPixelSize(s);
  painter.setFont(glyph_font);
  for (const SquareView& sq : view_.squares) {
    // Squares are placed by the view's row and column, so the view has already laid out the
    // orientation.
    const QRect r(sq.column * s, sq.row * s, s, s);
    painter.fillRect(r, to_qcolor(sq.background));
    if (view_.glyph_board) {
      painter.setPen(QColor(45, 45, 45));
      painter.drawText(r, Qt::AlignCenter, QString(QChar(sq.glyph)));
      continue;
    }
    if (sq.image < 0 || static_cast<std::size_t>(sq.image) >= view_.images.size()) continue;
    // The dragged piece is left off its square and drawn at the pointer by paint_dragged_piece.
    if (drag_active_ && press_square_ == sq.square) continue;
    const QPixmap pixmap = piece_pixmap(view_.images[static_cast<std::size_t>(sq.image)], s, devicePixelRatioF());
    // A null pixmap, from an unreadable picture, leaves only the square's background.
    if (!pixmap.isNull()) painter.drawPixmap(r.topLeft(), pixmap);
  }
}

void BoardWidget::paint_coordinates(QPainter& painter) {
  const int s = view_.square_size;
  QFont font = QApplication::font();
  font.setPixelSize(14);
  painter.setFont(font);
  painter.setPen(palette().color(QPalette::WindowText));
  // Rank labels go in the band right of each row, and file labels go under each column.
  for (int row = 0; row < 8; ++row)
    painter.drawText(QRect(8 * s, row * s, coordinate_band, s), Qt::AlignCenter, to_qt(view_.rank_labels[static_cast<std::size_t>(row)]));
  for (int column = 0; column < 8; ++column)
    painter.drawText(QRect(column * s, 8 * s, s, coordinate_band), Qt::AlignCenter,
                     to_qt(view_.file_labels[static_cast<std::size_t>(column)]));
}

void BoardWidget::paint_dragged_piece(QPainter& painter) {
  if (!press_square_) return;
  const SquareView* from = square_view(view_, *press_square_);
  if (!from || from->image < 0 || static_cast<std::size_t>(from->image) >= view_.images.size()) return;
  const int s = view_.square_size;
  const QPixmap pixmap = piece_pixmap(view_.images[static_cast<std::size_t>(from->image)], s, devicePixelRatioF());
  // Centred on the pointer by shifting half a square, for example 30 pixels for 60-pixel squares.
  painter.drawPixmap(QPointF(drag_point_.x() - s / 2.0, drag_point_.y() - s / 2.0), pixmap);
}

void BoardWidget::mousePressEvent(QMouseEvent* event) {
  const auto sq = square_at(event->position());
  // Presses outside the 8x8 area, the coordinate band included, go to QWidget's default handling.
  if (!sq) return QWidget::mousePressEvent(event);
  if (event->button() == Qt::RightButton) {
    dispatch_(msg::ArrowStarted{*sq});
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  // Pieces drawn from pictures can be dragged: their click is decided on release.
  const SquareView* v = square_view(view_, *sq);
  // Empty squares and glyph boards have nothing to drag, so their click is sent on press.
  const bool draggable = !view_.glyph_board && v && v->image >= 0;
  if (!draggable) {
    dispatch_(msg::SquareClicked{*sq});
    return;
  }
  press_square_ = sq;
  press_point_ = drag_point_ = event->position();
  drag_active_ = false;
}

void BoardWidget::mouseMoveEvent(QMouseEvent* event) {
  if (press_square_) {
    drag_point_ = event->position();
    // The Manhattan distance from the press is compared with the platform's drag threshold; once
    // set, drag_active_ stays set until release.
    if (!drag_active_ && (drag_point_ - press_point_).manhattanLength() >= QApplication::startDragDistance()) drag_active_ = true;
    // While dragging, the whole widget is repainted, because the piece's old position needs
    // clearing too.
    if (drag_active_) update();
  }
  const auto sq = square_at(event->position());
  // Only an arrow being drawn follows the pointer; plain hovering would cost a frame per square.
  const bool drawing = (event->buttons() & Qt::RightButton) || view_.overlay.drawing_arrow;
  // Comparing with hovered_ sends one ArrowMoved per square entered, not one per mouse event.
  if (sq && sq != hovered_ && drawing) dispatch_(msg::ArrowMoved{*sq});
  // Updated even when no arrow is being drawn, so the first square after an arrow starts is
  // compared with the right one.
  hovered_ = sq;
}

void BoardWidget::mouseReleaseEvent(QMouseEvent* event) {
  const auto sq = square_at(event->position());
  if (event->button() == Qt::RightButton) {
    // A right release off the board sends nothing.
    if (sq) dispatch_(msg::ArrowFinished{*sq});
    return;
  }
  if (event->button() != Qt::LeftButton || !press_square_) return;
  const SquareIndex from = *press_square_;
  const bool dropped = drag_active_;
  // The drag state is cleared and a repaint is asked for before dispatching, so the dragged piece
  // reappears on its square whatever the handler does.
  press_square_.reset();
  drag_active_ = false;
  update();
  // A press released before passing the drag threshold is a click on the pressed square, wherever
  // the release happens.
  if (!dropped) {
    dispatch_(msg::SquareClicked{from});
    return;
  }
  const QRect source = square_rect(from);
  // drop.target holds the source square's rectangle in window coordinates, not the square under
  // the pointer.
  const QPointF corner = in_window(source.topLeft());
  const QPointF point = in_window(event->position());
  DropRecord drop;
  drop.target = Rect{static_cast<float>(corner.x()), static_cast<float>(corner.y()), static_cast<float>(source.width()),
                     static_cast<float>(source.height())};
  drop.point = Point{static_cast<float>(point.x()), static_cast<float>(point.y())};
  drop.from = from;
  dispatch_(msg::PieceDropped{drop});
}

void BoardWidget::leaveEvent(QEvent* event) {
  // Forgets the hover, so re-entering on the same square counts as a new square for arrows.
  hovered_.reset();
  QWidget::leaveEvent(event);
}
