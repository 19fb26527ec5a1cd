#pragma once
// Paints the plain shapes of a canvas frame with QPainter.
#include <QColor>
#include <QPainter>

#include "app/board/canvas_shapes.h"

QColor to_qcolor(const Rgba& colour);
void paint_frame(QPainter& painter, const Frame& frame);
void paint_rects(QPainter& painter, const std::vector<FilledRect>& rects);
