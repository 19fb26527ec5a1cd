#pragma once
// The Qt side of the message loop: runs update on the UI thread, carries out platform operations,
// renders the window after every message, and hands pool and stream results back to the UI thread.
#include <QObject>
#include <atomic>
#include <future>
#include <memory>
#include <optional>

#include "app/app.h"
#include "app/platform_op.h"
#include "runtime/loop.h"
#include "runtime/thread_pool.h"

class MainWindow;

class Shell : public QObject {
  Q_OBJECT
 public:
  explicit Shell(App app, QObject* parent = nullptr);
  ~Shell() override;

  MainWindow& window() { return *window_; }
  const App& app() const { return app_; }
  // Thread-safe: queue a message for the UI thread.
  void post(Message message);
  // The position-to-opening map when boot left it to the program entry, from a future, before
  // start: the loop handles no message before the map is there, but the window is shown and drawn
  // meanwhile (nothing the first frame shows depends on it).
  void set_fen_openings_later(std::future<FenOpeningMap> map);
  // Carries out the start-up tasks and computes the first subscriptions and view.
  void start(Task startup_tasks);
  // Carries out a task that no message returned (a later part of the start-up); after start.
  void run(Task task) { loop_->run(std::move(task)); }
  // Ends the loop, the streams and the pool without waiting long for work that ignores its stop;
  // false when some work was still running (it ends on its own and posts into nothing). Once.
  bool shut_down();

 private:
  Q_INVOKABLE void drain();
  void carry_out(PlatformOp op);
  void render();

  App app_;
  runtime::ThreadPool pool_;
  std::unique_ptr<runtime::Loop<Message, PlatformOp>> loop_;
  std::unique_ptr<MainWindow> window_;
  std::atomic<bool> drain_queued_{false};
  bool openings_pending_ = false;  // UI thread only
  std::optional<bool> shut_down_;  // what the shut-down gave
};
