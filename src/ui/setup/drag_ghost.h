#pragma once
// The piece picture that follows the pointer while a piece is dragged on the setup page. It floats
// above the page's scrolled content and lets mouse events through to what lies under it.
#include <QLabel>
#include <QPointF>

class DragGhost : public QLabel {
  Q_OBJECT
 public:
  explicit DragGhost(QWidget* page);

  // Shows the picture centred on a point given in `from`'s coordinates.
  void start(const QPixmap& picture, const QWidget* from, QPointF centre);
  void follow(const QWidget* from, QPointF centre);
  void stop();
};

// A left press that becomes a click when released in place and a drag once it moves far enough.
struct PressTracker {
  bool pressed = false;
  bool dragging = false;
  QPointF origin;

  void press(QPointF at);
  // True when this move turned the press into a drag.
  bool moved_to(QPointF at);
  void reset() { pressed = dragging = false; }
};
