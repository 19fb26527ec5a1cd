#pragma once
// The board image: the board's part of a window screenshot, written as JPEG. The pixels are cut out
// here; the encoding belongs to the window toolkit, which registers its writer at start-up.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/toolkit_types.h"

struct PixelRect {
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The region of the screenshot's pixels that holds the board (with its coordinate band). The
// board's rectangle as the window reported it is scaled by the device pixel ratio; without one the
// board is taken at the top-left corner, (H - 130) x (H - 125) logical pixels with coordinates and
// (H - 135) square without, H being the window height. None when that region is empty or does not
// fit the screenshot.
std::optional<PixelRect> board_image_region(const Screenshot& shot, float window_height, bool show_coordinates);

struct RgbaImage {
  std::vector<std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};
// The rows of `region` copied out of the screenshot; the region must lie inside it.
RgbaImage crop_rgba(const Screenshot& shot, const PixelRect& region);

// Encodes the image as JPEG at `path` (whatever its extension); empty on success, else the reason.
using JpegWriter = std::function<std::string(const RgbaImage& image, const std::string& path)>;
void set_jpeg_writer(JpegWriter writer);
// Without a registered writer the answer is a failure.
std::string write_jpeg(const RgbaImage& image, const std::string& path);
