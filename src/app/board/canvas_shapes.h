#pragma once
// What a canvas paints, as plain shapes in the canvas's own pixels; the widgets only map them to
// QPainter calls. Later shapes lie on top of earlier ones.
#include <array>
#include <string>
#include <variant>
#include <vector>

#include "app/shell/theme_palette.h"
#include "app/toolkit_types.h"

struct FilledCircle {
  Point centre;
  float radius = 0;
  Rgba fill;
  friend bool operator==(const FilledCircle&, const FilledCircle&) = default;
};

struct RingOutline {
  Point centre;
  float radius = 0;
  float line_width = 0;
  Rgba colour;
  friend bool operator==(const RingOutline&, const RingOutline&) = default;
};

// A straight stroke with flat ends.
struct Stroke {
  Point from;
  Point to;
  float width = 0;
  Rgba colour;
  friend bool operator==(const Stroke&, const Stroke&) = default;
};

struct FilledTriangle {
  std::array<Point, 3> corners;
  Rgba fill;
  friend bool operator==(const FilledTriangle&, const FilledTriangle&) = default;
};

struct FilledRect {
  Rect rect;
  Rgba fill;
  friend bool operator==(const FilledRect&, const FilledRect&) = default;
};

// Text centred on `centre`; line_height is relative to size.
struct CentredText {
  Point centre;
  std::string text;
  float size = 0;
  float line_height = 1.2f;
  Rgba colour;
  friend bool operator==(const CentredText&, const CentredText&) = default;
};

using Shape = std::variant<FilledCircle, RingOutline, Stroke, FilledTriangle, FilledRect, CentredText>;
using Frame = std::vector<Shape>;
