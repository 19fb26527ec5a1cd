// readable_on gives every fixed colour the pages, bars and side column draw on the window background
// exactly the colour the two helpers it replaced gave it, on all sixteen themes.
#include <gtest/gtest.h>

#include <cmath>

#include "app/shell/contrast.h"
#include "services/settings/enums.h"
#include "services/engine/review_result.h"

namespace {

// The two replaced helpers, kept as they were as the oracle (pages and bars; side column).
Rgba mix_towards(const Rgba& c, const Rgba& target, float t) {
  return {c.r + (target.r - c.r) * t, c.g + (target.g - c.g) * t, c.b + (target.b - c.b) * t, c.a};
}

Rgba old_readable_on(const Rgba& colour, const Rgba& background) {
  const Rgba white{1, 1, 1, 1}, black{0, 0, 0, 1};
  const float wanted = min_contrast + 0.05f;
  if (contrast_ratio(colour, background) >= wanted) return colour;
  const Rgba target = contrast_ratio(white, background) >= contrast_ratio(black, background) ? white : black;
  for (int step = 1; step <= 20; ++step) {
    const Rgba c = mix_towards(colour, target, static_cast<float>(step) / 20.0f);
    if (contrast_ratio(c, background) >= wanted) return c;
  }
  return mix_towards(colour, target, 1.0f);
}

float old_linear(float c) { return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float old_luminance(const Rgba& c) {
  return 0.2126f * old_linear(c.r) + 0.7152f * old_linear(c.g) + 0.0722f * old_linear(c.b);
}

Rgba old_readable_text_on(const Rgba& colour, const Rgba& background, float wanted) {
  if (old_luminance(background) >= 0.18f || contrast_ratio(colour, background) >= wanted) return colour;
  const Rgba white{1, 1, 1, 1};
  for (int step = 1; step <= 20; ++step) {
    const Rgba c = mix_towards(colour, white, static_cast<float>(step) / 20.0f);
    if (contrast_ratio(c, background) >= wanted) return c;
  }
  return mix_towards(colour, white, 1.0f);
}

struct Fixed {
  const char* what;
  Rgba colour;
  float ratio;  // side column colours only
};

// Drawn by the settings page and the bars (3:1, lightened or darkened).
const Fixed page_colours[] = {
    {"section title", {0.1f, 0.4f, 0.8f, 1}, 0},
    {"saved status", {0.12f, 0.58f, 0.23f, 1}, 0},
    {"lead and separator", {0.4f, 0.4f, 0.4f, 1}, 0},
};

// Drawn by the side column (lightened on dark backgrounds only).
std::vector<Fixed> side_colours() {
  std::vector<Fixed> colours = {
      {"eval ahead", {0.1f, 0.6f, 0.1f, 1}, 4.5f},
      {"eval behind", {0.8f, 0.2f, 0.1f, 1}, 4.5f},
      {"best move, muted", {0.4f, 0.4f, 0.4f, 1}, 4.5f},
      {"opening", {0.1f, 0.5f, 0.8f, 1}, 4.5f},
      {"reference heading", {0.12f, 0.42f, 0.82f, 1}, 4.5f},
      {"trainer title", {0.1f, 0.4f, 0.8f, 1}, 4.5f},
      {"trainer opening", {0.2f, 0.5f, 0.2f, 1}, 4.5f},
      {"faint, move number", {0.5f, 0.5f, 0.5f, 1}, 4.5f},
      {"played move", {0, 0, 0, 1}, 21.0f},
      {"current move", {0.506f, 0.714f, 0.298f, 1}, 4.5f},
      {"move to come", {0.6f, 0.6f, 0.6f, 1}, 3.0f},
  };
  for (const char* word : {"Blunder", "Mistake", "Miss", "Inaccuracy", "Book", "Good", "Excellent", "Brilliant",
                           "Great", "Best", "Forced"}) {
    const MoveClassColor c = move_class_color(word);
    colours.push_back({word, {c.r, c.g, c.b, c.a}, 4.5f});
  }
  return colours;
}

TEST(ReadableOn, GivesTheReplacedHelpersColoursOnEveryTheme) {
  const std::vector<Fixed> side = side_colours();
  for (BoardTheme board_theme : all_values<BoardTheme>()) {
    SCOPED_TRACE(json_name(board_theme));
    const Rgba background = theme_palette(board_theme).background;
    for (const Fixed& f : page_colours)
      EXPECT_EQ(readable_on(f.colour, background, page_contrast, ContrastShift::WhiteOrBlack),
                old_readable_on(f.colour, background))
          << f.what;
    for (const Fixed& f : side)
      EXPECT_EQ(readable_on(f.colour, background, f.ratio, ContrastShift::LightenOnDark),
                old_readable_text_on(f.colour, background, f.ratio))
          << f.what;
  }
}

}  // namespace
