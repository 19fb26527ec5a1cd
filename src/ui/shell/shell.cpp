/*
 * Drives the message loop from the Qt side. Messages from the window and from worker threads go
 * through post into the loop, whose wake hook queues one drain call on the UI thread. The loop's
 * hooks run update on the app state and carry out platform operations against the window. They
 * also render after each update. Draining waits while the openings map is pending. shut_down
 * closes the loop, stops streams and finishes exit work, then gives the pool at most two seconds.
 */
#include "ui/shell/shell.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>
#include <QWindow>
#include <chrono>
#include <exception>

#include "app/overloaded.h"
#include "app/subscription.h"
#include "app/update.h"
#include "app/shell/dialog_colours.h"
#include "app/shell/exit_work.h"
#include "app/shell/url_check.h"
#include "ui/app_font.h"
#include "ui/board/board_widget.h"
#include "ui/exports/jpeg_writer.h"
#include "ui/shell/main_screen.h"
#include "ui/shell/file_dialog.h"
#include "ui/shell/main_window.h"
#include "ui/qt_text.h"

Shell::Shell(App app, QObject* parent) : QObject(parent), app_(std::move(app)) {
  window_ = std::make_unique<MainWindow>([this](Message m) { post(std::move(m)); }, app_.settings_tab.board_theme);
  set_jpeg_writer(write_jpeg_file);
  loop_ = std::make_unique<runtime::Loop<Message, PlatformOp>>(
      pool_, runtime::Loop<Message, PlatformOp>::Hooks{
                 .update = [this](Message m) { return update(app_, std::move(m)); },
                 .subscriptions = [this] { return subscription(app_); },
                 .platform = [this](PlatformOp op) { carry_out(std::move(op)); },
                 .after_update = [this] { render(); },
                 .wake =
                     [this] {
                       // exchange returns the previous flag, so only the first wake since the last
                       // drain queues a call; three posts from workers before the UI thread runs
                       // give one drain.
                       if (!drain_queued_.exchange(true)) QMetaObject::invokeMethod(this, "drain", Qt::QueuedConnection);
                     },
             });
}

Shell::~Shell() { shut_down(); }

void Shell::post(Message message) { loop_->post(std::move(message)); }

void Shell::start(Task startup_tasks) {
  loop_->start();
  loop_->run(std::move(startup_tasks));
}

bool Shell::shut_down() {
  // With no loop there is nothing to stop, which counts as finished.
  if (!loop_) return true;
  // A second call returns the first result without shutting down again.
  if (shut_down_) return *shut_down_;
  // Work still running (a fetch stalled at exit) may post after this: into nothing, and it wakes no
  // one, since this object may be gone by then.
  loop_->close();
  loop_->stop_streams(/*join=*/false);
  // Before the pool drops its queued work: explorer answers waiting for their save are written.
  finish_before_exit();
  shut_down_ = pool_.shutdown(std::chrono::seconds(2));
  return *shut_down_;
}

void Shell::set_fen_openings_later(std::future<FenOpeningMap> map) {
  openings_pending_ = true;
  // A future is move-only; keeping it behind a shared_ptr lets the capturing lambda be copied.
  auto pending = std::make_shared<std::future<FenOpeningMap>>(std::move(map));
  pool_.post([this, pending] {
    auto arrived = std::make_shared<FenOpeningMap>();
    std::exception_ptr failure;  // raised on the UI thread, as when the program entry waited for it
    try {
      *arrived = pending->get();
    } catch (...) {
      failure = std::current_exception();
    }
    // Queued to this object, so the map is stored and any failure raised on the UI thread, never
    // on the pool thread.
    QMetaObject::invokeMethod(
        this,
        [this, arrived, failure] {
          if (failure) std::rethrow_exception(failure);
          app_.fen_openings = std::move(*arrived);
          openings_pending_ = false;
          // Handles the messages that waited for the map.
          drain();
        },
        Qt::QueuedConnection);
  });
}

void Shell::drain() {
  // Cleared first, so a wake during this drain queues another call instead of being lost.
  drain_queued_ = false;
  // The messages wait for the openings map; its arrival drains them.
  if (openings_pending_) return;
  loop_->drain();
}

void Shell::render() { window_->render(app_); }

void Shell::carry_out(PlatformOp op) {
  MainWindow& w = *window_;
  std::visit(overloaded{
                 [&](platform::QueryMainWindow& q) {
                   post(q.answer(WindowId{static_cast<std::uint64_t>(w.winId())}));
                 },
                 [&](platform::LoadChessFont&) { load_chess_font(); },
                 [&](platform::MaximizeWindow& m) {
                   // Unmaximising acts only on a maximised window; otherwise the state is left as
                   // it is.
                   if (m.maximized)
                     w.showMaximized();
                   else if (w.isMaximized())
                     w.showNormal();
                 },
                 [&](platform::ResizeWindow& r) { w.resize(static_cast<int>(r.width), static_cast<int>(r.height)); },
                 [&](platform::CloseWindow&) { w.close_for_real(); },
                 [&](platform::QueryMaximized& q) { post(q.answer(w.isMaximized())); },
                 [&](platform::TakeScreenshot& s) {
                   // RGBA8888 gives four bytes per pixel in R, G, B, A order.
                   const QImage image = w.grab().toImage().convertToFormat(QImage::Format_RGBA8888);
                   Screenshot shot;
                   shot.width = static_cast<std::uint32_t>(image.width());
                   shot.height = static_cast<std::uint32_t>(image.height());
                   shot.scale = static_cast<float>(w.devicePixelRatioF());
                   shot.board = board_rect_in(w, w.main_screen().board());
                   // Rows are copied one at a time from each scan line into a packed buffer of
                   // width×4 bytes per row; 800×600 gives 1,920,000 bytes.
                   shot.rgba.resize(static_cast<std::size_t>(image.width()) * image.height() * 4);
                   for (int y = 0; y < image.height(); ++y)
                     std::memcpy(shot.rgba.data() + static_cast<std::size_t>(y) * image.width() * 4, image.constScanLine(y),
                                 static_cast<std::size_t>(image.width()) * 4);
                   post(s.answer(std::move(shot)));
                 },
                 [&](platform::DropZonesAt& d) { post(d.answer(w.drop_zones_at(d.point))); },
                 [&](platform::WriteClipboard& c) { QGuiApplication::clipboard()->setText(to_qt(c.text)); },
                 [&](platform::OpenUrl& u) {
                   // Only URLs that is_web_url accepts are opened, parsed in strict mode.
                   if (is_web_url(u.url)) QDesktopServices::openUrl(QUrl(to_qt(u.url), QUrl::StrictMode));
                 },
                 [&](platform::FileDialog& d) {
                   // The dialog's outcome comes back as a posted message, coloured from the
                   // current theme.
                   show_file_dialog(&w, std::move(d), [this](Message m) { post(std::move(m)); },
                                    dialog_colours(theme(app_)));
                 },
             },
             op);
}
