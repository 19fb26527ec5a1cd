#pragma once
// The window's first size: the size saved in the settings, kept within the available area of the
// screen the window opens on (a side that is no number of pixels takes the default).
class QWidget;

void resize_to_saved_size(QWidget& window, float saved_width, float saved_height);
