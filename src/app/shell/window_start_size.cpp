/*
 * Rounds each saved side to whole pixels, taking its default side when the saved value is
 * unusable, then shrinks each side to the available area.
 */
#include "app/shell/window_start_size.h"

#include <algorithm>
#include <cmath>

namespace {

int pixels_or(float saved, int fallback) {
  if (!std::isfinite(saved) || saved < 1 || saved > largest_window_side) return fallback;
  return static_cast<int>(std::lround(saved));
}

}  // namespace

WindowSize window_start_size(float saved_width, float saved_height, std::optional<WindowSize> available) {
  WindowSize size{pixels_or(saved_width, default_window_size.width), pixels_or(saved_height, default_window_size.height)};
  if (available) {
    // A side of zero or less in the available area sets no bound.
    if (available->width > 0) size.width = std::min(size.width, available->width);
    if (available->height > 0) size.height = std::min(size.height, available->height);
  }
  return size;
}
