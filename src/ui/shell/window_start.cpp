/*
 * Sizes the window from its saved size, bounded by the usable area of its own screen, or of the
 * primary screen if it has none yet.
 */
#include "ui/shell/window_start.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "app/shell/window_start_size.h"

void resize_to_saved_size(QWidget& window, float saved_width, float saved_height) {
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  std::optional<WindowSize> available;
  if (screen) {
    const QRect area = screen->availableGeometry();
    // An empty area, or no screen at all, passes no bound.
    if (!area.isEmpty()) available = WindowSize{area.width(), area.height()};
  }
  const WindowSize size = window_start_size(saved_width, saved_height, available);
  window.resize(size.width, size.height);
}
