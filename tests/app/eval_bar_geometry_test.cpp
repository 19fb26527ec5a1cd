// The evaluation bar's white share and rectangles.
#include <gtest/gtest.h>

#include "app/board/eval_bar_geometry.h"

namespace {

TEST(EvalBarGeometry, WhiteShareAndWhichEdgeItGrowsFrom) {
  struct Case {
    float score;
    bool white_at_bottom;
    float white_top, white_height;  // on a 15 x 400 bar
  };
  const Case cases[] = {
      {0.0f, true, 200, 200},          {0.0f, false, 0, 200},
      {2.0f, true, 400 - 275.99f, 275.99f}, {-2.0f, true, 400 - 124.01f, 124.01f},
      {5.0f, false, 0, 352.32f},       {100.0f, true, 0, 400},
      {-100.0f, true, 400, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.score << (c.white_at_bottom ? " white at bottom" : " flipped"));
    // rects[0] is the dark backdrop over the whole bar, and rects[1] is the light white share laid
    // over it.
    const auto rects = eval_bar_rects(EvalBar{c.score, c.white_at_bottom, true}, 15, 400);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].rect, (Rect{0, 0, 15, 400}));
    EXPECT_EQ(rects[0].fill, (Rgba{0.2f, 0.2f, 0.2f, 1}));
    EXPECT_EQ(rects[1].fill, (Rgba{0.9f, 0.9f, 0.9f, 1}));
    EXPECT_NEAR(rects[1].rect.y, c.white_top, 0.05);
    EXPECT_NEAR(rects[1].rect.height, c.white_height, 0.05);
    EXPECT_FLOAT_EQ(rects[1].rect.width, 15);
  }
  EXPECT_NEAR(white_share(2), 0.690, 5e-4);
  EXPECT_NEAR(white_share(-2), 0.310, 5e-4);
  EXPECT_NEAR(white_share(5), 0.881, 5e-4);
}

TEST(EvalBarGeometry, EngineOffIsUniformGreyAndTinyCanvasIsEmpty) {
  for (float score : {-100.0f, 0.0f, 3.0f}) {
    const auto rects = eval_bar_rects(EvalBar{score, true, false}, 15, 300);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].rect, (Rect{0, 0, 15, 300}));
    EXPECT_EQ(rects[0].fill, (Rgba{0.5f, 0.5f, 0.5f, 1}));
  }
  EXPECT_TRUE(eval_bar_rects(EvalBar{0, true, true}, 0.5f, 300).empty());
  EXPECT_TRUE(eval_bar_rects(EvalBar{0, true, true}, 15, 0).empty());
}

}  // namespace
