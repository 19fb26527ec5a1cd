#include "ui/board/piece_pixmaps.h"

#include <QCoreApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <future>
#include <memory>

#include "ui/qt_text.h"

namespace {

QSvgRenderer* renderer_for(const QString& path) {
  static QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
  auto it = renderers.find(path);
  if (it == renderers.end()) it = renderers.insert(path, std::make_shared<QSvgRenderer>(path));
  return it.value()->isValid() ? it.value().get() : nullptr;
}

QString cache_key(const QString& file, int size, qreal device_ratio) {
  return QString("piece:%1@%2x%3").arg(file).arg(size).arg(device_ratio);
}

int edge_of(int size, qreal device_ratio) { return static_cast<int>(std::ceil(size * device_ratio)); }

// Draws on `device` as a transparent pixmap is drawn on: an ARGB32 premultiplied surface.
void draw_piece(QSvgRenderer& renderer, QPaintDevice* device, int edge) {
  QPainter painter(device);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter, QRectF(0, 0, edge, edge));
}

// Pictures being drawn off the UI thread: a pixmap belongs to the UI thread, an image to any, so
// the threads draw images with renderers of their own and the UI thread turns them into pixmaps.
struct Batch {
  std::vector<QString> files;
  std::vector<QImage> images;  // null: the file cannot be read
  int edge = 0;
  std::future<void> done;
};
struct Pending {
  std::shared_ptr<Batch> batch;
  std::size_t index;
};
// Emptied (after the threads are done) as the application ends: the images must go while Qt is
// still there, not with the program's statics.
QHash<QString, Pending>& pending() {
  static QHash<QString, Pending>* const p = [] {
    qAddPostRoutine([] {
      for (const Pending& left : std::as_const(pending())) left.batch->done.wait();
      pending().clear();
    });
    return new QHash<QString, Pending>;
  }();
  return *p;
}

// The pending picture of `key` as a cached pixmap; false when none is pending.
bool take_pending(const QString& key, qreal device_ratio) {
  const auto it = pending().find(key);
  if (it == pending().end()) return false;
  const Pending p = it.value();
  pending().erase(it);
  p.batch->done.wait();
  QImage& image = p.batch->images[p.index];
  if (image.isNull()) return false;  // piece_pixmap tries itself and gives the null pixmap
  QPixmap pixmap = QPixmap::fromImage(std::move(image));
  pixmap.setDevicePixelRatio(device_ratio);
  QPixmapCache::insert(key, pixmap);
  return true;
}

}  // namespace

QPixmap piece_pixmap(const std::string& path, int size, qreal device_ratio) {
  if (size <= 0) return {};
  const QString file = to_qt(path);
  const QString key = cache_key(file, size, device_ratio);
  QPixmap pixmap;
  if (QPixmapCache::find(key, &pixmap)) return pixmap;
  if (take_pending(key, device_ratio) && QPixmapCache::find(key, &pixmap)) return pixmap;
  QSvgRenderer* renderer = renderer_for(file);
  if (!renderer) return {};
  const int edge = edge_of(size, device_ratio);
  pixmap = QPixmap(edge, edge);
  pixmap.fill(Qt::transparent);
  draw_piece(*renderer, &pixmap, edge);
  pixmap.setDevicePixelRatio(device_ratio);
  QPixmapCache::insert(key, pixmap);
  return pixmap;
}

void prepare_piece_pixmaps(const std::vector<std::string>& paths, int size, qreal device_ratio) {
  if (size <= 0) return;
  std::vector<std::pair<QString, QString>> wanted;  // file, key
  for (const std::string& path : paths) {
    const QString file = to_qt(path);
    QString key = cache_key(file, size, device_ratio);
    QPixmap cached;
    if (pending().contains(key) || QPixmapCache::find(key, &cached)) continue;
    if (std::none_of(wanted.begin(), wanted.end(), [&](const auto& w) { return w.second == key; })) wanted.emplace_back(file, key);
  }
  if (wanted.size() < 2) return;  // one picture is made where it is asked for
  const std::size_t threads = std::min<std::size_t>(wanted.size(), 4);
  for (std::size_t t = 0; t < threads; ++t) {
    auto batch = std::make_shared<Batch>();
    batch->edge = edge_of(size, device_ratio);
    for (std::size_t i = t; i < wanted.size(); i += threads) {
      pending().insert(wanted[i].second, Pending{batch, batch->files.size()});
      batch->files.push_back(wanted[i].first);
    }
    batch->images.resize(batch->files.size());
    // The batch owns what the thread reads and writes; the thread holds no pointer to it beyond that.
    Batch* b = batch.get();
    batch->done = std::async(std::launch::async, [b] {
      for (std::size_t i = 0; i < b->files.size(); ++i) {
        QSvgRenderer renderer(b->files[i]);
        if (!renderer.isValid()) continue;
        QImage image(b->edge, b->edge, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        draw_piece(renderer, &image, b->edge);
        b->images[i] = std::move(image);
      }
    });
  }
}
