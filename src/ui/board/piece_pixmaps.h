#pragma once
// Piece pictures rendered from their SVG files, cached per file and edge length.
#include <QPixmap>
#include <string>
#include <vector>

// The picture of an SVG file at size x size device-independent pixels; a null pixmap when the file
// cannot be read. device_ratio sharpens it on high-density screens. UI thread.
QPixmap piece_pixmap(const std::string& path, int size, qreal device_ratio = 1.0);

// Starts drawing the pictures of these files at that size that are not cached yet, side by side on
// threads of their own, and returns; piece_pixmap then takes them (waiting for the ones not done).
// A board's first paint needs a dozen. The pictures are the ones piece_pixmap would make. UI thread.
void prepare_piece_pixmaps(const std::vector<std::string>& paths, int size, qreal device_ratio = 1.0);
