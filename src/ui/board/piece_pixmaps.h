#pragma once
// Piece pictures rendered from their SVG files, cached per file and edge length.
#include <QPixmap>
#include <string>
#include <vector>

// The picture of an SVG file at size x size device-independent pixels; a null pixmap when the file
// cannot be read. device_ratio sharpens it on high-density screens.
QPixmap piece_pixmap(const std::string& path, int size, qreal device_ratio = 1.0);

// Renders the pictures of these files at that size that are not cached yet side by side, on
// threads of their own, so that the piece_pixmap calls that follow find them: a board's first
// paint needs a dozen. The pictures are the ones piece_pixmap would make.
void prepare_piece_pixmaps(const std::vector<std::string>& paths, int size, qreal device_ratio = 1.0);
