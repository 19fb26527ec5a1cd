/*
 * Builds the program's main window on a new QApplication and drives it with a runtime::Loop. The
 * loop's update hook applies each message to the caller's App, and its after_update hook renders
 * the window and records how long that took. A SettleWatch on the application counts layout and
 * paint events, and settle repeats event passes until a pass adds none. send posts one message,
 * drains the loop and settles, timing the drain alone and the whole.
 */
#include "ui_window.h"

#include <QEvent>
#include <QScreen>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

#include "app/subscription.h"
#include "app/update.h"
#include "runtime/loop.h"
#include "runtime/thread_pool.h"
#include "ui/shell/main_window.h"

namespace bench {

// Counts the layout and paint events the toolkit delivers, to tell when a message's work is done.
class SettleWatch : public QObject {
 public:
  // Only grows; settle compares it before and after a pass, so its absolute value never matters.
  int seen = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::LayoutRequest:
      case QEvent::UpdateRequest:
      case QEvent::UpdateLater:
      case QEvent::Paint: ++seen; break;
      default: break;
    }
    // Returning false lets every event go on to its receiver; the filter only counts.
    return false;
  }
};

namespace {

using clock_type = std::chrono::steady_clock;

double ms_between(clock_type::time_point from, clock_type::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// Runs the event loop until a pass has no layout or paint left, then until the window system has
// taken what was painted.
void settle(const SettleWatch& watch) {
  int before = 0;
  do {
    before = watch.seen;
    // processEvents handles what is pending, and sendPostedEvents delivers what was posted during
    // it; the loop stops at the first pass that adds no counted event.
    QApplication::processEvents();
    QApplication::sendPostedEvents();
  } while (watch.seen != before);
  QGuiApplication::sync();
}

// QApplication keeps references to argc and argv, so they live at namespace scope for the whole
// run.
int argc = 1;
char name[] = "talvoric-bench";
char* argv[] = {name, nullptr};

QApplication* make_qt() {
  // The 0 leaves an already set QT_QPA_PLATFORM as it is, so the caller's choice wins.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  return new QApplication(argc, argv);
}

}  // namespace

App main_screen_app() {
  App app;
  app.settings_tab.engine_path_input = "/";  // an existing path: the main screen, not the installer
  app.puzzle_db_present = true;
  for (int s = 0; s < 64; ++s) app.square_ids.push_back(std::to_string(s));
  app.mode = AppMode::Classroom;
  app.panel_tab = PanelTab::Notation;
  return app;
}

struct UiWindow::Parts {
  runtime::ThreadPool pool{2};
  // Messages the window emits are dropped here; the benchmark feeds messages through send.
  MainWindow window{[](Message) {}};
  SettleWatch watch;
  std::unique_ptr<runtime::Loop<Message, PlatformOp>> loop;
};

// qt_ is declared before parts_, so the QApplication exists before any widget in Parts is made.
UiWindow::UiWindow(App& app, int width, int height) : qt_(make_qt()), parts_(std::make_unique<Parts>()) {
  Parts& p = *parts_;
  // A size that is zero or negative in either dimension takes both dimensions from the primary
  // screen's available area, so 0×600 becomes the full screen.
  if (width <= 0 || height <= 0) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    width = screen.width();
    height = screen.height();
  }
  p.window.resize(width, height);
  p.window.show();
  // The hooks capture app by reference, so app must outlive this UiWindow.
  p.loop = std::make_unique<runtime::Loop<Message, PlatformOp>>(
      p.pool, runtime::Loop<Message, PlatformOp>::Hooks{.update = [&app](Message m) { return update(app, std::move(m)); },
                                                        .subscriptions = nullptr,
                                                        .platform = nullptr,
                                                        .after_update =
                                                            [this, &app] {
                                                              const auto t0 = clock_type::now();
                                                              parts_->window.render(app);
                                                              render_ms_.push_back(ms_between(t0, clock_type::now()));
                                                            },
                                                        .wake = nullptr});
  // Installed before start so that the first render's layout and paint are counted by the settle
  // below.
  qt_->installEventFilter(&p.watch);
  p.loop->start();
  settle(p.watch);
}

UiWindow::~UiWindow() {
  // The watch lives inside parts_, so the filter is removed first; the widgets then go while the
  // QApplication still exists.
  qt_->removeEventFilter(&parts_->watch);
  parts_.reset();
}

MessageTime UiWindow::send(Message message) {
  Parts& p = *parts_;
  p.loop->post(std::move(message));
  const auto t0 = clock_type::now();
  p.loop->drain();
  const auto t1 = clock_type::now();
  settle(p.watch);
  // update_render_ms covers the drain (update and after_update); whole_ms adds the settle.
  return {ms_between(t0, t1), ms_between(t0, clock_type::now())};
}

MainWindow& UiWindow::window() { return parts_->window; }

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // Nearest rank, rounded: with 5 values and p = 0.9, 0.9 × 4 + 0.5 = 4.1 gives index 4, the
  // largest.
  const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[at];
}

}  // namespace bench
