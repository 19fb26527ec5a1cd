#pragma once
// Helpers for the widget tests: the messages a widget sends, collected, and mouse events sent
// straight to a widget.
#include <QApplication>
#include <QMouseEvent>
#include <QPointF>
#include <QWidget>
#include <functional>
#include <variant>
#include <vector>

#include "app/message.h"

// Collects what a widget sends through the sink it was given.
struct Sent {
  std::vector<Message> messages;
  std::function<void(Message)> sink() {
    return [this](Message m) { messages.push_back(std::move(m)); };
  }
  // The last message when it is an M, else null.
  template <class M>
  const M* last() const {
    return messages.empty() ? nullptr : std::get_if<M>(&messages.back());
  }
};

inline void send_mouse(QWidget* w, QEvent::Type type, QPointF local, Qt::MouseButton button, Qt::MouseButtons buttons) {
  QMouseEvent e(type, local, w->mapToGlobal(local), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}
