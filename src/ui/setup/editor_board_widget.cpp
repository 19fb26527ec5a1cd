/*
 * Paints the editor board from the squares, labels and label colour last given to it, and turns
 * left presses into setup messages. Squares are kept in display order, so entry i sits at column i
 * % 8, row i / 8; square_at, square_rect and paintEvent all rely on that mapping. A press on a
 * piece is held in press_ and press_square_ until it moves past the drag distance. The shared
 * DragGhost then carries the picture, and the piece is left out of the painting until release.
 */
#include "ui/setup/editor_board_widget.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/board/piece_pixmaps.h"
#include "ui/qt_text.h"

namespace {

// S is the side of one square in pixels; the board part is 8 * S wide and 8 * S tall.
constexpr int S = editor_square_size;

QColor colour_of(const Rgba& c) { return QColor::fromRgbF(c.r, c.g, c.b, c.a); }

}  // namespace

EditorBoardWidget::EditorBoardWidget(std::function<void(Message)> dispatch, DragGhost* ghost, QWidget* parent)
    : QWidget(parent), dispatch_(std::move(dispatch)), ghost_(ghost) {
  setObjectName("editor_board");
  setFixedSize(sizeHint());
  setCursor(Qt::PointingHandCursor);
}

QSize EditorBoardWidget::sizeHint() const { return QSize(label_width + 8 * S, 8 * S + letter_height); }

void EditorBoardWidget::render(const SetupPageView& view) {
  // Returns without scheduling a repaint when the squares and both label rows equal what is
  // already stored.
  if (view.squares == squares_ && view.rank_labels == rank_labels_ && view.file_labels == file_labels_) return;
  squares_ = view.squares;
  rank_labels_ = view.rank_labels;
  file_labels_ = view.file_labels;
  update();
}

// Linear search over the stored squares; -1 means the square is not shown, which square_view turns
// into null and square_rect into an empty rect.
int EditorBoardWidget::index_of(SquareIndex square) const {
  for (std::size_t i = 0; i < squares_.size(); ++i)
    if (squares_[i].square == square) return static_cast<int>(i);
  return -1;
}

const EditorSquareView* EditorBoardWidget::square_view(SquareIndex square) const {
  const int i = index_of(square);
  return i < 0 ? nullptr : &squares_[static_cast<std::size_t>(i)];
}

std::optional<SquareIndex> EditorBoardWidget::square_at(QPointF local) const {
  const double x = local.x() - label_width, y = local.y();
  // Points on the rank strip on the left, the letter strip below, or beyond the board give no
  // square. For example, x = label_width + 2.5 * S and y = 0.5 * S give column 2, row 0, so
  // squares_[2].
  if (x < 0 || y < 0 || x >= 8 * S || y >= 8 * S) return std::nullopt;
  const int column = static_cast<int>(x) / S, row = static_cast<int>(y) / S;
  return squares_[static_cast<std::size_t>(row * 8 + column)].square;
}

QRect EditorBoardWidget::square_rect(SquareIndex square) const {
  const int i = index_of(square);
  if (i < 0) return {};
  return QRect(label_width + (i % 8) * S, (i / 8) * S, S, S);
}

std::vector<WidgetId> EditorBoardWidget::zones_at(QPointF local) const {
  const auto square = square_at(local);
  if (!square) return {};
  const EditorSquareView* v = square_view(*square);
  // A square whose id is empty offers no drop zone.
  if (!v || v->id.empty()) return {};
  return {v->id};
}

void EditorBoardWidget::set_label_colour(const Rgba& colour) {
  if (label_colour_ == colour) return;
  label_colour_ = colour;
  update();
}

void EditorBoardWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const qreal ratio = devicePixelRatioF();
  for (std::size_t i = 0; i < squares_.size(); ++i) {
    const EditorSquareView& sq = squares_[i];
    const QRect r(label_width + static_cast<int>(i % 8) * S, static_cast<int>(i / 8) * S, S, S);
    painter.fillRect(r, colour_of(sq.background));
    // The piece being dragged is skipped so its square looks empty while the ghost shows it.
    if (sq.image.empty() || (press_.dragging && press_square_ == sq.square)) continue;
    // Centres the piece picture inside its square.
    const int inset = (S - editor_piece_size) / 2;
    painter.drawPixmap(r.topLeft() + QPoint(inset, inset), piece_pixmap(sq.image, editor_piece_size, ratio));
  }
  QFont font = painter.font();
  font.setPixelSize(14);
  painter.setFont(font);
  painter.setPen(colour_of(label_colour_));
  // Rank labels fill the left strip beside each row; file letters fill the strip under the board.
  for (int row = 0; row < 8; ++row)
    painter.drawText(QRect(0, row * S, label_width, S), Qt::AlignCenter, to_qt(rank_labels_[static_cast<std::size_t>(row)]));
  for (int column = 0; column < 8; ++column)
    painter.drawText(QRect(label_width + column * S, 8 * S, S, letter_height), Qt::AlignCenter,
                     to_qt(file_labels_[static_cast<std::size_t>(column)]));
}

void EditorBoardWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  const auto square = square_at(event->position());
  if (!square) return;
  const EditorSquareView* v = square_view(*square);
  // An empty square answers the press; a piece waits to see whether it is dragged.
  if (!v || v->image.empty()) {
    dispatch_(msg::SetupPage{setup_msg::EditorSquareClicked{*square}});
    return;
  }
  // press_square_ marks the piece that may be lifted; mouseMoveEvent ignores moves until it is
  // set.
  press_square_ = square;
  press_.press(event->position());
}

void EditorBoardWidget::mouseMoveEvent(QMouseEvent* event) {
  if (!press_square_) return;
  // moved_to is true only on the move that crosses the drag distance, so the ghost starts once and
  // later moves only make it follow.
  if (press_.moved_to(event->position())) {
    const EditorSquareView* v = square_view(*press_square_);
    ghost_->start(piece_pixmap(v->image, editor_piece_size, devicePixelRatioF()), this, event->position());
    // Repaints so the lifted piece disappears from its square.
    update();
  } else if (press_.dragging) {
    ghost_->follow(this, event->position());
  }
}

void EditorBoardWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !press_square_) return;
  const SquareIndex from = *press_square_;
  const bool dropped = press_.dragging;
  // Press state is cleared and the ghost hidden before anything is dispatched, so the widget is
  // idle whatever the message leads to.
  press_square_.reset();
  press_.reset();
  ghost_->stop();
  update();
  // Released without dragging, the press counts as a click on the piece's square.
  if (!dropped) {
    dispatch_(msg::SetupPage{setup_msg::EditorSquareClicked{from}});
    return;
  }
  const QWidget* top = window();
  const QRect source = square_rect(from);
  // The release point and the source square's corner are both converted to top-level window
  // coordinates, the form the drop message carries.
  const QPointF corner = mapTo(top, QPointF(source.topLeft()));
  const QPointF point = mapTo(top, event->position());
  dispatch_(msg::SetupPage{setup_msg::BoardPieceDropped{
      from, Point{static_cast<float>(point.x()), static_cast<float>(point.y())},
      Rect{static_cast<float>(corner.x()), static_cast<float>(corner.y()), static_cast<float>(S), static_cast<float>(S)}}});
}
