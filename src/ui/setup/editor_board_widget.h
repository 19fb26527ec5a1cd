#pragma once
// The setup page's 8x8 editor board with rank numbers on the left and file letters below. Pressing
// a square sends EditorSquareClicked; a piece dragged away sends BoardPieceDropped with the point
// where it was let go, in window coordinates.
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "app/setup/setup_page_view.h"
#include "ui/setup/drag_ghost.h"

class EditorBoardWidget : public QWidget {
  Q_OBJECT
 public:
  static constexpr int label_width = 20;
  static constexpr int letter_height = 24;

  EditorBoardWidget(std::function<void(Message)> dispatch, DragGhost* ghost, QWidget* parent = nullptr);

  void render(const SetupPageView& view);
  // The rank numbers and file letters, drawn on the frame around the board.
  void set_label_colour(const Rgba& colour);
  const Rgba& label_colour() const { return label_colour_; }

  std::optional<SquareIndex> square_at(QPointF local) const;
  QRect square_rect(SquareIndex square) const;
  // The editor square's zone id under the point, none elsewhere.
  std::vector<WidgetId> zones_at(QPointF local) const;
  bool dragging() const { return press_.dragging; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  const EditorSquareView* square_view(SquareIndex square) const;
  int index_of(SquareIndex square) const;

  std::function<void(Message)> dispatch_;
  DragGhost* ghost_;
  std::array<EditorSquareView, 64> squares_{};
  std::array<std::string, 8> rank_labels_;
  std::array<std::string, 8> file_labels_;
  PressTracker press_;
  std::optional<SquareIndex> press_square_;
  Rgba label_colour_{0.25f, 0.25f, 0.25f, 1};
};
