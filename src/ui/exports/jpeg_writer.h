#pragma once
// JPEG encoding of the board image through QImage, written through the program's own write path.
#include <string>

#include "app/exports/board_image.h"

class QWidget;

// Empty on success, else the reason.
std::string write_jpeg_file(const RgbaImage& image, const std::string& path);

// The board widget's rectangle inside `window`, in logical pixels; empty when it is not shown.
Rect board_rect_in(const QWidget& window, const QWidget* board);
