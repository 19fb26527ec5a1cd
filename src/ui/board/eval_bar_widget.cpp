#include "ui/board/eval_bar_widget.h"

#include <QPainter>

#include "ui/frame_change.h"
#include "ui/frame_painter.h"

namespace {
Frame bar_frame(const EvalBar& bar, const QSize& size) {
  const std::vector<FilledRect> rects = eval_bar_rects(bar, static_cast<float>(size.width()), static_cast<float>(size.height()));
  return Frame(rects.begin(), rects.end());
}
}  // namespace

EvalBarWidget::EvalBarWidget(QWidget* parent) : QWidget(parent) {
  setObjectName("eval_bar");
  setFixedSize(15, 200);
  // The bar's first rectangle fills it with an opaque colour: nothing behind it needs painting.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void EvalBarWidget::render(const EvalBar& bar, int height) {
  if (this->height() != height) {
    bar_ = bar;
    setFixedSize(15, height);
    update();
    return;
  }
  if (bar == bar_) return;
  // A new score moves the edge between the two colours: only the strip between is painted again.
  const QRegion dirty = changed_region(bar_frame(bar_, size()), bar_frame(bar, size()));
  bar_ = bar;
  update(dirty);
}

void EvalBarWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paint_rects(painter, eval_bar_rects(bar_, static_cast<float>(width()), static_cast<float>(height())));
}
