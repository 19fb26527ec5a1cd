// Named widget styles: the light/dark rule, the derived shades and the palette-driven styles.
#include <gtest/gtest.h>

#include <set>

#include "app/shell/contrast.h"
#include "app/shell/styles.h"
#include "services/settings/enums.h"

namespace {

float lightness(const Rgba& c) { return (std::max({c.r, c.g, c.b}) + std::min({c.r, c.g, c.b})) / 2; }

TEST(Styles, DarkVariantOnlyWhereTheBackgroundRedIsBelowHalf) {
  struct Case {
    BoardTheme theme;
    bool dark;
  };
  const Case cases[] = {
      {BoardTheme::Blue, false},     {BoardTheme::Enby, false},     {BoardTheme::Trans, false},
      {BoardTheme::BlueDark, true},  {BoardTheme::RedDark, true},   {BoardTheme::BrownDark, true},
      {BoardTheme::MonochromeGreyDark, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(json_name(c.theme));
    const AppTheme t = app_theme_for(c.theme);
    EXPECT_EQ(is_dark_theme(t), c.dark);
    const ContainerStyle card = ids_card_style(t);
    EXPECT_EQ(*card.background, c.dark ? (Rgba{0.12f, 0.14f, 0.16f, 1}) : (Rgba{0.95f, 0.96f, 0.98f, 1}));
    EXPECT_EQ(*card.text, t.text);
    EXPECT_EQ(*report_muted_text_style(t).text, c.dark ? (Rgba{0.6f, 0.6f, 0.6f, 1}) : (Rgba{0.5f, 0.5f, 0.5f, 1}));
  }
}

TEST(Styles, ShadesMoveAwayFromTheBaseAndStayInRange) {
  struct Case {
    const char* name;
    Rgba colour;
    bool darkens;
  };
  const Case cases[] = {
      {"white darkens", {1, 1, 1, 1}, true},
      {"black lightens", {0, 0, 0, 1}, false},
      {"light square blue darkens", rgb8(235, 249, 255), true},
      {"dark background lightens", rgb8(70, 99, 117), false},
      {"saturated yellow darkens", rgb8(211, 192, 80), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Rgba a = deviate_colour(c.colour, 0.12f), b = deviate_colour(c.colour, 0.24f);
    for (float v : {a.r, a.g, a.b, b.r, b.g, b.b}) {
      EXPECT_GE(v, 0.0f);
      EXPECT_LE(v, 1.0f);
    }
    if (c.darkens) {
      EXPECT_LT(lightness(a), lightness(c.colour));
      EXPECT_LT(lightness(b), lightness(a));
    } else {
      EXPECT_GT(lightness(a), lightness(c.colour));
      EXPECT_GT(lightness(b), lightness(a));
    }
  }
  // Hue survives: a blue stays blue.
  const Rgba blue = deviate_colour(rgb8(110, 174, 213), 0.12f);
  EXPECT_GT(blue.b, blue.g);
  EXPECT_GT(blue.g, blue.r);
  EXPECT_FLOAT_EQ(deviate_colour(Rgba{1, 1, 1, 0.3f}, 0.1f).a, 0.3f);
}

TEST(Styles, PaletteButtonFollowsTheThemeAndStaysReadable) {
  for (std::size_t i = 0; i < enum_count<BoardTheme>; ++i) {
    const auto board = static_cast<BoardTheme>(i);
    SCOPED_TRACE(json_name(board));
    const AppTheme t = app_theme_for(board);
    const ExtendedPalette p = extended_palette(t);
    const ButtonStyle active = palette_button_style(t, ButtonStatus::Active);
    EXPECT_EQ(*active.background, t.primary);
    EXPECT_EQ(active.border.colour, p.success.strong);
    const ButtonStyle hovered = palette_button_style(t, ButtonStatus::Hovered);
    EXPECT_EQ(*hovered.background, p.success.strong);
    EXPECT_EQ(hovered.text, (Rgba{1, 1, 1, 1}));
    // White text needs a background darker than mid lightness.
    EXPECT_LE(lightness(p.success.strong), 0.56f);
    EXPECT_LE(lightness(p.primary.strong), 0.56f);
    const ButtonStyle disabled = palette_button_style(t, ButtonStatus::Disabled);
    EXPECT_EQ(*disabled.background, p.background.stronger);
    EXPECT_EQ(disabled.border.colour, t.primary);
    EXPECT_NE(p.background.stronger, t.background);
  }
}

TEST(Styles, SquareStylesTakeThePaletteAndFixedHighlights) {
  const AppTheme blue = app_theme_for(BoardTheme::Blue), enby = app_theme_for(BoardTheme::Enby);
  EXPECT_EQ(*light_square_style(blue).background, rgb8(235, 249, 255));
  EXPECT_EQ(*dark_square_style(blue).background, rgb8(110, 174, 213));
  EXPECT_EQ(*dark_square_button_style(enby).background, rgb8(211, 192, 80));
  // The highlights are fixed, even where a theme's own highlight slots differ.
  EXPECT_EQ(*light_square_highlight_style(enby).background, rgb8(205, 210, 106));
  EXPECT_EQ(*dark_square_highlight_button_style(enby).background, rgb8(170, 162, 58));
  EXPECT_EQ(*light_square_style(app_theme_for(BoardTheme::BlueDark)).background, *light_square_style(blue).background);
}

TEST(Styles, StatusStylesAndClosuresCarryTheirValues) {
  const AppTheme t = app_theme_for(BoardTheme::Green);
  EXPECT_EQ(*navy_button_style(t, ButtonStatus::Hovered).background, (Rgba{0.18f, 0.32f, 0.48f, 1}));
  EXPECT_EQ(*navy_button_style(t, ButtonStatus::Pressed).background, (Rgba{0.12f, 0.23f, 0.35f, 1}));
  EXPECT_EQ(*side_choice_button_style(t, Rgba{0.3f, 0.4f, 0.5f, 1}).background, (Rgba{0.3f, 0.4f, 0.5f, 1}));
  EXPECT_EQ(palette_cell_style(t, {}, true).border.width, 2);
  EXPECT_EQ(palette_cell_style(t, {}, false).border.width, 1);
  // The last move's cell: white at index + 1 moves, black at index + 2.
  EXPECT_TRUE(white_move_cell_style(t, 3, 4, {}).background.has_value());
  EXPECT_FALSE(white_move_cell_style(t, 3, 5, {}).background.has_value());
  EXPECT_TRUE(black_move_cell_style(t, 3, 5, {}).background.has_value());
  EXPECT_EQ(win_bar_style(t).border.radius, (std::array<float, 4>{4, 0, 0, 4}));
  EXPECT_EQ(*report_status_style(t, true).text, (Rgba{0.8f, 0.5f, 0.1f, 1}));
  EXPECT_EQ(*report_category_text_style(app_theme_for(BoardTheme::GreyDark), 4).text, (Rgba{0.7f, 0.4f, 0.9f, 1}));
}

// The mode selector's labels sit on the window background: on a mid-dark theme black still passes
// 3:1 (brown) but the theme's light text reads far better, so the label takes whichever reads best.
TEST(Styles, RadioLabelTakesTheBetterOfBlackAndTheThemeText) {
  for (BoardTheme board_theme : all_values<BoardTheme>()) {
    SCOPED_TRACE(json_name(board_theme));
    const AppTheme t = app_theme_for(board_theme);
    const Rgba label = radio_style(t, false).label;
    const Rgba black{0, 0, 0, 1};
    const float best = std::max(contrast_ratio(black, t.background), contrast_ratio(t.text, t.background));
    EXPECT_FLOAT_EQ(contrast_ratio(label, t.background), best);
    if (is_dark_theme(t)) {
      EXPECT_EQ(label, t.text);
    }
  }
}

TEST(Styles, RegistryNamesAreUnique) {
  const AppTheme t = app_theme_for(BoardTheme::Purple);
  std::set<std::string> names;
  for (const auto& b : named_button_styles(t)) { EXPECT_TRUE(names.insert(b.name).second) << b.name; }
  for (const auto& c : named_container_styles(t)) { EXPECT_TRUE(names.insert(c.name).second) << c.name; }
  EXPECT_TRUE(names.count("dark_square_highlight_button_style"));
  EXPECT_TRUE(names.count("editor_frame_style"));
}

}  // namespace
