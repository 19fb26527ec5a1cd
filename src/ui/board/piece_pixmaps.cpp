#include "ui/board/piece_pixmaps.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>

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

}  // namespace

QPixmap piece_pixmap(const std::string& path, int size, qreal device_ratio) {
  if (size <= 0) return {};
  const QString file = to_qt(path);
  const QString key = cache_key(file, size, device_ratio);
  QPixmap pixmap;
  if (QPixmapCache::find(key, &pixmap)) return pixmap;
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
  struct Job {
    QString file;
    QString key;
    QImage image;
  };
  std::vector<Job> jobs;
  for (const std::string& path : paths) {
    Job job{to_qt(path), {}, {}};
    job.key = cache_key(job.file, size, device_ratio);
    QPixmap cached;
    if (QPixmapCache::find(job.key, &cached)) continue;
    if (std::none_of(jobs.begin(), jobs.end(), [&](const Job& j) { return j.key == job.key; })) jobs.push_back(std::move(job));
  }
  if (jobs.size() < 2) return;  // one picture is made where it is asked for
  // A pixmap belongs to the UI thread, an image to any: the threads draw images with their own
  // renderers, the UI thread turns them into pixmaps.
  const int edge = edge_of(size, device_ratio);
  const std::size_t threads = std::min<std::size_t>(jobs.size(), 4);
  {
    std::vector<std::jthread> workers;
    for (std::size_t t = 0; t < threads; ++t)
      workers.emplace_back([&jobs, edge, t, threads] {
        for (std::size_t i = t; i < jobs.size(); i += threads) {
          QSvgRenderer renderer(jobs[i].file);
          if (!renderer.isValid()) continue;
          QImage image(edge, edge, QImage::Format_ARGB32_Premultiplied);
          image.fill(Qt::transparent);
          draw_piece(renderer, &image, edge);
          jobs[i].image = std::move(image);
        }
      });
  }
  for (Job& job : jobs) {
    if (job.image.isNull()) continue;  // left to piece_pixmap, which gives the null pixmap
    QPixmap pixmap = QPixmap::fromImage(std::move(job.image));
    pixmap.setDevicePixelRatio(device_ratio);
    QPixmapCache::insert(job.key, pixmap);
  }
}
