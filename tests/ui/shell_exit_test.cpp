// The window's shell ends while a game download is stalled: its loop, streams and pool go at once,
// and the download, when it ends later, finds nothing to post into and no one to wake.
#include <gtest/gtest.h>

#include <QApplication>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "app/app.h"
#include "app/message.h"
#include "services/local_http_server.h"
#include "services/net/endpoints.h"
#include "support/process_threads.h"
#include "ui/shell/shell.h"

namespace {

using namespace std::chrono_literals;

TEST(ShellExit, ADownloadStalledAtExitEndsAfterTheShellIsGone) {
  Gate held;
  std::atomic<int> asked{0};
  LocalHttpServer server;
  server.fallback("GET", [&](const TestRequest&, TestResponse& res) {
    ++asked;
    held.wait();
    res.body = "[Event \"late\"]\n[White \"Me\"]\n[Black \"x\"]\n\n1. e4 e5 1-0\n";
  });
  server.open_on_stop(held);
  server.start();
  Endpoints endpoints;
  endpoints.lichess_api = server.base();
  set_endpoints(endpoints);

  App app;
  app.settings_tab.engine_path_input = TALVORIC_RUN_DIR;
  app.puzzle_db_present = true;
  auto shell = std::make_unique<Shell>(std::move(app));
  shell->start(Task::none());
  shell->post(msg::LichessUsernameChanged{"Me"});
  shell->post(msg::FetchLichessGames{});
  const auto deadline = std::chrono::steady_clock::now() + 60s;  // a bound against a hang
  while (asked == 0 && std::chrono::steady_clock::now() < deadline) {
    QApplication::processEvents();
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_EQ(asked, 1);
  EXPECT_TRUE(shell->app().lichess_fetching);

  EXPECT_FALSE(shell->shut_down()) << "the download was still running";
  shell.reset();
  // The download's answer comes now; its thread and the server's end after they have posted and sent.
  const std::optional<int> threads = thread_count();
  held.open();
  ASSERT_TRUE(threads_back_to(threads ? std::optional<int>(*threads - 2) : std::nullopt));
  QApplication::processEvents();
  server.stop();
  set_endpoints(Endpoints{});
}

}  // namespace
