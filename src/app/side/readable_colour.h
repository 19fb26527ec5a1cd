#pragma once
// Text colours of the side column drawn straight on the window's background: a fixed colour that
// would nearly vanish there (black or dark blue text in the dark themes) is lightened until it reads.
#include "app/shell/contrast.h"
#include "app/shell/theme_palette.h"

// On a dark background (the dark themes), a colour with less contrast than `ratio` (4.5:1, the
// usual minimum for text) is mixed towards white just far enough, or all the way when even white
// does not reach it; otherwise the colour is kept as it is. A lower ratio keeps text that is meant
// to be dim (moves still to come) dimmer than the rest.
Rgba readable_text_on(const Rgba& colour, const Rgba& background, float ratio = 4.5f);
