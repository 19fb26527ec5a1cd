/*
 * Turns an engine score into the evaluation bar: a dark full-height rectangle with a light part,
 * whose height is the white share, painted on top.
 */
#include "app/board/eval_bar_geometry.h"

#include <cmath>

// Example: +2 gives 1 / (1 + e^-0.8) ≈ 0.69, and −2 gives ≈ 0.31.
float white_share(float score) { return 1.0f / (1.0f + std::exp(-0.4f * score)); }

std::vector<FilledRect> eval_bar_rects(const EvalBar& bar, float width, float height) {
  if (width < 1 || height < 1) return {};
  if (!bar.engine_running) return {FilledRect{Rect{0, 0, width, height}, Rgba{0.5f, 0.5f, 0.5f, 1}}};
  const float white_height = white_share(bar.score) * height;
  const float top = bar.white_at_bottom ? height - white_height : 0.0f;
  return {FilledRect{Rect{0, 0, width, height}, Rgba{0.2f, 0.2f, 0.2f, 1}},
          FilledRect{Rect{0, top, width, white_height}, Rgba{0.9f, 0.9f, 0.9f, 1}}};
}
