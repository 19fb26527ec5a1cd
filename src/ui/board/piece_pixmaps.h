#pragma once
// Piece pictures rendered from their SVG files, cached per file and edge length.
#include <QPixmap>
#include <string>

// The picture of an SVG file at size x size device-independent pixels; a null pixmap when the file
// cannot be read. device_ratio sharpens it on high-density screens.
QPixmap piece_pixmap(const std::string& path, int size, qreal device_ratio = 1.0);
