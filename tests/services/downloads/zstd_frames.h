#pragma once
// Zstandard archives for tests, made with libzstd: one frame per piece, and skippable frames.
#include <zstd.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// The pieces compressed one frame each, frames back to back.
inline std::string zstd_frames(const std::vector<std::string>& pieces, int level = 3) {
  std::string out;
  for (const auto& piece : pieces) {
    std::string frame(ZSTD_compressBound(piece.size()), '\0');
    const std::size_t n = ZSTD_compress(frame.data(), frame.size(), piece.data(), piece.size(), level);
    if (ZSTD_isError(n)) throw std::runtime_error(ZSTD_getErrorName(n));
    frame.resize(n);
    out += frame;
  }
  return out;
}

// A skippable frame of `total` bytes (at least 8): the decoder passes over it.
inline std::string zstd_skippable_frame(std::size_t total) {
  const std::uint32_t magic = 0x184D2A50;
  const auto size = static_cast<std::uint32_t>(total - 8);
  std::string out;
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((magic >> (8 * i)) & 0xff));
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((size >> (8 * i)) & 0xff));
  out.append(size, 'x');
  return out;
}

// Text of `rows` CSV-like lines, different enough that each frame compresses on its own.
inline std::string csv_rows(int first, int rows) {
  std::string out;
  for (int i = first; i < first + rows; ++i)
    out += "p" + std::to_string(i) + ",8/8/8/8/8/8/8/K6k w - - 0 1,a1a2," + std::to_string(1000 + i % 1500) + ",75,90\n";
  return out;
}
