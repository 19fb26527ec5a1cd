#include "ui/exports/jpeg_writer.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QWidget>

#include "services/files/atomic_file.h"

std::string write_jpeg_file(const RgbaImage& image, const std::string& path) {
  if (image.width == 0 || image.height == 0) return "the image is empty";
  const QImage view(image.rgba.data(), static_cast<int>(image.width), static_cast<int>(image.height),
                    static_cast<qsizetype>(image.width) * 4, QImage::Format_RGBA8888);
  // JPEG has no alpha: flatten first so the encoder gets plain RGB.
  const QImage rgb = view.convertToFormat(QImage::Format_RGB888);
  // Encoded in memory, then written as every export is: never into a FIFO or a device, and a
  // failed write leaves the file that was there.
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  if (!buffer.open(QIODevice::WriteOnly) || !rgb.save(&buffer, "JPG", 92)) return "the image cannot be encoded";
  const AtomicWriteResult written =
      write_file_replacing(path, std::string_view(jpeg.constData(), static_cast<std::size_t>(jpeg.size())));
  return written.ok() ? std::string() : written.error;
}

Rect board_rect_in(const QWidget& window, const QWidget* board) {
  if (!board || !board->isVisibleTo(&window) || board->width() <= 0 || board->height() <= 0) return {};
  const QPoint origin = board->mapTo(&window, QPoint(0, 0));
  return {static_cast<float>(origin.x()), static_cast<float>(origin.y()), static_cast<float>(board->width()),
          static_cast<float>(board->height())};
}
