#pragma once
// The message loop: one message at a time goes through update on the UI thread; the task it
// returns is carried out (pool work, later messages, platform operations), then the subscriptions
// are compared. The view is rendered once after a drain of all queued messages (and before a
// platform operation, which may look at the window), not after every message: a burst of engine
// output costs one render. Messages from other threads arrive through post().
//
// Work may still run when the loop goes (a fetch stalled at exit): what it posts goes to a mailbox
// that it shares with the loop, which outlives it, and is dropped once the loop is closed.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "runtime/subscriptions.h"
#include "runtime/task.h"
#include "runtime/thread_pool.h"

namespace runtime {

template <class M, class P>
class Loop {
 public:
  using TaskT = Task<M, P>;
  struct Hooks {
    std::function<TaskT(M)> update;
    std::function<std::vector<Subscription<M>>()> subscriptions;
    std::function<void(P)> platform;     // carries out a platform operation
    std::function<void()> after_update;  // renders the view
    // From any thread: asks the UI thread to call drain() later (never drains in place).
    std::function<void()> wake;
  };

  Loop(ThreadPool& pool, Hooks hooks)
      : pool_(pool),
        hooks_(std::move(hooks)),
        mailbox_(std::make_shared<Mailbox>(hooks_.wake)),
        subs_(pool, [mailbox = mailbox_](std::uint64_t gen, M m) { mailbox->put(Item{gen, std::move(m)}); }) {}
  ~Loop() { close(); }
  Loop(const Loop&) = delete;
  Loop& operator=(const Loop&) = delete;

  // Thread-safe: queue a message for the UI thread.
  void post(M message) { mailbox_->put(Item{0, std::move(message)}); }

  // No message reaches update from here on, and wake is not called again: what work still running
  // posts later is dropped. Waits for a wake under way.
  void close() { mailbox_->close(); }

  // UI thread: handle one message now and render.
  void dispatch(M message) {
    const bool outer = !dispatching_;
    handle(std::move(message));
    render();
    if (!outer) return;
    // Messages a refused nested drain left behind get a drain of their own.
    if (!mailbox_->empty()) mailbox_->wake_up();
  }

  // UI thread: carry out a task (also the start-up tasks).
  void run(TaskT task) {
    const bool outer = !dispatching_;
    dispatching_ = true;
    run_effects(std::move(task));
    if (outer) dispatching_ = false;
  }

  // UI thread: handle every queued message; items of stopped streams are dropped.
  // Returns the number of messages handled. A drain asked for while a message is being handled (a
  // nested event loop inside a platform operation) does nothing: the outer drain takes the
  // queued messages afterwards, in order, so update never runs inside itself.
  std::size_t drain() {
    if (dispatching_) return 0;
    std::size_t handled = 0;
    for (;;) {
      std::optional<Item> item = mailbox_->take();
      if (!item) break;
      if (item->generation != 0 && !subs_.live(item->generation)) continue;
      handle(std::move(item->message));
      ++handled;
    }
    if (stale_view_) render();
    return handled;
  }

  // Tests: drain until no message is queued and the pool is idle, or the deadline passes.
  bool run_until_quiet(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      drain();
      pool_.wait_idle();
      if (mailbox_->empty()) return true;
    }
    return false;
  }

  // Tests: drain until `done` holds or the deadline passes (for streams that keep running).
  bool run_until(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      drain();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    drain();
    return done();
  }

  // Called once before the first message so the first set of subscriptions exists.
  void start() {
    if (hooks_.subscriptions) subs_.update(hooks_.subscriptions());
    render();
  }

  void stop_streams(bool join) { subs_.stop_all(join); }
  const SubscriptionSet<M>& subscriptions() const { return subs_; }

 private:
  struct Item {
    std::uint64_t generation;
    M message;
  };

  // Shared by the loop and every job and stream that may post into it.
  class Mailbox {
   public:
    explicit Mailbox(std::function<void()> wake) : wake_(std::move(wake)) {}

    void put(Item item) {
      std::lock_guard open(open_mutex_);
      if (closed_) return;
      {
        std::lock_guard lock(items_mutex_);
        items_.push_back(std::move(item));
      }
      if (wake_) wake_();
    }
    void wake_up() {
      std::lock_guard open(open_mutex_);
      if (!closed_ && wake_) wake_();
    }
    std::optional<Item> take() {
      std::lock_guard lock(items_mutex_);
      if (closed_ || items_.empty()) return std::nullopt;
      std::optional<Item> item(std::move(items_.front()));
      items_.pop_front();
      return item;
    }
    bool empty() {
      std::lock_guard lock(items_mutex_);
      return items_.empty();
    }
    void close() {
      std::deque<Item> left;  // dropped once the locks are let go
      {
        std::lock_guard open(open_mutex_);
        std::lock_guard lock(items_mutex_);
        closed_ = true;
        left.swap(items_);
      }
    }

   private:
    std::mutex open_mutex_;  // held while a message goes in and wake runs, so close waits for them
    std::mutex items_mutex_;
    std::deque<Item> items_;
    bool closed_ = false;  // written under both mutexes
    std::function<void()> wake_;
  };

  void handle(M message) {
    const bool outer = !dispatching_;
    dispatching_ = true;
    TaskT task = hooks_.update ? hooks_.update(std::move(message)) : TaskT::none();
    stale_view_ = true;
    run_effects(std::move(task));
    if (hooks_.subscriptions) subs_.update(hooks_.subscriptions());
    if (outer) dispatching_ = false;
  }

  void run_effects(TaskT task) {
    for (auto& effect : task.effects) {
      std::visit(
          [&](auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, typename TaskT::Async>) {
              auto job = std::move(e.run);
              pool_.post([mailbox = mailbox_, job = std::move(job)] {
                std::optional<M> answer = job();
                if (answer) mailbox->put(Item{0, std::move(*answer)});
              });
            } else if constexpr (std::is_same_v<E, typename TaskT::Ready>) {
              mailbox_->put(Item{0, std::move(e.message)});
            } else {
              // The window is brought up to date before the platform looks at it.
              if (stale_view_) render();
              if (hooks_.platform) hooks_.platform(std::move(e.op));
            }
          },
          effect);
    }
  }

  void render() {
    stale_view_ = false;
    if (hooks_.after_update) hooks_.after_update();
  }

  ThreadPool& pool_;
  Hooks hooks_;
  std::shared_ptr<Mailbox> mailbox_;
  SubscriptionSet<M> subs_;
  bool stale_view_ = false;   // a message was handled since the last render
  bool dispatching_ = false;  // UI thread only: a message or task is being handled
};

}  // namespace runtime
