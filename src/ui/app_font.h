#pragma once
// The application's default text: the system sans-serif at 16 pixels, with the colour emoji font
// as the first fallback so that emoji in labels and buttons draw in colour rather than as boxes.

// Sets the font on the running QApplication.
void use_application_font();

// Reads the system's font configuration and font list (fontconfig), which the first text needs.
// Thread-safe: it may run while the toolkit starts, before the application exists.
void load_font_configuration();

// Registers the chess glyph font (pieces as letters). Once: each registration drops every font
// the toolkit has set up, so a second one would make all text be measured anew.
void load_chess_font();
