/*
 * Turns the month figures into a painted canvas of fixed size and puts it in a scroller that moves
 * sideways. The canvas asks monthly_chart_layout for every box, handing it a measuring function
 * built on the widget's own font. It then sizes itself to the layout's width and height, rounded
 * up, and painting only walks the placed columns. The scroller keeps the canvas at that size and
 * sets aside height for its scroll bar.
 */
#include "ui/report/monthly_chart.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <cmath>

#include "ui/frame_painter.h"
#include "ui/qt_text.h"

namespace {

QFont chart_font(const QFont& base, int size, bool bold) {
  QFont f = base;
  f.setPixelSize(size);
  f.setBold(bold);
  return f;
}

QRectF rect_of(const Rect& b) { return {b.x, b.y, b.width, b.height}; }

void paint_text(QPainter& p, const QFont& base, const ChartText& t) {
  p.setFont(chart_font(base, t.size, t.bold));
  p.setPen(to_qcolor(t.colour));
  p.drawText(rect_of(t.box), Qt::AlignCenter | Qt::TextSingleLine, to_qt(t.text));
}

void paint_bar(QPainter& p, const ChartBar& bar) {
  QRectF r = rect_of(bar.box);
  if (bar.border) r.adjust(0.5, 0.5, -0.5, -0.5);  // the 1-pixel line inside the bar's box
  // The corner radius is capped at half the shorter side: a bar 3 pixels high with radius 4 gets
  // radius 1.5, so its corners never overrun its box.
  const qreal radius = std::min<qreal>(bar.radius, std::min(r.width(), r.height()) / 2);
  QPainterPath path;
  path.addRoundedRect(r, radius, radius);
  p.fillPath(path, to_qcolor(bar.fill));
  if (bar.border) {
    p.setPen(QPen(to_qcolor(*bar.border), 1));
    p.drawPath(path);
  }
}

}  // namespace

MonthlyChartCanvas::MonthlyChartCanvas(const std::vector<ChartMonth>& months, const ReportColours& colours,
                                       const Rgba& text, QWidget* parent)
    : QWidget(parent) {
  setObjectName("monthly_chart_canvas");
  const QFont base = font();
  // Widths are measured with the same font that chart_font gives at paint time and then rounded
  // up, so no box the layout places is narrower than the text drawn in it.
  layout_ = monthly_chart_layout(months, colours, text, [&base](std::string_view t, int size, bool bold) {
    return static_cast<float>(std::ceil(QFontMetricsF(chart_font(base, size, bold)).horizontalAdvance(to_qt(t))));
  });
  setFixedSize(static_cast<int>(std::ceil(layout_.width)), static_cast<int>(std::ceil(layout_.height)));
}

void MonthlyChartCanvas::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QFont base = font();
  for (const ChartColumn& col : layout_.columns) {
    // Per month the White column is drawn before the Black one, and in each the percentage, the
    // bar and the games label in that order, with the month label last.
    for (const ChartBarColumn* bars : {&col.white, &col.black}) {
      paint_text(p, base, bars->percent);
      paint_bar(p, bars->bar);
      paint_text(p, base, bars->games);
    }
    paint_text(p, base, col.month);
  }
}

MonthlyChart::MonthlyChart(const std::vector<ChartMonth>& months, const ReportColours& colours, const Rgba& text,
                           QWidget* parent)
    : QScrollArea(parent), canvas_(new MonthlyChartCanvas(months, colours, text)) {
  setObjectName("monthly_chart");
  setFrameShape(QFrame::NoFrame);
  // The area is not resizable, so the canvas keeps its fixed size and the area scrolls when it is
  // narrower than the canvas.
  setWidgetResizable(false);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setStyleSheet("QScrollArea#monthly_chart { background: transparent; }");
  viewport()->setAutoFillBackground(false);
  canvas_->setAutoFillBackground(false);
  setWidget(canvas_);
  // Room for the sideways scroll bar under the columns, so it never covers the month labels.
  setFixedHeight(canvas_->height() + horizontalScrollBar()->sizeHint().height());
}
