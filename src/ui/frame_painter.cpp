/*
 * Turns a frame's shapes into QPainter calls. paint_frame visits the shapes in order with
 * antialiasing on, so later shapes cover earlier ones, and it restores the painter's state
 * afterwards. paint_rects fills plain rectangles with whatever hints the painter already has.
 * Colours pass through to_qcolor, which clamps each channel to 0..1. Each shape's painted extent
 * has to stay within what frame_change's bounds assumes, or a partial repaint leaves pixels of the
 * old frame behind.
 */
#include "ui/frame_painter.h"

#include <QFont>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

#include "app/overloaded.h"
#include "ui/qt_text.h"

QColor to_qcolor(const Rgba& c) {
  // Each channel given to fromRgbF is kept within 0..1; for example, r 1.2 becomes 1 and a -0.1
  // becomes 0.
  return QColor::fromRgbF(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f),
                          std::clamp(c.a, 0.0f, 1.0f));
}

namespace {
QPointF qpoint(const Point& p) { return QPointF(p.x, p.y); }
}  // namespace

void paint_rects(QPainter& painter, const std::vector<FilledRect>& rects) {
  for (const FilledRect& r : rects) painter.fillRect(QRectF(r.rect.x, r.rect.y, r.rect.width, r.rect.height), to_qcolor(r.fill));
}

void paint_frame(QPainter& painter, const Frame& frame) {
  // save and restore bracket the pen, brush, font and hint changes below, so the caller's painter
  // comes back as it was.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  for (const Shape& shape : frame) {
    std::visit(overloaded{
                   [&](const FilledCircle& c) {
                     painter.setPen(Qt::NoPen);
                     painter.setBrush(to_qcolor(c.fill));
                     painter.drawEllipse(qpoint(c.centre), c.radius, c.radius);
                   },
                   [&](const RingOutline& r) {
                     // The pen is centred on the radius, so the ring reaches line_width/2 on
                     // either side, as bounds assumes.
                     painter.setPen(QPen(to_qcolor(r.colour), r.line_width));
                     painter.setBrush(Qt::NoBrush);
                     painter.drawEllipse(qpoint(r.centre), r.radius, r.radius);
                   },
                   [&](const Stroke& s) {
                     const QPointF from = qpoint(s.from), to = qpoint(s.to);
                     const double length = std::hypot(to.x() - from.x(), to.y() - from.y());
                     // Thin lines and zero-length strokes go through the pen. A zero length would
                     // otherwise divide by zero when the side vector below is computed.
                     if (s.width < 2 || length == 0) {
                       painter.setPen(QPen(to_qcolor(s.colour), s.width, Qt::SolidLine, Qt::FlatCap));
                       painter.drawLine(from, to);
                       return;
                     }
                     // A wide line with flat ends is a turned rectangle: filled, it costs far less
                     // than the stroker's outline of the same line.
                     const QPointF side(-(to.y() - from.y()) / length * s.width / 2,
                                        (to.x() - from.x()) / length * s.width / 2);
                     // side is the unit normal times half the width. From (0,0) to (10,0) at width
                     // 4, side is (0,2), giving the corners (0,2), (10,2), (10,-2) and (0,-2).
                     const QPointF corners[4] = {from + side, to + side, to - side, from - side};
                     painter.setPen(Qt::NoPen);
                     painter.setBrush(to_qcolor(s.colour));
                     painter.drawPolygon(corners, 4);
                   },
                   [&](const FilledTriangle& t) {
                     painter.setPen(Qt::NoPen);
                     painter.setBrush(to_qcolor(t.fill));
                     const QPointF corners[3] = {qpoint(t.corners[0]), qpoint(t.corners[1]), qpoint(t.corners[2])};
                     painter.drawPolygon(corners, 3);
                   },
                   [&](const FilledRect& r) {
                     painter.fillRect(QRectF(r.rect.x, r.rect.y, r.rect.width, r.rect.height), to_qcolor(r.fill));
                   },
                   [&](const CentredText& t) {
                     QFont font = painter.font();
                     // The pixel size is at least 1; a size of 0.5 truncates to 0 and is raised to
                     // 1.
                     font.setPixelSize(std::max(1, static_cast<int>(t.size)));
                     font.setBold(true);
                     painter.setFont(font);
                     painter.setPen(to_qcolor(t.colour));
                     // The box is twice the line height wide and one line high, centred on the
                     // point, so text wider than that does not fit in it.
                     const float h = t.size * t.line_height;
                     painter.drawText(QRectF(t.centre.x - h, t.centre.y - h / 2, 2 * h, h), Qt::AlignCenter, to_qt(t.text));
                   },
               },
               shape);
  }
  painter.restore();
}
