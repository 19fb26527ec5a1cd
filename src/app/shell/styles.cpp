/*
 * Defines the window's styles as pure functions of the theme: buttons, some per status,
 * containers, text colours and a few widget kinds, plus the colour arithmetic behind them.
 * extended_palette derives four shades for each of the theme's background, primary, success and
 * danger colours by blending and HSL lightness shifts. Many styles choose a light or dark variant
 * through is_dark_theme. named_button_styles and named_container_styles evaluate each listed style
 * once for a theme and file it under its function's name. Status-free buttons get the same look in
 * all four states.
 */
#include "app/shell/styles.h"

#include <algorithm>
#include <cmath>

#include "app/shell/contrast.h"

namespace {

// Near-black text used on light fills such as the squares and the palette buttons.
constexpr Rgba ink = rgb8(45, 45, 45);
constexpr Rgba light_highlight = rgb8(205, 210, 106);
// Fixed fills for highlighted light and dark squares; they do not follow the theme.
constexpr Rgba dark_highlight = rgb8(170, 162, 58);

// radius gives rounded corners with a transparent, zero-width border, and line adds a colour and a
// width. All four corners share one radius. shadow is black at the given alpha.
Border radius(float r) { return Border{Rgba{0, 0, 0, 0}, 0, {r, r, r, r}}; }
Border line(const Rgba& colour, float width, float r) { return Border{colour, width, {r, r, r, r}}; }
Shadow shadow(float alpha, float dx, float dy, float blur) { return Shadow{grey(0, alpha), dx, dy, blur}; }

// A nullopt background gives the button no fill colour; the last ButtonStyle field stays default.
ButtonStyle button(std::optional<Rgba> background, const Rgba& text, Border border = {}) {
  return ButtonStyle{background, text, border, {}};
}
// The arguments come in a different order from ContainerStyle's fields: the text colour is last
// here but first in the struct.
ContainerStyle box(std::optional<Rgba> background, Border border = {}, Shadow s = {}, std::optional<Rgba> text = {}) {
  return ContainerStyle{text, background, border, s};
}
// Sets only the text colour, with no background, border or shadow.
ContainerStyle text_only(const Rgba& colour) { return ContainerStyle{colour, std::nullopt, {}, {}}; }

// Returns a reference to one of its arguments, so a call with temporaries must be used within the
// same full expression, as every caller here does.
const Rgba& pick(const AppTheme& t, const Rgba& light, const Rgba& dark) { return is_dark_theme(t) ? dark : light; }

// Hue, saturation, lightness in 0..1.
struct Hsl {
  float h, s, l;
};

// Converts RGB in 0..1 to HSL; the hue is divided by 6 so it also lies in 0..1. A grey, with max
// and min within 1e-6, gets hue and saturation 0. For example, pure red (1, 0, 0) gives l = 0.5, s
// = 1 / (1 + 0) = 1 and h = 0.
Hsl to_hsl(const Rgba& c) {
  const float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
  const float l = (mx + mn) / 2;
  if (mx - mn < 1e-6f) return {0, 0, l};
  const float d = mx - mn;
  const float s = l > 0.5f ? d / (2 - mx - mn) : d / (mx + mn);
  float h;
  // The +6 wraps a red-dominant colour whose blue exceeds its green from a negative hue into 0..6.
  if (mx == c.r)
    h = (c.g - c.b) / d + (c.g < c.b ? 6.0f : 0.0f);
  else if (mx == c.g)
    h = (c.b - c.r) / d + 2;
  else
    h = (c.r - c.g) / d + 4;
  return {h / 6, s, l};
}

// Computes one RGB channel from HSL's bounds p and q at hue offset t, after wrapping t into 0..1.
float hue_channel(float p, float q, float t) {
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (t < 1.0f / 6) return p + (q - p) * 6 * t;
  if (t < 0.5f) return q;
  if (t < 2.0f / 3) return p + (q - p) * (2.0f / 3 - t) * 6;
  return p;
}

Rgba from_hsl(const Hsl& c, float alpha) {
  if (c.s < 1e-6f) return Rgba{c.l, c.l, c.l, alpha};
  // q and p are the upper and lower channel values for this lightness and saturation. The three
  // channels sample the hue a third apart.
  const float q = c.l < 0.5f ? c.l * (1 + c.s) : c.l + c.s - c.l * c.s;
  const float p = 2 * c.l - q;
  return Rgba{hue_channel(p, q, c.h + 1.0f / 3), hue_channel(p, q, c.h), hue_channel(p, q, c.h - 1.0f / 3), alpha};
}

// Perceived brightness (Rec. 709 weights).
float luminance(const Rgba& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// Only Hovered gets the second fill; Active, Pressed and Disabled all show the base. The text is
// always white.
ButtonStyle two_tone(ButtonStatus status, const Rgba& base, const Rgba& hovered, float r) {
  return button(status == ButtonStatus::Hovered ? hovered : base, opaque_white, radius(r));
}

}  // namespace

// Moves lightness away from the colour's own brightness: light colours darken and dark ones
// lighten by amount, clamped to 0..1. Hue, saturation and alpha are kept. The test uses luminance
// rather than HSL lightness, so yellow (1, 1, 0), with lightness 0.5 but luminance about 0.93,
// counts as light.
Rgba deviate_colour(const Rgba& colour, float amount) {
  Hsl hsl = to_hsl(colour);
  if (luminance(colour) > 0.5f)
    hsl.l = std::max(0.0f, hsl.l - amount);
  else
    hsl.l = std::min(1.0f, hsl.l + amount);
  return from_hsl(hsl, colour.a);
}

// A linear blend per channel, where t = 0 gives a and t = 1 gives b. The alpha is always a's.
Rgba mix_colours(const Rgba& a, const Rgba& b, float t) {
  return Rgba{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a};
}

// Each shade set holds the base, a blend 40% of the way towards the theme's background, and two
// colours deviated by step and by step + 0.12.
ExtendedPalette extended_palette(const AppTheme& theme) {
  // Light colours darken to at most mid lightness, so white text stays readable on the strong shade.
  auto shades = [&](const Rgba& base) {
    // For example, a light base with lightness 0.9 gets step max(0.12, 0.35) = 0.35, so its
    // deviated shades sit at lightness 0.55 and 0.43. A dark base always moves by 0.12 and 0.24.
    const float step = luminance(base) > 0.5f ? std::max(0.12f, to_hsl(base).l - 0.55f) : 0.12f;
    return Shades{base, mix_colours(base, theme.background, 0.4f), deviate_colour(base, step), deviate_colour(base, step + 0.12f)};
  };
  ExtendedPalette p{shades(theme.background), shades(theme.primary), shades(theme.success), shades(theme.danger)};
  // The background's own weak shade leans towards the text instead of towards itself.
  p.background.weak = mix_colours(theme.background, theme.text, 0.1f);
  return p;
}

AppTheme app_theme_for(BoardTheme board_theme) {
  const ThemePalette p = theme_palette(board_theme);
  // The board palette's light and dark squares become the third and fourth AppTheme fields, and
  // its black colour fills the last two.
  return AppTheme{p.background, p.text, p.light_squares, p.dark_squares, p.black, p.black};
}

// Only the background's red channel decides; green and blue are not consulted.
bool is_dark_theme(const AppTheme& theme) { return theme.background.r < 0.5f; }

// ---- Buttons with a status

ButtonStyle navy_button_style(const AppTheme&, ButtonStatus s) {
  // Navy and teal use radius 6 and a lighter hover fill. Blue and green use radius 8 and a darker
  // hover fill.
  return two_tone(s, rgb(0.12f, 0.23f, 0.35f), rgb(0.18f, 0.32f, 0.48f), 6);
}
ButtonStyle teal_button_style(const AppTheme&, ButtonStatus s) {
  return two_tone(s, rgb(0.35f, 0.52f, 0.55f), rgb(0.42f, 0.6f, 0.64f), 6);
}
ButtonStyle blue_button_style(const AppTheme&, ButtonStatus s) {
  return two_tone(s, rgb(0.24f, 0.52f, 0.78f), rgb(0.2f, 0.46f, 0.7f), 8);
}
ButtonStyle green_button_style(const AppTheme&, ButtonStatus s) {
  return two_tone(s, rgb(0.41f, 0.65f, 0.31f), rgb(0.34f, 0.56f, 0.25f), 8);
}

// Builds the whole extended palette on each call. Hovered and Disabled get their own fills and
// borders, while Active and Pressed fall through to the primary fill with a strong success border.
// A radius of 0.3 leaves the corners nearly square.
ButtonStyle palette_button_style(const AppTheme& t, ButtonStatus s) {
  const ExtendedPalette p = extended_palette(t);
  switch (s) {
    case ButtonStatus::Hovered: return button(p.success.strong, opaque_white, line(p.primary.weak, 1, 0.3f));
    case ButtonStatus::Disabled: return button(p.background.stronger, ink, line(p.primary.base, 1, 0.3f));
    case ButtonStatus::Active:
    case ButtonStatus::Pressed: break;
  }
  return button(p.primary.base, ink, line(p.success.strong, 1, 0.3f));
}

ButtonStyle danger_button_style(const AppTheme& t, ButtonStatus s) {
  const ExtendedPalette p = extended_palette(t);
  // Hovered takes the strong danger shade and Disabled the weak one; every other status takes the
  // base.
  const Rgba bg = s == ButtonStatus::Hovered ? p.danger.strong : s == ButtonStatus::Disabled ? p.danger.weak : p.danger.base;
  // Bordered like the other toolbar buttons, so it reads as a button and not as marked text.
  return button(bg, opaque_white, line(p.danger.strong, 1, 3));
}

// ---- Buttons without a status

ButtonStyle light_button_style(const AppTheme&) { return button(grey(245.0f / 255), ink, radius(0)); }
// The square buttons fill with the theme's primary and success colours under ink text, the same as
// light_square_style and dark_square_style.
ButtonStyle light_square_button_style(const AppTheme& t) { return button(t.primary, ink); }
ButtonStyle dark_square_button_style(const AppTheme& t) { return button(t.success, ink); }
// The highlighted square buttons use the fixed highlight fills, not theme colours.
ButtonStyle light_square_highlight_button_style(const AppTheme&) { return button(light_highlight, ink); }
ButtonStyle dark_square_highlight_button_style(const AppTheme&) { return button(dark_highlight, ink); }
// These buttons ignore the theme, with white text on solid fills. plain_text has no fill and black
// text, and side_choice takes its fill from the caller with black text.
ButtonStyle install_button_style(const AppTheme&) { return button(rgb(0.12f, 0.52f, 0.92f), opaque_white, radius(8)); }
ButtonStyle close_button_style(const AppTheme&) { return button(rgb(0.8f, 0.2f, 0.2f), opaque_white, radius(8)); }
ButtonStyle generate_button_style(const AppTheme&) { return button(rgb(0.1f, 0.5f, 0.8f), opaque_white, radius(6)); }
ButtonStyle load_setup_button_style(const AppTheme&) { return button(rgb(0.2f, 0.4f, 0.7f), opaque_white, radius(6)); }
ButtonStyle cancel_button_style(const AppTheme&) { return button(rgb(0.8f, 0.3f, 0.3f), opaque_white, radius(6)); }
ButtonStyle apply_button_style(const AppTheme&) { return button(rgb(0.1f, 0.6f, 0.1f), opaque_white, radius(6)); }
ButtonStyle plain_text_button_style(const AppTheme&) { return button(std::nullopt, opaque_black, radius(0)); }
ButtonStyle side_choice_button_style(const AppTheme&, const Rgba& colour) { return button(colour, opaque_black, radius(6)); }

// Only the game's last move gets the translucent green fill. A white cell at index i is last when
// there are i + 1 moves, and a black cell given the same index when there are i + 2. With 5 moves
// the white cell at index 4 is marked; with 6, the black cell at index 4.
ButtonStyle white_move_cell_style(const AppTheme&, std::size_t move_index, std::size_t move_count, const Rgba& text) {
  const bool last = move_count == move_index + 1;
  return button(last ? std::optional<Rgba>(rgb(0.5f, 0.7f, 0.3f, 0.15f)) : std::nullopt, text, radius(0));
}
ButtonStyle black_move_cell_style(const AppTheme&, std::size_t move_index, std::size_t move_count, const Rgba& text) {
  const bool last = move_count == move_index + 2;
  return button(last ? std::optional<Rgba>(rgb(0.5f, 0.7f, 0.3f, 0.15f)) : std::nullopt, text, radius(0));
}

// ---- Containers with fixed colours

ContainerStyle backdrop_style(const AppTheme&) { return box(grey(0, 0.7f)); }
// Cards and badges in this group keep fixed light fills whatever the theme.
ContainerStyle soft_card_style(const AppTheme&) { return box(rgb(0.95f, 0.96f, 0.98f), line(rgb(0.88f, 0.9f, 0.94f), 1, 8)); }
ContainerStyle raised_card_style(const AppTheme&) {
  return box(rgb(0.92f, 0.96f, 1.0f), line(rgb(0.85f, 0.9f, 0.98f), 1, 12), shadow(0.04f, 0, 4, 8));
}
ContainerStyle grey_card_style(const AppTheme&) { return box(rgb(0.88f, 0.9f, 0.93f), line(rgb(0.8f, 0.82f, 0.85f), 1, 4)); }
ContainerStyle green_card_style(const AppTheme&) {
  return box(rgb(0.94f, 0.98f, 0.94f), line(rgb(0.88f, 0.94f, 0.88f), 1, 12), shadow(0.04f, 0, 4, 8));
}
// Badges set their own text colour, the fourth box argument, so their text does not depend on the
// window's text colour.
ContainerStyle green_badge_style(const AppTheme&) { return box(rgb(0.82f, 0.94f, 0.82f), radius(4), {}, rgb(0.12f, 0.45f, 0.12f)); }
ContainerStyle grey_badge_style(const AppTheme&) { return box(rgb(0.9f, 0.9f, 0.92f), radius(4), {}, grey(0.3f)); }
ContainerStyle red_badge_style(const AppTheme&) { return box(rgb(0.96f, 0.85f, 0.85f), radius(4), {}, rgb(0.75f, 0.15f, 0.15f)); }
ContainerStyle light_square_style(const AppTheme& t) { return box(t.primary, {}, {}, ink); }
ContainerStyle dark_square_style(const AppTheme& t) { return box(t.success, {}, {}, ink); }
ContainerStyle light_square_highlight_style(const AppTheme&) { return box(light_highlight, {}, {}, ink); }
ContainerStyle dark_square_highlight_style(const AppTheme&) { return box(dark_highlight, {}, {}, ink); }
ContainerStyle error_box_style(const AppTheme&) { return box(rgb(0.9f, 0.3f, 0.3f, 0.1f), radius(6)); }
ContainerStyle installer_backdrop_style(const AppTheme&) { return box(rgb(0.08f, 0.1f, 0.14f), {}, {}, opaque_white); }
ContainerStyle download_panel_style(const AppTheme&) { return box(grey(1, 0.03f), line(grey(1, 0.08f), 1, 12)); }
ContainerStyle update_card_style(const AppTheme& t) { return box(opaque_white, line(t.primary, 1, 15), shadow(0.2f, 0, 5, 15)); }
ContainerStyle dashboard_background_style(const AppTheme& t) { return box(t.background); }
ContainerStyle dashboard_title_style(const AppTheme& t) { return text_only(t.text); }
ContainerStyle match_card_style(const AppTheme&) {
  return box(rgb(0.96f, 0.97f, 0.98f), line(rgb(0.87f, 0.89f, 0.92f), 1, 8), shadow(0.03f, 0, 2, 5));
}
// Each end bar rounds two corners, the win bar the opposite pair to the loss bar, and the draw bar
// rounds none.
ContainerStyle win_bar_style(const AppTheme&) { return box(rgb(0.15f, 0.55f, 0.25f), Border{{0, 0, 0, 0}, 0, {4, 0, 0, 4}}); }
ContainerStyle draw_bar_style(const AppTheme&) { return box(grey(0.48f)); }
ContainerStyle loss_bar_style(const AppTheme&) { return box(rgb(0.78f, 0.18f, 0.18f), Border{{0, 0, 0, 0}, 0, {0, 4, 4, 0}}); }
// The setup page's boxes follow the window into the dark themes, as the report's cards do.
ContainerStyle notation_box_style(const AppTheme& t) {
  // Fill and border switch together between the light and dark variants.
  return box(pick(t, rgb(0.92f, 0.94f, 0.96f), rgb(0.15f, 0.18f, 0.25f)),
             line(pick(t, rgb(0.7f, 0.8f, 0.9f), rgb(0.2f, 0.3f, 0.4f)), 1, 6));
}
ContainerStyle palette_card_style(const AppTheme& t) {
  return box(pick(t, rgb(0.95f, 0.96f, 0.98f), rgb(0.15f, 0.17f, 0.20f)),
             line(pick(t, grey(0.8f), rgb(0.25f, 0.28f, 0.32f)), 1, 8));
}
ContainerStyle palette_cell_style(const AppTheme&, const Rgba& colour, bool selected) {
  return box(colour, selected ? line(rgb(0.2f, 0.6f, 0.2f), 2, 8) : line(grey(0.8f), 1, 8));
}
ContainerStyle editor_square_style(const AppTheme&, const Rgba& colour) { return box(colour, radius(8)); }
ContainerStyle colour_fill_style(const AppTheme&, const Rgba& colour) { return box(colour); }
// In dark themes the editor's background is the theme's own background rather than white.
ContainerStyle editor_background_style(const AppTheme& t) { return box(pick(t, opaque_white, t.background)); }
ContainerStyle editor_frame_style(const AppTheme& t) {
  return box(pick(t, grey(0.92f), rgb(0.15f, 0.17f, 0.20f)), line(pick(t, grey(0.7f), rgb(0.3f, 0.34f, 0.38f)), 2, 8));
}

// ---- Containers with light and dark variants

ContainerStyle ids_card_style(const AppTheme& t) {
  return box(pick(t, rgb(0.95f, 0.96f, 0.98f), rgb(0.12f, 0.14f, 0.16f)),
             line(pick(t, rgb(0.8f, 0.8f, 0.9f), rgb(0.2f, 0.25f, 0.3f)), 1, 10), {}, t.text);
}
ContainerStyle report_panel_style(const AppTheme& t) {
  // The shadow's alpha is 0.4 on dark themes and 0.1 on light ones.
  return box(pick(t, opaque_white, rgb(0.1f, 0.12f, 0.14f)), line(pick(t, grey(0.85f), grey(0.2f)), 1, 12),
             shadow(is_dark_theme(t) ? 0.4f : 0.1f, 0, 4, 12), t.text);
}
ContainerStyle report_advice_card_style(const AppTheme& t) {
  return box(pick(t, rgb(0.96f, 0.98f, 1.0f), rgb(0.15f, 0.18f, 0.25f)),
             line(pick(t, rgb(0.7f, 0.8f, 1.0f), rgb(0.2f, 0.3f, 0.4f)), 1, 10), {}, t.text);
}
ContainerStyle report_black_swatch_style(const AppTheme& t) {
  // The black swatch and the black bar share their dark-theme colour but differ in light-theme
  // fill and radius.
  return box(pick(t, rgb(0.2f, 0.2f, 0.3f), rgb(0.8f, 0.5f, 0.9f)), radius(2));
}
ContainerStyle report_black_bar_style(const AppTheme& t) {
  return box(pick(t, rgb(0.3f, 0.2f, 0.4f), rgb(0.8f, 0.5f, 0.9f)), radius(3));
}
ContainerStyle report_white_bar_style(const AppTheme& t) {
  // In dark themes the bar's border is fully transparent, leaving only the fill. The swatch
  // instead gets a white border there and a black one on light themes.
  return box(pick(t, rgb(0.8f, 0.9f, 1.0f), rgb(0.7f, 0.9f, 1.0f)), line(pick(t, rgb(0.5f, 0.6f, 0.7f), grey(0, 0)), 1, 3));
}
ContainerStyle report_white_swatch_style(const AppTheme& t) {
  return box(pick(t, rgb(0.8f, 0.9f, 1.0f), rgb(0.7f, 0.9f, 1.0f)), line(pick(t, opaque_black, opaque_white), 1, 2));
}
ContainerStyle error_text_style(const AppTheme& t) { return text_only(pick(t, rgb(0.75f, 0.15f, 0.15f), rgb(0.9f, 0.3f, 0.3f))); }
ContainerStyle report_status_style(const AppTheme& t, bool report_running) {
  // While a report runs, the status colour is fixed and the same in both themes.
  if (report_running) return text_only(rgb(0.8f, 0.5f, 0.1f));
  return text_only(pick(t, rgb(0.1f, 0.6f, 0.1f), rgb(0.4f, 0.8f, 0.4f)));
}

// ---- Text colours

ContainerStyle report_muted_text_style(const AppTheme& t) { return text_only(pick(t, grey(0.5f), grey(0.6f))); }
ContainerStyle report_grey_text_style(const AppTheme& t) { return text_only(pick(t, grey(0.4f), grey(0.6f))); }
ContainerStyle report_label_text_style(const AppTheme& t) { return text_only(pick(t, grey(0.4f), grey(0.7f))); }
ContainerStyle report_faint_text_style(const AppTheme& t) { return text_only(pick(t, grey(0.6f), grey(0.5f))); }
ContainerStyle report_red_text_style(const AppTheme& t) { return text_only(pick(t, rgb(0.8f, 0.1f, 0.1f), rgb(1.0f, 0.4f, 0.4f))); }
ContainerStyle report_loss_text_style(const AppTheme& t) { return text_only(pick(t, rgb(0.8f, 0.2f, 0.1f), rgb(1.0f, 0.4f, 0.4f))); }
ContainerStyle report_rose_text_style(const AppTheme& t) { return text_only(pick(t, rgb(0.6f, 0.2f, 0.2f), rgb(0.9f, 0.5f, 0.5f))); }
ContainerStyle report_green_text_style(const AppTheme& t) { return text_only(pick(t, rgb(0.1f, 0.6f, 0.1f), rgb(0.3f, 0.8f, 0.3f))); }
ContainerStyle report_win_text_style(const AppTheme& t) { return text_only(pick(t, rgb(0.1f, 0.5f, 0.1f), rgb(0.3f, 0.8f, 0.3f))); }
ContainerStyle report_olive_text_style(const AppTheme& t) { return text_only(pick(t, rgb(0.4f, 0.6f, 0.2f), rgb(0.5f, 0.8f, 0.3f))); }
ContainerStyle report_blue_text_style(const AppTheme& t) { return text_only(pick(t, rgb(0.2f, 0.2f, 0.6f), rgb(0.6f, 0.8f, 1.0f))); }
ContainerStyle report_steel_text_style(const AppTheme& t) { return text_only(pick(t, rgb(0.2f, 0.4f, 0.6f), rgb(0.5f, 0.7f, 0.9f))); }
ContainerStyle report_orange_text_style(const AppTheme& t) { return text_only(pick(t, rgb(0.8f, 0.4f, 0.0f), rgb(1.0f, 0.6f, 0.2f))); }
ContainerStyle report_amber_text_style(const AppTheme& t) { return text_only(pick(t, rgb(0.8f, 0.4f, 0.2f), rgb(1.0f, 0.6f, 0.3f))); }

// Category 2 and any value above 4 fall through to the neutral default.
ContainerStyle report_category_text_style(const AppTheme& t, std::uint8_t category) {
  switch (category) {
    case 0: return text_only(pick(t, rgb(0.1f, 0.6f, 0.1f), rgb(0.3f, 0.8f, 0.3f)));
    case 1: return text_only(pick(t, rgb(0.8f, 0.1f, 0.1f), rgb(1.0f, 0.4f, 0.4f)));
    case 3: return text_only(pick(t, rgb(0.8f, 0.4f, 0.0f), rgb(1.0f, 0.7f, 0.3f)));
    case 4: return text_only(pick(t, rgb(0.5f, 0.1f, 0.6f), rgb(0.7f, 0.4f, 0.9f)));
    default: return text_only(pick(t, grey(0.1f), grey(0.8f)));
  }
}

// ---- Other widget kinds

PickListStyle pick_list_style(const AppTheme& t, ButtonStatus s) {
  // Hovered changes the first field to the strong success shade and the second to white. The other
  // fields do not depend on the status.
  const ExtendedPalette p = extended_palette(t);
  const bool hovered = s == ButtonStatus::Hovered;
  return PickListStyle{hovered ? p.success.strong : p.primary.base, hovered ? opaque_white : p.danger.base, p.success.weak,
                       p.success.strong, line(p.success.strong, 1, 0.3f)};
}

PickListMenuStyle pick_list_menu_style(const AppTheme& t) {
  const ExtendedPalette p = extended_palette(t);
  return PickListMenuStyle{p.primary.base, p.success.strong, line(ink, 1, 4), p.primary.strong, opaque_white, shadow(0.2f, 2, 2, 10)};
}

RadioStyle radio_style(const AppTheme& t, bool hovered) {
  const Rgba accent = rgb8(233, 76, 98);
  // Black labels fade on the dark themes' window background (black on mid-dark brown still passes
  // 3:1 but reads worse than the theme's light text); on light cards the sheet sets them dark.
  const Rgba label = contrast_ratio(opaque_black, t.background) >= contrast_ratio(t.text, t.background) ? opaque_black : t.text;
  // Black wins ties in contrast. Hover only changes the first field, from white to 0.98 grey, and
  // the accent fills two fields.
  return RadioStyle{hovered ? grey(0.98f) : opaque_white, accent, accent, 1.5f, label};
}

SliderStyle slider_style(const AppTheme& t, SliderStatus s) {
  const ExtendedPalette p = extended_palette(t);
  // Hovered takes the strong primary shade and Dragged the weak one. The same status colour fills
  // two fields of the style.
  const Rgba status_colour = s == SliderStatus::Hovered ? p.primary.strong : s == SliderStatus::Dragged ? p.primary.weak : p.primary.base;
  return SliderStyle{status_colour, p.background.strong, 5, 2, line(p.success.strong, 1, 2), 8, p.success.strong, status_colour, 2};
}

// ---- The registry the style sheet is built from

std::vector<NamedButtonStyle> named_button_styles(const AppTheme& t) {
  std::vector<NamedButtonStyle> out;
  // Each status function is called four times, in the order Active, Hovered, Pressed, Disabled,
  // and the results fill the entry's slots in that order.
  auto with_status = [&](const char* name, ButtonStyle (*f)(const AppTheme&, ButtonStatus)) {
    out.push_back({name, f(t, ButtonStatus::Active), f(t, ButtonStatus::Hovered), f(t, ButtonStatus::Pressed),
                   f(t, ButtonStatus::Disabled)});
  };
  auto plain = [&](const char* name, ButtonStyle (*f)(const AppTheme&)) {
    const ButtonStyle b = f(t);
    // A status-free style is copied into all four slots.
    out.push_back({name, b, b, b, b});
  };
  // Each name string is the function's own name, so renaming a function means renaming its string
  // too. Styles that take more arguments, such as side_choice_button_style and the move-cell
  // styles, fit neither pointer type and are not listed.
  with_status("navy_button_style", navy_button_style);
  with_status("teal_button_style", teal_button_style);
  with_status("blue_button_style", blue_button_style);
  with_status("green_button_style", green_button_style);
  with_status("palette_button_style", palette_button_style);
  with_status("danger_button_style", danger_button_style);
  plain("light_button_style", light_button_style);
  plain("light_square_button_style", light_square_button_style);
  plain("dark_square_button_style", dark_square_button_style);
  plain("light_square_highlight_button_style", light_square_highlight_button_style);
  plain("dark_square_highlight_button_style", dark_square_highlight_button_style);
  plain("install_button_style", install_button_style);
  plain("close_button_style", close_button_style);
  plain("generate_button_style", generate_button_style);
  plain("load_setup_button_style", load_setup_button_style);
  plain("cancel_button_style", cancel_button_style);
  plain("apply_button_style", apply_button_style);
  plain("plain_text_button_style", plain_text_button_style);
  return out;
}

std::vector<NamedContainerStyle> named_container_styles(const AppTheme& t) {
  std::vector<NamedContainerStyle> out;
  // Only functions of the theme alone fit add's pointer type. palette_cell_style,
  // report_category_text_style and others that take more arguments are not listed.
  auto add = [&](const char* name, ContainerStyle (*f)(const AppTheme&)) { out.push_back({name, f(t)}); };
  add("backdrop_style", backdrop_style);
  add("soft_card_style", soft_card_style);
  add("raised_card_style", raised_card_style);
  add("grey_card_style", grey_card_style);
  add("green_card_style", green_card_style);
  add("green_badge_style", green_badge_style);
  add("grey_badge_style", grey_badge_style);
  add("red_badge_style", red_badge_style);
  add("light_square_style", light_square_style);
  add("dark_square_style", dark_square_style);
  add("light_square_highlight_style", light_square_highlight_style);
  add("dark_square_highlight_style", dark_square_highlight_style);
  add("error_box_style", error_box_style);
  add("installer_backdrop_style", installer_backdrop_style);
  add("download_panel_style", download_panel_style);
  add("update_card_style", update_card_style);
  add("dashboard_background_style", dashboard_background_style);
  add("dashboard_title_style", dashboard_title_style);
  add("match_card_style", match_card_style);
  add("win_bar_style", win_bar_style);
  add("draw_bar_style", draw_bar_style);
  add("loss_bar_style", loss_bar_style);
  add("notation_box_style", notation_box_style);
  add("palette_card_style", palette_card_style);
  add("editor_background_style", editor_background_style);
  add("editor_frame_style", editor_frame_style);
  add("ids_card_style", ids_card_style);
  add("report_panel_style", report_panel_style);
  add("report_advice_card_style", report_advice_card_style);
  add("report_black_swatch_style", report_black_swatch_style);
  add("report_black_bar_style", report_black_bar_style);
  add("report_white_bar_style", report_white_bar_style);
  add("report_white_swatch_style", report_white_swatch_style);
  add("report_muted_text_style", report_muted_text_style);
  add("report_grey_text_style", report_grey_text_style);
  add("report_label_text_style", report_label_text_style);
  add("report_faint_text_style", report_faint_text_style);
  add("report_red_text_style", report_red_text_style);
  add("report_loss_text_style", report_loss_text_style);
  add("report_rose_text_style", report_rose_text_style);
  add("report_green_text_style", report_green_text_style);
  add("report_win_text_style", report_win_text_style);
  add("report_olive_text_style", report_olive_text_style);
  add("report_blue_text_style", report_blue_text_style);
  add("report_steel_text_style", report_steel_text_style);
  add("report_orange_text_style", report_orange_text_style);
  add("report_amber_text_style", report_amber_text_style);
  return out;
}
