#pragma once
// Helpers for the widget tests: the messages a widget sends, collected, mouse events sent straight
// to a widget, and the main window on the main screen.
#include <QApplication>
#include <QMouseEvent>
#include <QPointF>
#include <QWidget>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "app/app.h"
#include "app/message.h"
#include "ui/shell/main_window.h"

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

// The main window with an engine that exists and a puzzle database, so it shows the main screen;
// what it sends is collected in `sent`.
struct MainWindowUnderTest {
  App app;
  std::vector<Message> sent;
  MainWindow window{[this](Message m) { sent.push_back(std::move(m)); }};
  MainWindowUnderTest() {
    app.settings_tab.engine_path_input = TALVORIC_RUN_DIR;
    app.puzzle_db_present = true;
    for (int s = 0; s < 64; ++s) app.square_ids.push_back(std::to_string(s));
  }
  // Shown at that size, rendered again once the first layout has run.
  void show(int w = 1010, int h = 680) {
    window.resize(w, h);
    window.render(app);
    window.show();
    QApplication::processEvents();
    window.render(app);
  }
  // Shown at the default size as the active window, so key presses reach it.
  void show_active() {
    window.resize(1010, 680);
    window.render(app);
    window.show();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
    window.render(app);
  }
};
