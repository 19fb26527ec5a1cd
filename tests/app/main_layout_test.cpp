// Square size and widths of the main screen.
#include <gtest/gtest.h>

#include "app/shell/main_layout.h"

namespace {

// The coordinates cut the square size when height decides (71 → 68). The evaluation bar costs only
// width, so it changes 37 → 35 but leaves the height-decided 71. Both together lose 40 of width
// (37 → 32). Any window floors at 25, and the side column's width brings 1010 × 680 down to 57.
TEST(MainLayout, SquareSizeFromTheScreenSize) {
  struct Case {
    const char* name;
    float w, h;
    bool coords, eval, panel;
    int square;
  };
  const Case cases[] = {
      {"height decides", 1000, 700, false, false, false, 71},
      {"width decides", 500, 900, false, false, false, 37},
      {"coordinates cost both ways", 1000, 700, true, false, false, 68},
      {"evaluation bar costs width only", 1000, 700, false, true, false, 71},
      {"evaluation bar when width decides", 500, 900, false, true, false, 35},
      {"coordinates and bar lose 40 of width", 500, 900, true, true, false, 32},
      {"tiny window floors at 25", 120, 90, true, true, false, 25},
      {"side column takes its width", 1010, 680, false, true, true, 57},
      {"side column with coordinates", 1010, 680, true, true, true, 55},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(board_square_size(c.w, c.h, c.coords, c.eval, c.panel), c.square);
  }
}

TEST(MainLayout, BoardAndSideColumnFitTheWidth) {
  App app;
  // Sweeps every flag and size to check the rules that hold for all layouts, not single values.
  for (bool panel : {false, true})
    for (bool coords : {false, true})
      for (bool eval : {false, true})
        for (float w : {820.0f, 1010.0f, 1280.0f, 1900.0f})
          for (float h : {560.0f, 680.0f, 1000.0f}) {
            SCOPED_TRACE(testing::Message() << w << "x" << h << " panel " << panel << " coords " << coords << " eval " << eval);
            app.show_panel = panel;
            app.settings_tab.show_coordinates = coords;
            app.show_eval_bar = eval;
            const MainLayout l = main_layout(app, w, h);
            EXPECT_EQ(l.board_width, 8 * l.square_size);
            // Each of the evaluation bar and the coordinates adds 20 to the board's column.
            EXPECT_EQ(l.board_column_width, 8 * l.square_size + (eval ? 20 : 0) + (coords ? 20 : 0));
            EXPECT_EQ(l.side_column, panel);
            // At least 20 pixels of the window's width stay unused.
            EXPECT_LE(l.total_width + 20, w);
            // The board's height plus the coordinate strip and the column's fixed extra height
            // fits the window.
            EXPECT_LE(8 * l.square_size + (coords ? 20 : 0) + board_column_extra_height, h);
          }
}

}  // namespace
