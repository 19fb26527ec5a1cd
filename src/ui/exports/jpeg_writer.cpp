#include "ui/exports/jpeg_writer.h"

#include <QImage>
#include <QSaveFile>
#include <QWidget>

#include "ui/qt_text.h"

std::string write_jpeg_file(const RgbaImage& image, const std::string& path) {
  if (image.width == 0 || image.height == 0) return "the image is empty";
  const QImage view(image.rgba.data(), static_cast<int>(image.width), static_cast<int>(image.height),
                    static_cast<qsizetype>(image.width) * 4, QImage::Format_RGBA8888);
  // JPEG has no alpha: flatten first so the encoder gets plain RGB.
  const QImage rgb = view.convertToFormat(QImage::Format_RGB888);
  QSaveFile file(to_qt(path));
  if (!file.open(QIODevice::WriteOnly)) return from_qt(file.errorString());
  if (!rgb.save(&file, "JPG", 92)) {
    file.cancelWriting();
    return "the image cannot be encoded";
  }
  if (!file.commit()) return from_qt(file.errorString());
  return {};
}

Rect board_rect_in(const QWidget& window, const QWidget* board) {
  if (!board || !board->isVisibleTo(&window) || board->width() <= 0 || board->height() <= 0) return {};
  const QPoint origin = board->mapTo(&window, QPoint(0, 0));
  return {static_cast<float>(origin.x()), static_cast<float>(origin.y()), static_cast<float>(board->width()),
          static_cast<float>(board->height())};
}
