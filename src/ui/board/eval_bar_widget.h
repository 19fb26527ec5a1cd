#pragma once
// The narrow evaluation bar beside the board: 15 pixels wide, as high as the board.
#include <QWidget>

#include "app/board/eval_bar_geometry.h"

class EvalBarWidget : public QWidget {
  Q_OBJECT
 public:
  explicit EvalBarWidget(QWidget* parent = nullptr);
  void render(const EvalBar& bar, int height);
  const EvalBar& bar() const { return bar_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  EvalBar bar_;
};
