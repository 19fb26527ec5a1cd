#pragma once
// The 8x8 board canvas: squares with highlights, coordinates, pieces (SVG pictures or font glyphs)
// and the overlay on top. Left clicks select, pieces drag and drop, the right button draws arrows;
// every action leaves as a Message.
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "app/board/board_view.h"

class BoardWidget : public QWidget {
  Q_OBJECT
 public:
  explicit BoardWidget(std::function<void(Message)> dispatch, QWidget* parent = nullptr);

  // square_ids are the drop-zone ids of the 64 squares.
  void render(BoardView view, const std::vector<WidgetId>& square_ids);
  const BoardView& view() const { return view_; }

  // The square under a point of this widget, none outside the 8x8 area.
  std::optional<SquareIndex> square_at(QPointF local) const;
  QRect square_rect(SquareIndex square) const;
  // The drop zones under a point of this widget: one id, or none off the board or on the glyph board.
  std::vector<WidgetId> zones_at(QPointF local) const;
  bool dragging() const { return drag_active_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  // Starts drawing the pieces on show that are not cached yet (see prepare_piece_pixmaps).
  void prepare_pieces();
  void paint_squares(QPainter& painter);
  void paint_coordinates(QPainter& painter);
  void paint_dragged_piece(QPainter& painter);
  QPointF in_window(QPointF local) const;

  std::function<void(Message)> dispatch_;
  BoardView view_;
  std::vector<WidgetId> square_ids_;
  std::optional<SquareIndex> hovered_;
  // A left press on a piece: a click when released in place, a drag once it moves.
  std::optional<SquareIndex> press_square_;
  QPointF press_point_;
  QPointF drag_point_;
  bool drag_active_ = false;
};
