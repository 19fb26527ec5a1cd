#pragma once
// One piece of the setup page's palette: pressing selects it (PaletteSelected), dragging it onto the
// editor board drops a new piece there (PalettePieceDropped, the point in window coordinates).
#include <QLabel>
#include <functional>

#include "app/setup/setup_page_view.h"
#include "ui/setup/drag_ghost.h"

class PaletteCell : public QLabel {
  Q_OBJECT
 public:
  PaletteCell(std::function<void(Message)> dispatch, DragGhost* ghost, QWidget* parent = nullptr);

  void render(const PaletteCellView& view);
  const PaletteCellView& view() const { return view_; }
  bool dragging() const { return press_.dragging; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::function<void(Message)> dispatch_;
  DragGhost* ghost_;
  PaletteCellView view_;
  bool rendered_ = false;
  PressTracker press_;
};
