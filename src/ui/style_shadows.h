#pragma once
// Style sheets draw no shadows, so every widget whose named container style has one gets a drop
// shadow effect. It follows the property: cards that come later get theirs too.
#include "services/settings/enums.h"

// Installs the watcher once and (re)applies the shadows of the given theme to every widget.
void use_style_shadows(BoardTheme board_theme);
