#pragma once
// The size the window opens at: the saved one, kept within the screen's available area. A saved
// side that is no number of pixels (not a number, infinite, below one pixel, or beyond any screen)
// takes the default side instead, 1010 or 680.
#include <optional>

struct WindowSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

inline constexpr WindowSize default_window_size{1010, 680};
// More than any screen has: a saved side above it is no size the window ever had.
inline constexpr float largest_window_side = 1'000'000;

// `available`: the screen's area less its panels; none when the system names no screen.
WindowSize window_start_size(float saved_width, float saved_height, std::optional<WindowSize> available);
