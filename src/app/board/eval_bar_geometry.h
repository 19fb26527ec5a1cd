#pragma once
// The evaluation bar beside the board: the share of the bar painted white from the engine score.
#include <vector>

#include "app/board/canvas_shapes.h"

struct EvalBar {
  float score = 0;  // pawns from White's point of view; mates are +-100
  bool white_at_bottom = true;
  bool engine_running = false;
  friend bool operator==(const EvalBar&, const EvalBar&) = default;
};

// 1 / (1 + e^(-0.4 score)): 0.5 for an even position.
float white_share(float score);

// The bar's rectangles for a canvas of width x height; none when either is below 1 pixel.
std::vector<FilledRect> eval_bar_rects(const EvalBar& bar, float width, float height);
