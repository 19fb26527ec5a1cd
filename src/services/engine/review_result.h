#pragma once
// The outcome of a game review and the move-class texts with their colours.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// The six classes the review writes, strongest loss first.
enum class MoveClass { Blunder, Mistake, Inaccuracy, Excellent, Good, Best };

// "Blunder", "Mistake", "Inaccuracy", "Excellent", "Good Move", "Best Move".
std::string_view move_class_text(MoveClass c);

struct ReviewResult {
  std::map<std::uint32_t, std::string> labels;  // move index -> class text
  // Even-index moves: best, excellent, good, inaccuracy, mistake, blunder; then the same for odd.
  std::array<std::uint32_t, 12> counts{};
  std::array<float, 2> accuracy{};  // even-index (White's), odd-index (Black's)

  friend bool operator==(const ReviewResult&, const ReviewResult&) = default;
};

struct MoveClassColor {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;

  friend bool operator==(const MoveClassColor&, const MoveClassColor&) = default;
};

// Colour of an annotation text: the first class word it contains decides (case-sensitive).
MoveClassColor move_class_color(std::string_view text);
