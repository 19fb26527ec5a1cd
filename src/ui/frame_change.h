#pragma once
// The pixels that two frames of a canvas may paint differently, so that a canvas whose frame changed
// paints again only there (and sends only that to the screen). Shapes are compared in painting
// order, pair by pair: an unchanged pair adds nothing, a changed one every pixel either shape may
// touch, antialiased edges included; a rectangle that keeps its colour adds only what it gained or
// lost (the moving edge of the evaluation bar).
#include <QRegion>

#include "app/board/canvas_shapes.h"

QRegion changed_region(const Frame& before, const Frame& after);
