// The saved window size as the window opens at it: within the screen, and the default for a side
// that is no number of pixels.
#include <gtest/gtest.h>

#include <limits>

#include "app/shell/window_start_size.h"

namespace {

// NaN and infinity stand for saved sides that are no number of pixels.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

TEST(WindowStartSize, SavedSizeKeptWithinTheScreenAndNonsenseGivesTheDefault) {
  struct Case {
    const char* name;
    float width, height;
    std::optional<WindowSize> available;
    WindowSize opens_at;
  };
  const WindowSize screen{1920, 1050};
  // Traced from the rows: 1400.4 x 900.6 rounds to 1400 x 901; 3000 x 700 on a 1920 x 1050 screen
  // opens at 1920 x 700; a side below one pixel or as large as 1e30 falls back to 1010 or 680 on
  // its own, while 100000 is only clamped to the screen; the default itself shrinks to fit an 800
  // x 600 screen; with no screen, or one of zero size, nothing is clamped.
  const Case cases[] = {
      {"the default", 1010, 680, screen, {1010, 680}},
      {"a saved size that fits", 1400.4f, 900.6f, screen, {1400, 901}},
      {"bigger than the screen", 100000, 100000, screen, {1920, 1050}},
      {"one side too wide", 3000, 700, screen, {1920, 700}},
      {"not a number", nan, nan, screen, {1010, 680}},
      {"infinite", inf, -inf, screen, {1010, 680}},
      {"negative and zero", -500, 0, screen, {1010, 680}},
      {"below a pixel", 0.4f, 0.9f, screen, {1010, 680}},
      {"absurd", 1e30f, 3e9f, screen, {1010, 680}},
      {"one side bad, the other kept", nan, 600, screen, {1010, 600}},
      {"the default on a small screen", nan, nan, WindowSize{800, 600}, {800, 600}},
      {"no screen named", 100000, 500, std::nullopt, {100000, 500}},
      {"a screen of no size", 1200, 800, WindowSize{0, 0}, {1200, 800}},
  };
  // The row name goes with each failure, since one test covers every row.
  for (const Case& c : cases) EXPECT_EQ(window_start_size(c.width, c.height, c.available), c.opens_at) << c.name;
}

}  // namespace
