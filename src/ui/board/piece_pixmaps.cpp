#include "ui/board/piece_pixmaps.h"

#include <QHash>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>
#include <cmath>
#include <memory>

#include "ui/qt_text.h"

namespace {

QSvgRenderer* renderer_for(const QString& path) {
  static QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
  auto it = renderers.find(path);
  if (it == renderers.end()) it = renderers.insert(path, std::make_shared<QSvgRenderer>(path));
  return it.value()->isValid() ? it.value().get() : nullptr;
}

}  // namespace

QPixmap piece_pixmap(const std::string& path, int size, qreal device_ratio) {
  if (size <= 0) return {};
  const QString file = to_qt(path);
  const QString key = QString("piece:%1@%2x%3").arg(file).arg(size).arg(device_ratio);
  QPixmap pixmap;
  if (QPixmapCache::find(key, &pixmap)) return pixmap;
  QSvgRenderer* renderer = renderer_for(file);
  if (!renderer) return {};
  const int edge = static_cast<int>(std::ceil(size * device_ratio));
  pixmap = QPixmap(edge, edge);
  pixmap.fill(Qt::transparent);
  {
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer->render(&painter, QRectF(0, 0, edge, edge));
  }
  pixmap.setDevicePixelRatio(device_ratio);
  QPixmapCache::insert(key, pixmap);
  return pixmap;
}
