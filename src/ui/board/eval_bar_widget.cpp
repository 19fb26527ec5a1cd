#include "ui/board/eval_bar_widget.h"

#include <QPainter>

#include "ui/frame_painter.h"

EvalBarWidget::EvalBarWidget(QWidget* parent) : QWidget(parent) {
  setObjectName("eval_bar");
  setFixedSize(15, 200);
}

void EvalBarWidget::render(const EvalBar& bar, int height) {
  const bool changed = bar != bar_;
  bar_ = bar;
  if (this->height() != height) setFixedSize(15, height);
  if (changed) update();
}

void EvalBarWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paint_rects(painter, eval_bar_rects(bar_, static_cast<float>(width()), static_cast<float>(height())));
}
