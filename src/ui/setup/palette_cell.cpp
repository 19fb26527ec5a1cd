/*
 * Shows one palette piece and turns presses on it into setup messages. render keeps the last view
 * and redoes style, picture and accessible name only when the view differs. A press selects the
 * piece at once. A move past the drag distance raises the shared ghost, and a release after a drag
 * sends the drop with the cell's own rect in window coordinates.
 */
#include "ui/setup/palette_cell.h"

#include <QMouseEvent>

#include "app/shell/styles.h"
#include "ui/board/piece_pixmaps.h"
#include "ui/style_sheet.h"

PaletteCell::PaletteCell(std::function<void(Message)> dispatch, DragGhost* ghost, QWidget* parent)
    : QLabel(parent), dispatch_(std::move(dispatch)), ghost_(ghost) {
  setFixedSize(palette_cell_size, palette_cell_size);
  setAlignment(Qt::AlignCenter);
  setCursor(Qt::OpenHandCursor);
}

void PaletteCell::render(const PaletteCellView& view) {
  if (rendered_ && view == view_) return;
  // The pixmap is rebuilt only on the first render or when the image changes; style and accessible
  // name are redone on any change.
  const bool new_picture = !rendered_ || view.image != view_.image;
  view_ = view;
  rendered_ = true;
  // The cell's colour and border carry the selection, so its style is its own.
  const ContainerStyle style = palette_cell_style(AppTheme{}, view.background, view.selected);
  setStyleSheet(QString("QLabel { %1 padding: 4px; }").arg(container_declarations(style)));
  if (new_picture) setPixmap(piece_pixmap(view.image, palette_piece_size, devicePixelRatioF()));
  static const char* const kinds[] = {"pawn", "knight", "bishop", "rook", "queen", "king"};
  // For example, colour 0 and kind 4 give "White queen"; a kind of 6 or more leaves the piece word
  // empty.
  setAccessibleName(QString("%1 %2").arg(view.colour == 0 ? "White" : "Black", view.kind < 6 ? kinds[view.kind] : ""));
}

void PaletteCell::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QLabel::mousePressEvent(event);
  press_.press(event->position());
  // Selection is sent on press, before it is known whether this is a click or a drag, so a dragged
  // piece is also the selected one.
  dispatch_(msg::SetupPage{setup_msg::PaletteSelected{view_.kind, view_.colour}});
}

void PaletteCell::mouseMoveEvent(QMouseEvent* event) {
  if (press_.moved_to(event->position())) {
    // The new piece is shown at the board's size, as it will stand there.
    ghost_->start(piece_pixmap(view_.image, editor_piece_size, devicePixelRatioF()), this, event->position());
  } else if (press_.dragging) {
    ghost_->follow(this, event->position());
  }
}

void PaletteCell::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !press_.pressed) return;
  const bool dropped = press_.dragging;
  press_.reset();
  ghost_->stop();
  // A plain click ends here; the press already sent the selection.
  if (!dropped) return;
  const QWidget* top = window();
  // The cell's own top-left corner serves as the drop's source rect, sized like the cell.
  const QPointF corner = mapTo(top, QPointF(0, 0));
  const QPointF point = mapTo(top, event->position());
  dispatch_(msg::SetupPage{setup_msg::PalettePieceDropped{
      view_.kind, view_.colour, Point{static_cast<float>(point.x()), static_cast<float>(point.y())},
      Rect{static_cast<float>(corner.x()), static_cast<float>(corner.y()), static_cast<float>(width()), static_cast<float>(height())}}});
}
