#pragma once
// One Qt style sheet per board theme, built from the theme palette and the named styles. Widgets
// pick a named style with the dynamic property "talvoric_style" set to the style's name.
#include <QString>

class QStackedWidget;
class QWidget;

#include "app/shell/styles.h"
#include "services/settings/enums.h"

inline constexpr const char* style_property = "talvoric_style";
// A slider whose kept values lie below its knob ("below") shows the rail's strong part on the left.
inline constexpr const char* kept_range_property = "kept_range";

// "rgba(r, g, b, a)" with 0..255 channels and alpha 0..1.
QString qss_colour(const Rgba& colour);
// The declarations of one record, without selector or braces.
QString button_declarations(const ButtonStyle& style);
QString container_declarations(const ContainerStyle& style);

// Made once per theme and kept; thread-safe, so the start can have it made beside other work.
QString style_sheet(BoardTheme board_theme);

// Adds a screen or page made after the window's style sheet was set to its stack. Widgets made
// under a window whose style sheet is set miss the style change that the window's widgets got when
// it was set, and some keep sizes from before it (a pick list comes out four pixels taller); the
// page and everything in it get that change first, so they come out as the others.
void add_later_page(QStackedWidget* stack, QWidget* page);
