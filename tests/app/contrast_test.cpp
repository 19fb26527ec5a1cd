// Fixed colours drawn on the window background stay readable on all sixteen board themes.
#include <gtest/gtest.h>

#include "app/board/player_bars_view.h"
#include "app/pages/settings_page_view.h"
#include "app/shell/contrast.h"
#include "app/shell/dialog_colours.h"
#include "app/shell/styles.h"
#include "services/settings/enums.h"

namespace {

// Colours are floats from 0 to 1 with alpha last; these two are the ends of the scale, and their
// ratio of 21 is its top.
constexpr Rgba black{0, 0, 0, 1};
constexpr Rgba white{1, 1, 1, 1};

// The ratio does not depend on which colour comes first. It runs from 1 for two equal colours up
// to 21 for black against white, and grey 118 on white lands just above 4.5.
TEST(Contrast, RatioOfKnownPairs) {
  EXPECT_NEAR(contrast_ratio(black, white), 21.0f, 0.01f);
  EXPECT_NEAR(contrast_ratio(white, black), 21.0f, 0.01f) << "order does not matter";
  EXPECT_NEAR(contrast_ratio(rgb8(118, 118, 118), white), 4.54f, 0.02f);
  EXPECT_FLOAT_EQ(contrast_ratio(rgb8(87, 99, 76), rgb8(87, 99, 76)), 1.0f);
}

// Every result must reach min_contrast on its background. A colour that already passes comes back
// unchanged; a colour that does not is moved, and the sum of its three channels shows which way it
// went.
TEST(Contrast, ReadableOnKeepsGoodColoursAndMovesPoorOnesTheRightWay) {
  struct Case {
    const char* what;
    Rgba colour, background;
    bool kept;
    // Read only when kept is false.
    bool lighter;  // when moved
  };
  const Case cases[] = {
      {"blue title on white", {0.1f, 0.4f, 0.8f, 1}, white, true, false},
      {"blue title on dark olive", {0.1f, 0.4f, 0.8f, 1}, rgb8(87, 99, 76), false, true},
      {"green on dark red", {0.12f, 0.58f, 0.23f, 1}, rgb8(98, 64, 64), false, true},
      {"light grey on white", {0.9f, 0.9f, 0.9f, 1}, white, false, false},
      {"black on mid grey", black, rgb8(90, 90, 90), false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The result is held to min_contrast whether readable_on kept the colour or moved it.
    const Rgba r = readable_on(c.colour, c.background, page_contrast, ContrastShift::WhiteOrBlack);
    EXPECT_GE(contrast_ratio(r, c.background), min_contrast);
    if (c.kept) {
      EXPECT_EQ(r, c.colour);
    } else if (c.lighter) {
      // The channel sum is a rough measure of brightness. For the blue title (0.1, 0.4, 0.8) the
      // sum is 1.3, so the moved colour on dark olive must sum to more than 1.3.
      EXPECT_GT(r.r + r.g + r.b, c.colour.r + c.colour.g + c.colour.b);
    } else {
      EXPECT_LT(r.r + r.g + r.b, c.colour.r + c.colour.g + c.colour.b);
    }
  }
}

// Every text colour a Part fixes and that sits on the theme background, on every theme; the light
// themes where the fixed colour already reads keep it unchanged.
TEST(Contrast, FixedColoursReadOnEveryTheme) {
  for (BoardTheme board_theme : all_values<BoardTheme>()) {
    SCOPED_TRACE(json_name(board_theme));
    // The app theme comes from the board theme. The colours drawn on that theme's background and
    // the settings page both come from it, the page through a tab with only the board theme set.
    const AppTheme t = app_theme_for(board_theme);
    const OnBackgroundColours c = on_background_colours(t);
    SettingsTab tab;
    tab.board_theme = board_theme;
    const SettingsPageView settings = settings_page_view(tab);
    const std::pair<const char*, Rgba> shown[] = {
        {"theme text", t.text},
        {"section title", settings.title_colour},
        {"saved status", settings.status_colour},
        {"material lead", c.lead},
        {"toolbar separator", c.separator},
        {"mode radio label", radio_style(t, false).label},
    };
    // Each colour is checked against the theme background, not against any panel it may sit on.
    for (const auto& [what, colour] : shown) EXPECT_GE(contrast_ratio(colour, t.background), min_contrast) << what;
    // Captured black pieces get a halo on a dark theme and on no other theme.
    EXPECT_EQ(c.halo_black_pieces, is_dark_theme(t));
    // Where the background is pure white the fixed colours already read, so readable_on must hand
    // them back exactly: the blue and green from the cases above, and black for the radio label.
    if (t.background == white) {
      EXPECT_EQ(settings.title_colour, (Rgba{0.1f, 0.4f, 0.8f, 1}));
      EXPECT_EQ(settings.status_colour, (Rgba{0.12f, 0.58f, 0.23f, 1}));
      EXPECT_EQ(radio_style(t, false).label, black);
    }
  }
}

// Green is a light theme and GreenDark a dark one, so between them the halo is checked both on and
// off.
TEST(Contrast, PlayerBarsHaloOnlyBlackPiecesOnDarkThemes) {
  for (BoardTheme board_theme : {BoardTheme::Green, BoardTheme::GreenDark}) {
    App app;
    app.settings_tab.board_theme = board_theme;
    const PlayerBarsView bars = player_bars_view(app);
    const bool dark = is_dark_theme(app_theme_for(board_theme));
    // Not flipped: the top bar shows the white pieces Black took, the bottom one the black pieces.
    EXPECT_EQ(bars.bottom.captured_colour, chess::Color::Black);
    // Only the bottom bar holds black pieces, so only the bottom bar can carry a halo.
    EXPECT_EQ(bars.bottom.halo, dark) << json_name(board_theme);
    EXPECT_FALSE(bars.top.halo) << json_name(board_theme);
  }
}

}  // namespace

namespace {

TEST(DialogColours, EveryTextReadsOnItsFaceInEveryTheme) {
  for (BoardTheme board_theme : all_values<BoardTheme>()) {
    const AppTheme t = app_theme_for(board_theme);
    SCOPED_TRACE(static_cast<int>(board_theme));
    const DialogColours c = dialog_colours(t);
    EXPECT_EQ(c.window, t.background) << "the dialog wears the window's theme";
    // least is the ratio the pair must reach: text_contrast for the text people read, and the
    // lower min_contrast for placeholder and disabled text.
    struct Pair {
      const char* what;
      Rgba text, face;
      float least;
    };
    const Pair pairs[] = {
        {"labels (\"Look in\", \"File name\")", c.window_text, c.window, text_contrast},
        {"field and list text", c.base_text, c.base, text_contrast},
        {"alternate rows", c.base_text, c.alternate_base, text_contrast},
        {"button text", c.button_text, c.button, text_contrast},
        {"chosen entry", c.highlighted_text, c.highlight, text_contrast},
        {"placeholder", c.placeholder, c.base, min_contrast},
        {"disabled on the face", c.disabled_text, c.window, min_contrast},
        {"disabled in a field", c.disabled_text, c.base, min_contrast},
    };
    for (const Pair& p : pairs) EXPECT_GE(contrast_ratio(p.text, p.face), p.least) << p.what;
    // On a dark theme the field base must lie nearer to black than to white, which means it has
    // less contrast against black.
    if (is_dark_theme(t)) {
      EXPECT_LT(contrast_ratio(c.base, opaque_black), contrast_ratio(c.base, opaque_white)) << "dark fields";
    }
  }
}

}  // namespace
