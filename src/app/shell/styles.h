#pragma once
// The named widget styles: colours, borders, radii and shadows as plain records, each a function of
// the application theme (and the widget's status where it has one). The Qt style sheet is built from
// these records; views only name a style.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/theme.h"
#include "app/shell/theme_palette.h"

// Radii per corner: top-left, top-right, bottom-right, bottom-left.
struct Border {
  Rgba colour{0, 0, 0, 0};
  float width = 0;
  std::array<float, 4> radius{};
  friend bool operator==(const Border&, const Border&) = default;
};

struct Shadow {
  Rgba colour{0, 0, 0, 0};
  float offset_x = 0;
  float offset_y = 0;
  float blur = 0;
  friend bool operator==(const Shadow&, const Shadow&) = default;
};

struct ContainerStyle {
  std::optional<Rgba> text;
  std::optional<Rgba> background;
  Border border;
  Shadow shadow;
  friend bool operator==(const ContainerStyle&, const ContainerStyle&) = default;
};

struct ButtonStyle {
  std::optional<Rgba> background;
  Rgba text{0, 0, 0, 1};
  Border border;
  Shadow shadow;
  friend bool operator==(const ButtonStyle&, const ButtonStyle&) = default;
};

enum class ButtonStatus { Active, Hovered, Pressed, Disabled };
enum class SliderStatus { Active, Hovered, Dragged };

struct RadioStyle {
  Rgba background;
  Rgba dot;
  Rgba border;
  float border_width = 0;
  Rgba label;
  friend bool operator==(const RadioStyle&, const RadioStyle&) = default;
};

struct PickListStyle {
  Rgba background;
  Rgba text;
  Rgba placeholder;
  Rgba handle;
  Border border;
  friend bool operator==(const PickListStyle&, const PickListStyle&) = default;
};

struct PickListMenuStyle {
  Rgba background;
  Rgba text;
  Border border;
  Rgba selected_background;
  Rgba selected_text;
  Shadow shadow;
  friend bool operator==(const PickListMenuStyle&, const PickListMenuStyle&) = default;
};

struct SliderStyle {
  Rgba rail_filled;
  Rgba rail_rest;
  float rail_width = 0;
  float rail_radius = 0;
  Border rail_border;
  float handle_radius = 0;
  Rgba handle_fill;
  Rgba handle_border;
  float handle_border_width = 0;
  friend bool operator==(const SliderStyle&, const SliderStyle&) = default;
};

// The shades the styles read, derived from the theme's base colours.
struct Shades {
  Rgba base;
  Rgba weak;
  Rgba strong;
  Rgba stronger;
  friend bool operator==(const Shades&, const Shades&) = default;
};

struct ExtendedPalette {
  Shades background;
  Shades primary;
  Shades success;
  Shades danger;
};

// Moves a colour's lightness away from its own side: light colours darken, dark ones lighten.
// amount is a share of the full lightness range; alpha is kept.
Rgba deviate_colour(const Rgba& colour, float amount);
// a + (b - a) * t per channel, alpha of a.
Rgba mix_colours(const Rgba& a, const Rgba& b, float t);
// Strong shades deviate from the base, weak ones lean towards the background.
ExtendedPalette extended_palette(const AppTheme& theme);

// The application theme of a board theme (the same slots as theme(app)).
AppTheme app_theme_for(BoardTheme board_theme);

// Two-variant styles take their dark variant when the background's red is below 0.5.
bool is_dark_theme(const AppTheme& theme);

// Button styles with a status.
ButtonStyle navy_button_style(const AppTheme&, ButtonStatus);
ButtonStyle teal_button_style(const AppTheme&, ButtonStatus);
ButtonStyle blue_button_style(const AppTheme&, ButtonStatus);
ButtonStyle green_button_style(const AppTheme&, ButtonStatus);
ButtonStyle palette_button_style(const AppTheme&, ButtonStatus);

// Button styles without a status.
ButtonStyle light_button_style(const AppTheme&);
ButtonStyle light_square_button_style(const AppTheme&);
ButtonStyle dark_square_button_style(const AppTheme&);
ButtonStyle light_square_highlight_button_style(const AppTheme&);
ButtonStyle dark_square_highlight_button_style(const AppTheme&);
ButtonStyle install_button_style(const AppTheme&);
ButtonStyle close_button_style(const AppTheme&);
ButtonStyle generate_button_style(const AppTheme&);
ButtonStyle load_setup_button_style(const AppTheme&);
ButtonStyle cancel_button_style(const AppTheme&);
ButtonStyle apply_button_style(const AppTheme&);
ButtonStyle plain_text_button_style(const AppTheme&);
ButtonStyle side_choice_button_style(const AppTheme&, const Rgba& colour);
// move_index is the row of the move list; the cell is marked when it holds the last move played.
ButtonStyle white_move_cell_style(const AppTheme&, std::size_t move_index, std::size_t move_count, const Rgba& text);
ButtonStyle black_move_cell_style(const AppTheme&, std::size_t move_index, std::size_t move_count, const Rgba& text);
// The toolkit's danger button (toolbar stop button).
ButtonStyle danger_button_style(const AppTheme&, ButtonStatus);

// Container styles with fixed colours.
ContainerStyle backdrop_style(const AppTheme&);
ContainerStyle soft_card_style(const AppTheme&);
ContainerStyle raised_card_style(const AppTheme&);
ContainerStyle grey_card_style(const AppTheme&);
ContainerStyle green_card_style(const AppTheme&);
ContainerStyle green_badge_style(const AppTheme&);
ContainerStyle grey_badge_style(const AppTheme&);
ContainerStyle red_badge_style(const AppTheme&);
ContainerStyle light_square_style(const AppTheme&);
ContainerStyle dark_square_style(const AppTheme&);
ContainerStyle light_square_highlight_style(const AppTheme&);
ContainerStyle dark_square_highlight_style(const AppTheme&);
ContainerStyle error_box_style(const AppTheme&);
ContainerStyle installer_backdrop_style(const AppTheme&);
ContainerStyle download_panel_style(const AppTheme&);
ContainerStyle update_card_style(const AppTheme&);
ContainerStyle dashboard_background_style(const AppTheme&);
ContainerStyle dashboard_title_style(const AppTheme&);
ContainerStyle match_card_style(const AppTheme&);
ContainerStyle win_bar_style(const AppTheme&);
ContainerStyle draw_bar_style(const AppTheme&);
ContainerStyle loss_bar_style(const AppTheme&);
ContainerStyle notation_box_style(const AppTheme&);
ContainerStyle palette_card_style(const AppTheme&);
ContainerStyle palette_cell_style(const AppTheme&, const Rgba& colour, bool selected);
ContainerStyle editor_square_style(const AppTheme&, const Rgba& colour);
ContainerStyle colour_fill_style(const AppTheme&, const Rgba& colour);
ContainerStyle editor_background_style(const AppTheme&);
ContainerStyle editor_frame_style(const AppTheme&);

// Container styles with light and dark variants.
ContainerStyle ids_card_style(const AppTheme&);
ContainerStyle report_panel_style(const AppTheme&);
ContainerStyle report_advice_card_style(const AppTheme&);
ContainerStyle report_black_swatch_style(const AppTheme&);
ContainerStyle report_black_bar_style(const AppTheme&);
ContainerStyle report_white_bar_style(const AppTheme&);
ContainerStyle report_white_swatch_style(const AppTheme&);
ContainerStyle report_status_style(const AppTheme&, bool report_running);
// Every failure's text: the error box's red, deeper on light themes so that it reads as text.
ContainerStyle error_text_style(const AppTheme&);

// Text-colour containers (light / dark).
ContainerStyle report_muted_text_style(const AppTheme&);
ContainerStyle report_grey_text_style(const AppTheme&);
ContainerStyle report_label_text_style(const AppTheme&);
ContainerStyle report_faint_text_style(const AppTheme&);
ContainerStyle report_red_text_style(const AppTheme&);
ContainerStyle report_loss_text_style(const AppTheme&);
ContainerStyle report_rose_text_style(const AppTheme&);
ContainerStyle report_green_text_style(const AppTheme&);
ContainerStyle report_win_text_style(const AppTheme&);
ContainerStyle report_olive_text_style(const AppTheme&);
ContainerStyle report_blue_text_style(const AppTheme&);
ContainerStyle report_steel_text_style(const AppTheme&);
ContainerStyle report_orange_text_style(const AppTheme&);
ContainerStyle report_amber_text_style(const AppTheme&);
// category 0 win, 1 loss, 2 neutral, 3 caution, 4 highlight; other values read as neutral.
ContainerStyle report_category_text_style(const AppTheme&, std::uint8_t category);

// Other widget kinds.
PickListStyle pick_list_style(const AppTheme&, ButtonStatus);
PickListMenuStyle pick_list_menu_style(const AppTheme&);
RadioStyle radio_style(const AppTheme&, bool hovered);
SliderStyle slider_style(const AppTheme&, SliderStatus);

// Every style that needs no carried value, by name, for the style sheet.
struct NamedButtonStyle {
  std::string name;
  ButtonStyle active, hovered, pressed, disabled;
};
struct NamedContainerStyle {
  std::string name;
  ContainerStyle style;
};
std::vector<NamedButtonStyle> named_button_styles(const AppTheme&);
std::vector<NamedContainerStyle> named_container_styles(const AppTheme&);
