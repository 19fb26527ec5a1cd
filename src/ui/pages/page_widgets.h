#pragma once
// Small helpers for the screens and pages: widgets with a pixel font size and a named style, and
// setters that change a widget only when its value differs (so a text box keeps its cursor) and
// without sending its signals.
#include <QString>
#include <QStringList>
#include <string>

#include "app/shell/theme_palette.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

QLabel* sized_label(QWidget* parent, int pixel_size, bool bold = false);
QPushButton* styled_button(QWidget* parent, const char* style, int pixel_size, bool bold = false);
// A plain widget that draws the named style's background.
QWidget* styled_box(QWidget* parent, const char* style);
void set_pixel_size(QWidget* widget, int pixel_size, bool bold = false);
void set_text_colour(QLabel* label, const Rgba& colour);
// A pick list in the pages' style that ignores the wheel until focused.
QComboBox* pick_list(QWidget* parent);
// Gives the widget another named style and lets the style sheet see the change.
void set_style_name(QWidget* widget, const char* name);

void set_label_text(QLabel* label, const std::string& text);
// For outside text in a wrapping label (a puzzle's themes): a word too long for any line breaks
// where it must instead of widening the page.
void set_breakable_label_text(QLabel* label, const std::string& text);
void set_button_text(QPushButton* button, const std::string& text);
void set_line_text(QLineEdit* edit, const std::string& text);
// Rebuilds the items only when their texts changed; selects `current` (-1 for none).
void set_combo(QComboBox* combo, const QStringList& items, int current);
// Inside a scrolled page a wheel turn scrolls the page; a pick list or slider takes it only once it
// has focus, so scrolling past one does not change it.
void wheel_only_when_focused(QWidget* widget);
