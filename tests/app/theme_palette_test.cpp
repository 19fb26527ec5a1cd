// Board colour themes: eight fixed colours per theme.
#include <gtest/gtest.h>

#include "app/shell/theme_palette.h"

namespace {

TEST(ThemePalette, RowsOfTheTable) {
  struct Case {
    BoardTheme theme;
    Rgba background, text, light, dark, highlight, highlight_second;
  };
  const Rgba white = rgb8(255, 255, 255), black = rgb8(0, 0, 0);
  const Rgba hl = rgb8(205, 210, 106), hl2 = rgb8(170, 162, 58);
  const Case cases[] = {
      {BoardTheme::Blue, white, black, rgb8(235, 249, 255), rgb8(110, 174, 213), hl, hl2},
      {BoardTheme::Red, white, black, rgb8(249, 234, 246), rgb8(230, 133, 141), hl, hl2},
      {BoardTheme::MonochromeGrey, white, black, rgb8(235, 235, 235), rgb8(155, 155, 155), hl, hl2},
      {BoardTheme::BrownDark, rgb8(116, 99, 86), white, rgb8(241, 221, 186), rgb8(186, 142, 107), hl, hl2},
      {BoardTheme::MonochromeGreyDark, rgb8(90, 90, 90), white, rgb8(235, 235, 235), rgb8(155, 155, 155), hl, hl2},
      {BoardTheme::Trans, rgb8(154, 223, 250), black, rgb8(252, 252, 252), rgb8(245, 183, 195), hl, hl2},
      {BoardTheme::Enby, rgb8(142, 101, 161), black, rgb8(246, 246, 246), rgb8(211, 192, 80), rgb8(172, 131, 191),
       rgb8(132, 91, 151)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(json_name(c.theme));
    const ThemePalette p = theme_palette(c.theme);
    EXPECT_EQ(p.background, c.background);
    EXPECT_EQ(p.text, c.text);
    EXPECT_EQ(p.white, white);
    EXPECT_EQ(p.light_squares, c.light);
    EXPECT_EQ(p.dark_squares, c.dark);
    EXPECT_EQ(p.highlight, c.highlight);
    EXPECT_EQ(p.highlight_second, c.highlight_second);
    EXPECT_EQ(p.black, black);
  }
  EXPECT_FLOAT_EQ(theme_palette(BoardTheme::Trans).background.r, 154.0f / 255.0f);
}

TEST(ThemePalette, DarkTwinsKeepTheSquaresAndUseWhiteText) {
  const std::pair<BoardTheme, BoardTheme> twins[] = {
      {BoardTheme::Blue, BoardTheme::BlueDark},     {BoardTheme::Green, BoardTheme::GreenDark},
      {BoardTheme::Brown, BoardTheme::BrownDark},   {BoardTheme::Purple, BoardTheme::PurpleDark},
      {BoardTheme::Red, BoardTheme::RedDark},       {BoardTheme::Grey, BoardTheme::GreyDark},
      {BoardTheme::MonochromeGrey, BoardTheme::MonochromeGreyDark},
  };
  for (const auto& [light, dark] : twins) {
    SCOPED_TRACE(json_name(dark));
    const ThemePalette l = theme_palette(light), d = theme_palette(dark);
    EXPECT_EQ(l.light_squares, d.light_squares);
    EXPECT_EQ(l.dark_squares, d.dark_squares);
    EXPECT_NE(l.background, d.background);
    EXPECT_EQ(d.text, rgb8(255, 255, 255));
    EXPECT_LE(d.background.g, 0.5f);
  }
  for (BoardTheme t : all_values<BoardTheme>()) {
    const ThemePalette p = theme_palette(t);
    for (const Rgba& c : {p.background, p.text, p.white, p.light_squares, p.dark_squares, p.highlight,
                          p.highlight_second, p.black})
      EXPECT_EQ(c.a, 1.0f) << json_name(t);
  }
}

}  // namespace
