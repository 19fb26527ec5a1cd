// readable_on gives every fixed colour the pages, bars and side column draw on the window background
// exactly the colour the two earlier helpers gave it, on all sixteen themes.
#include <gtest/gtest.h>

#include "app/shell/contrast.h"
#include "app/side/readable_colour.h"
#include "services/enums.h"
#include "services/review_result.h"

namespace {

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

TEST(ReadableOn, GivesBothEarlierHelpersColoursOnEveryTheme) {
  const std::vector<Fixed> side = side_colours();
  for (BoardTheme board_theme : all_values<BoardTheme>()) {
    SCOPED_TRACE(json_name(board_theme));
    const Rgba background = theme_palette(board_theme).background;
    for (const Fixed& f : page_colours)
      EXPECT_EQ(readable_on(f.colour, background, min_contrast + 0.05f, ContrastShift::WhiteOrBlack),
                readable_on(f.colour, background))
          << f.what;
    for (const Fixed& f : side)
      EXPECT_EQ(readable_on(f.colour, background, f.ratio, ContrastShift::LightenOnDark),
                readable_text_on(f.colour, background, f.ratio))
          << f.what;
  }
}

}  // namespace
