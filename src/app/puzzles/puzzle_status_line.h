#pragma once
// The status line's translated puzzle texts: they follow a language change, and a side-to-move
// prompt never outlives the puzzle position it describes.
#include "app/app.h"
#include "services/settings/enums.h"

// A status text written in `from` becomes the same text in `to`; other texts stay.
void translate_status_line(App& app, Language from, Language to);

// True while the line tells why the puzzle file could not be searched, or another failure
// (set_failure_status_text): drawn in the error colour.
bool status_line_says_failure(const App& app);

// A "White to move" / "Black to move" prompt is redone from the puzzle board while a puzzle is in
// progress and cleared otherwise (another mode, a finished puzzle).
void settle_status_line(App& app);
