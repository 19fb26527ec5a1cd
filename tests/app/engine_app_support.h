#pragma once
// Helpers for the engine, explorer, book and review message tests: positions set up through the
// history functions, the per-user files, and the message loop driving update with the real
// subscriptions (so the engine stream starts a real engine).
#include <filesystem>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "app/board/board_helpers.h"
#include "app/chess_test_support.h"
#include "app/played_line.h"
#include "app/subscription.h"
#include "app/update.h"
#include "runtime/loop.h"
#include "support/test_files.h"

inline constexpr const char* stockfish_path = "/usr/games/stockfish";

// A fresh history starting at `fen`, with the game on that position.
inline void set_position(App& app, std::string_view fen) {
  const chess::Board b = board_of(fen);
  history_reset(app, b);
  app.game = chess::Game(b);
}

// Plays SAN moves the way the board does: each one a new ply of the history, with the current
// evaluation.
inline bool play_sans(App& app, std::initializer_list<const char*> sans) { return play_line(app, sans, app.eval_score); }

inline bool stockfish_missing() { return !std::filesystem::exists(stockfish_path); }

// The loop as the shell runs it, with the platform operations recorded instead of carried out.
class LoopHarness {
 public:
  // Without subscriptions no engine stream starts, so a test's own channel can stand for the engine.
  explicit LoopHarness(App& app, bool with_subscriptions = true)
      : app_(app),
        loop_(pool_, {.update = [this](Message m) { return update(app_, std::move(m)); },
                      .subscriptions = with_subscriptions ? std::function<std::vector<AppSubscription>()>(
                                                                [this] { return subscription(app_); })
                                                          : nullptr,
                      .platform = [this](PlatformOp op) { ops_.push_back(std::move(op)); },
                      .after_update = nullptr,
                      .wake = nullptr}) {
    loop_.start();
  }
  ~LoopHarness() { loop_.stop_streams(true); }

  runtime::Loop<Message, PlatformOp>& loop() { return loop_; }
  void dispatch(Message m) { loop_.dispatch(std::move(m)); }
  // A bound against a hang, not a speed goal: a sanitizer build on a busy machine is slow.
  bool run_until(const std::function<bool()>& done) { return loop_.run_until(done, std::chrono::seconds(120)); }
  bool run_until_quiet() { return loop_.run_until_quiet(std::chrono::seconds(120)); }

  template <class Op>
  std::size_t count() const {
    std::size_t n = 0;
    for (const auto& op : ops_) n += std::holds_alternative<Op>(op) ? 1 : 0;
    return n;
  }
  bool engine_stream_running() const {
    for (const auto& key : loop_.subscriptions().keys())
      if (key.rfind("engine", 0) == 0) return true;
    return false;
  }

 private:
  App& app_;
  runtime::ThreadPool pool_{2};
  std::vector<PlatformOp> ops_;  // platform operations run on the UI thread only
  runtime::Loop<Message, PlatformOp> loop_;
};

// Opens the PGN file in the library as Open File does, the loop run without subscriptions until it
// comes to rest; false when it does not.
inline bool open_in_library(App& app, const std::string& file) {
  LoopHarness harness(app, /*with_subscriptions=*/false);
  harness.dispatch(msg::PgnFileChosen{file});
  return harness.run_until_quiet();
}
