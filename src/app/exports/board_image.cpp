/*
 * Cuts the board out of a window screenshot and passes it to a replaceable JPEG writer.
 * board_image_region converts the board rectangle to pixels. Without one it uses a top-left
 * rectangle sized from the window height, and it rejects empty or out-of-bounds regions. crop_rgba
 * copies that region row by row. write_jpeg calls one shared writer function, replaced by
 * set_jpeg_writer under a mutex.
 */
#include "app/exports/board_image.h"

#include <cmath>
#include <cstring>
#include <mutex>

namespace {

std::mutex writer_mutex;
JpegWriter& writer() {
  static JpegWriter w;
  return w;
}

// Rounds to the nearest pixel; zero, negative and NaN give 0.
std::uint32_t whole(float v) { return v > 0 ? static_cast<std::uint32_t>(std::lround(v)) : 0; }

}  // namespace

std::optional<PixelRect> board_image_region(const Screenshot& shot, float window_height, bool show_coordinates) {
  const float scale = shot.scale > 0 ? shot.scale : 1.0f;
  PixelRect r;
  if (shot.board.width > 0 && shot.board.height > 0) {
    r = {whole(shot.board.x * scale), whole(shot.board.y * scale), whole(shot.board.width * scale),
         whole(shot.board.height * scale)};
  } else {
    // Window height 800 with coordinates gives 670 by 675, times scale 2 gives 1340 by 1350
    // pixels.
    const float w = show_coordinates ? window_height - 130 : window_height - 135;
    const float h = show_coordinates ? window_height - 125 : window_height - 135;
    r = {0, 0, whole(std::floor(w) * scale), whole(std::floor(h) * scale)};
  }
  if (r.width == 0 || r.height == 0) return std::nullopt;
  // Sums in 64 bits so x plus width cannot wrap.
  if (static_cast<std::uint64_t>(r.x) + r.width > shot.width || static_cast<std::uint64_t>(r.y) + r.height > shot.height)
    return std::nullopt;
  // crop_rgba relies on this buffer size check for its copies.
  if (shot.rgba.size() < static_cast<std::size_t>(shot.width) * shot.height * 4) return std::nullopt;
  return r;
}

RgbaImage crop_rgba(const Screenshot& shot, const PixelRect& region) {
  RgbaImage out;
  out.width = region.width;
  out.height = region.height;
  const std::size_t row_bytes = static_cast<std::size_t>(region.width) * 4;
  out.rgba.resize(row_bytes * region.height);
  for (std::uint32_t row = 0; row < region.height; ++row) {
    const std::size_t from = ((static_cast<std::size_t>(region.y) + row) * shot.width + region.x) * 4;
    std::memcpy(out.rgba.data() + row * row_bytes, shot.rgba.data() + from, row_bytes);
  }
  return out;
}

void set_jpeg_writer(JpegWriter w) {
  const std::lock_guard lock(writer_mutex);
  writer() = std::move(w);
}

std::string write_jpeg(const RgbaImage& image, const std::string& path) {
  JpegWriter w;
  {
    const std::lock_guard lock(writer_mutex);
    // Copied under the lock and called outside it, so a slow write does not block set_jpeg_writer.
    w = writer();
  }
  if (!w) return "no image writer";
  return w(image, path);
}
