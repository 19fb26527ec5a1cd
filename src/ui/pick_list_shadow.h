#pragma once
// The open list of a pick list is a window of its own, out of reach of a graphics effect, so its
// frame draws the menu shadow itself: a graded band along the right and bottom, inside the window.
// With a compositor the band is see-through; without one a see-through window shows black, so the
// band is laid over a copy of what the screen showed beneath it.
#include "app/shell/styles.h"
#include "services/settings/enums.h"

class QComboBox;
class QPainter;
class QRect;
class QWidget;

// Installs the watcher once (every pick list shown later gets the frame) and takes the given
// theme's shadow.
void use_pick_list_shadows(BoardTheme board_theme);

// Until the release, pick lists polished meanwhile wait for their open list's window (a list
// view with its scroll parts, per pick list): the window's first frame need not wait for lists
// that cannot be opened before it is up. The release gives the waiting ones their frame.
void hold_pick_list_frames();
void release_pick_list_frames();

// The band's width in pixels, at the right and at the bottom of the open list.
int pick_list_shadow_band();

// The open list's window of a pick list once the watcher has given it the frame, else null.
QWidget* pick_list_shadow_frame(QComboBox* combo);

// Paints the shadow of a list with the given outline; the band beside and below it is the
// painter's to draw on.
void paint_menu_shadow(QPainter& painter, const QRect& list, const Shadow& shadow, float radius);
