#pragma once
// The program's main window driven by its real message loop, for the UI benchmarks. Each message
// sent is timed until the user sees it: update, render, and the layout and paint that follow, on the
// platform Qt is given (QT_QPA_PLATFORM; offscreen by default, xcb with DISPLAY for a real window):
// the loop runs until a pass delivers no layout or paint event (a size change climbs one layout a
// pass), then waits for the window system to have the frame.
#include <QApplication>
#include <memory>
#include <vector>

#include "app/app.h"
#include "app/message.h"

class MainWindow;

namespace bench {

// An App that shows the main screen (an engine path that exists, the puzzle file present) in
// Classroom mode with the notation panel chosen.
App main_screen_app();

struct MessageTime {
  double update_render_ms = 0;  // until the view is rendered
  double whole_ms = 0;          // until the frame is on screen
};

class UiWindow {
 public:
  // `width` or `height` 0: the whole screen, as a maximised window has it.
  UiWindow(App& app, int width, int height);
  ~UiWindow();

  MessageTime send(Message message);
  // The time of each render alone, since the window was first shown.
  const std::vector<double>& render_ms() const { return render_ms_; }
  void clear_render_ms() { render_ms_.clear(); }
  MainWindow& window();
  QApplication& qt() { return *qt_; }

 private:
  struct Parts;
  std::unique_ptr<QApplication> qt_;
  std::unique_ptr<Parts> parts_;
  std::vector<double> render_ms_;
};

// The value below which a share p of the values lie (nearest rank).
double percentile(std::vector<double> values, double p);

}  // namespace bench
