/*
 * Draws the dragged piece over the page and tells a click from a drag. The caller feeds presses
 * and moves to PressTracker, starts the ghost when moved_to first returns true, calls follow on
 * each later move and calls stop on release.
 */
#include "ui/setup/drag_ghost.h"

#include <QApplication>

DragGhost::DragGhost(QWidget* page) : QLabel(page) {
  setAttribute(Qt::WA_TransparentForMouseEvents, true);
  setAttribute(Qt::WA_TranslucentBackground, true);
  setStyleSheet("background: transparent; border: none;");
  hide();
}

void DragGhost::start(const QPixmap& picture, const QWidget* from, QPointF centre) {
  setPixmap(picture);
  const QSizeF logical = picture.deviceIndependentSize();
  resize(logical.toSize());
  follow(from, centre);
  show();
  raise();
}

void DragGhost::follow(const QWidget* from, QPointF centre) {
  // The point is mapped through global coordinates because `from` may lie anywhere below the page,
  // inside the scrolled content.
  const QPoint in_page = parentWidget()->mapFromGlobal(from->mapToGlobal(centre.toPoint()));
  move(in_page - QPoint(width() / 2, height() / 2));
}

void DragGhost::stop() {
  hide();
  clear();
}

void PressTracker::press(QPointF at) {
  pressed = true;
  dragging = false;
  origin = at;
}

bool PressTracker::moved_to(QPointF at) {
  if (!pressed || dragging) return false;
  // Moves shorter than the platform's drag distance leave the press a possible click.
  if ((at - origin).manhattanLength() < QApplication::startDragDistance()) return false;
  dragging = true;
  return true;
}
