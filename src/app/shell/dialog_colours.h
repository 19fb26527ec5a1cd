#pragma once
// The colours of the toolkit's own dialogs (file dialogs: their labels, fields, lists and buttons),
// taken from the window's theme so that a dark theme gives dark dialogs with readable text.
#include "app/shell/theme.h"

struct DialogColours {
  Rgba window, window_text;          // the dialog's face and its labels
  Rgba base, base_text, placeholder; // fields and lists
  Rgba alternate_base;
  Rgba button, button_text;
  Rgba highlight, highlighted_text;  // the chosen entry of a list
  Rgba disabled_text;                // on the window and on fields
};

DialogColours dialog_colours(const AppTheme& theme);
