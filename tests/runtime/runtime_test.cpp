#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "runtime/bounded_channel.h"
#include "runtime/loop.h"
#include "support/gate.h"
#include "support/process_threads.h"

using namespace std::chrono_literals;
using runtime::BoundedChannel;

TEST(BoundedChannel, KeepsOrderAndNeverBlocksOnReceive) {
  BoundedChannel<std::string> ch(3);
  EXPECT_FALSE(ch.try_receive().has_value());
  EXPECT_TRUE(ch.send("a"));
  EXPECT_TRUE(ch.send("b"));
  EXPECT_EQ(ch.try_receive(), "a");
  EXPECT_EQ(ch.try_receive(), "b");
  EXPECT_FALSE(ch.try_receive().has_value());
}

TEST(BoundedChannel, SendWaitsOnlyWhileFull) {
  BoundedChannel<int> ch(2);
  ASSERT_TRUE(ch.send(1));
  ASSERT_TRUE(ch.send(2));
  EXPECT_FALSE(ch.try_send(3));
  std::atomic<bool> sent{false};
  std::thread sender([&] {
    EXPECT_TRUE(ch.send(3));
    sent = true;
  });
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(sent.load());
  EXPECT_EQ(ch.try_receive(), 1);
  sender.join();
  EXPECT_TRUE(sent.load());
  EXPECT_EQ(ch.try_receive(), 2);
  EXPECT_EQ(ch.try_receive(), 3);
}

TEST(BoundedChannel, PushNeverWaitsNorDropsAndFailsOnlyWhenClosed) {
  BoundedChannel<std::string> ch(1);
  ASSERT_TRUE(ch.send("position 1"));
  EXPECT_TRUE(ch.push("position 2")) << "past the capacity";
  EXPECT_TRUE(ch.push("STOP"));
  EXPECT_EQ(ch.try_receive(), "position 1");
  EXPECT_EQ(ch.try_receive(), "position 2");
  EXPECT_EQ(ch.try_receive(), "STOP");
  ch.close();
  EXPECT_FALSE(ch.push("EXIT"));
}

TEST(BoundedChannel, SendFailsOnceTheReceiverIsGone) {
  BoundedChannel<int> ch(1);
  ASSERT_TRUE(ch.send(1));
  std::thread sender([&] { EXPECT_FALSE(ch.send(2)); });  // blocked on a full channel
  std::this_thread::sleep_for(20ms);
  ch.close();
  sender.join();
  EXPECT_FALSE(ch.send(3));
  EXPECT_EQ(ch.try_receive(), 1);  // what was queued can still be read
  EXPECT_EQ(ch.capacity(), 1u);
}

namespace {

struct Tick { int n; };
struct Done {};
using Msg = std::variant<Tick, Done, std::string>;
struct Op { std::string what; };
using TestTask = runtime::Task<Msg, Op>;

// A stream that sends its own tag until stopped.
runtime::Subscription<Msg> ticker(const std::string& key) {
  return {key, [key](std::stop_token stop, const runtime::Subscription<Msg>::Sink& sink) {
            while (!stop.stop_requested()) {
              sink(Msg{key});
              std::this_thread::sleep_for(1ms);
            }
          }};
}

}  // namespace

TEST(Loop, RunsPoolWorkReadyMessagesAndPlatformOperations) {
  runtime::ThreadPool pool(2);
  std::vector<std::string> log;
  std::vector<std::string> ops;
  runtime::Loop<Msg, Op> real(pool, {.update = [&](Msg m) -> TestTask {
                                       if (auto* t = std::get_if<Tick>(&m)) {
                                         log.push_back("tick " + std::to_string(t->n));
                                         if (t->n == 0)
                                           return TestTask::batch({TestTask::async([] { return std::optional<Msg>(Tick{1}); }),
                                                                   TestTask::ready(Tick{2}),
                                                                   TestTask::platform(Op{"maximize"})});
                                       }
                                       return TestTask::none();
                                     },
                                     .subscriptions = nullptr,
                                     .platform = [&](Op op) { ops.push_back(op.what); },
                                     .after_update = nullptr,
                                     .wake = nullptr});
  real.dispatch(Tick{0});
  EXPECT_EQ(ops, std::vector<std::string>{"maximize"});
  ASSERT_TRUE(real.run_until_quiet());
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0], "tick 0");
  // The pool answer and the ready message arrive on later turns, in either order.
  EXPECT_TRUE((log[1] == "tick 1" && log[2] == "tick 2") || (log[1] == "tick 2" && log[2] == "tick 1"));
}

TEST(Loop, SubscriptionDiffStartsNewKeysStopsOldOnesAndDropsTheirLateItems) {
  runtime::ThreadPool pool(2);
  std::vector<std::string> wanted{"a"};
  std::vector<std::string> seen;
  runtime::Loop<Msg, Op> loop(pool, {.update = [&](Msg m) -> TestTask {
                                       if (auto* s = std::get_if<std::string>(&m)) seen.push_back(*s);
                                       return TestTask::none();
                                     },
                                     .subscriptions = [&] {
                                       std::vector<runtime::Subscription<Msg>> subs;
                                       for (const auto& k : wanted) subs.push_back(ticker(k));
                                       return subs;
                                     },
                                     .platform = nullptr,
                                     .after_update = nullptr,
                                     .wake = nullptr});
  loop.start();
  const auto first_gen = loop.subscriptions().generation_of("a");
  ASSERT_TRUE(loop.run_until([&] { return !seen.empty(); }));
  EXPECT_EQ(seen.back(), "a");

  // Same key again: the running stream is kept.
  loop.dispatch(Tick{0});
  EXPECT_EQ(loop.subscriptions().generation_of("a"), first_gen);

  // Key replaced: "a" stops and none of its items is handled after the switch.
  wanted = {"b"};
  loop.dispatch(Tick{1});
  EXPECT_FALSE(loop.subscriptions().live(first_gen));
  seen.clear();
  ASSERT_TRUE(loop.run_until([&] { return seen.size() >= 5; }));
  for (const auto& s : seen) { EXPECT_EQ(s, "b"); }
  EXPECT_EQ(loop.subscriptions().keys(), std::vector<std::string>{"b"});

  // The same key after a stop is a new stream with a new generation.
  wanted = {};
  loop.dispatch(Tick{2});
  wanted = {"a"};
  loop.dispatch(Tick{3});
  EXPECT_NE(loop.subscriptions().generation_of("a"), first_gen);
}

TEST(Loop, RendersOncePerDrainAndBeforeEachPlatformOperation) {
  runtime::ThreadPool pool(1);
  std::vector<std::string> log;
  int state = 0;
  runtime::Loop<Msg, Op> loop(pool, {.update = [&](Msg m) -> TestTask {
                                       if (auto* t = std::get_if<Tick>(&m)) {
                                         state = t->n;
                                         log.push_back("update " + std::to_string(t->n));
                                         if (t->n == 3) return TestTask::platform(Op{"query"});
                                       }
                                       return TestTask::none();
                                     },
                                     .subscriptions = nullptr,
                                     .platform = [&](Op op) { log.push_back(op.what); },
                                     .after_update = [&] { log.push_back("render " + std::to_string(state)); },
                                     .wake = nullptr});
  for (int i = 1; i <= 5; ++i) loop.post(Tick{i});
  EXPECT_EQ(loop.drain(), 5u);
  const std::vector<std::string> expected{"update 1", "update 2", "update 3", "render 3", "query",
                                          "update 4", "update 5", "render 5"};
  EXPECT_EQ(log, expected);
  log.clear();
  EXPECT_EQ(loop.drain(), 0u);
  EXPECT_TRUE(log.empty()) << "nothing handled, nothing rendered";
  loop.dispatch(Tick{6});
  EXPECT_EQ(log, (std::vector<std::string>{"update 6", "render 6"}));
}

// A platform operation that spins a nested event loop (a modal dialog) must not run update inside
// update: what arrives meanwhile is handled after, in order.
TEST(Loop, ANestedDrainInsideAPlatformOperationWaitsForTheOuterMessage) {
  runtime::ThreadPool pool(1);
  int depth = 0, deepest = 0;
  std::vector<std::string> handled;
  runtime::Loop<Msg, Op>* loop_ptr = nullptr;
  std::atomic<int> wakes{0};
  runtime::Loop<Msg, Op> loop(pool, {.update = [&](Msg m) -> TestTask {
                                       ++depth;
                                       deepest = std::max(deepest, depth);
                                       TestTask task;
                                       if (auto* s = std::get_if<std::string>(&m)) {
                                         handled.push_back(*s);
                                         if (*s == "open dialog") task = TestTask::platform(Op{"dialog"});
                                       }
                                       --depth;
                                       return task;
                                     },
                                     .subscriptions = nullptr,
                                     .platform =
                                         [&](Op) {
                                           // Engine output arrives while the dialog is open, and
                                           // the dialog's own event loop tries to handle it.
                                           loop_ptr->post(std::string("engine output"));
                                           EXPECT_EQ(loop_ptr->drain(), 0u);
                                         },
                                     .after_update = nullptr,
                                     .wake = [&] { ++wakes; }});
  loop_ptr = &loop;
  loop.post(std::string("open dialog"));
  loop.drain();
  EXPECT_EQ(deepest, 1) << "update was re-entered";
  EXPECT_EQ(handled, (std::vector<std::string>{"open dialog", "engine output"}));

  // A message handled outside a drain leaves the waiting ones a wake.
  const int before = wakes;
  loop.dispatch(std::string("open dialog"));
  EXPECT_GT(wakes, before + 1);  // one for the post, one after the dispatch
  EXPECT_EQ(loop.drain(), 1u);
  EXPECT_EQ(handled.back(), "engine output");
}

// A job still running when the pool is shut down and destroyed (a fetch stalled at exit) ends later
// on its own, touching nothing of the pool that is gone.
TEST(ThreadPool, AJobLeftRunningAtShutdownEndsAfterThePoolIsGone) {
  const std::optional<int> threads = thread_count();
  Gate stalled;
  std::atomic<bool> ended{false};
  auto pool = std::make_unique<runtime::ThreadPool>(2);
  std::atomic<bool> started{false};
  pool->post([&] {
    started = true;
    stalled.wait();
    ended = true;
  });
  while (!started) std::this_thread::sleep_for(1ms);
  EXPECT_FALSE(pool->shutdown(10ms)) << "the job was still running";
  pool.reset();
  stalled.open();
  ASSERT_TRUE(threads_back_to(threads));
  EXPECT_TRUE(ended);
}

// The loop may go while work that posts into it still runs: a pool job (the pool outlives the
// loop, as in the tests' harness) and a stream left to end on its own (as at the program's exit).
// What they post later is dropped, and the loop's wake is not called once it is closed (the object
// it would wake may be gone).
TEST(Loop, WorkThatOutlivesTheLoopPostsIntoNothing) {
  const std::optional<int> threads = thread_count();
  runtime::ThreadPool pool(2);
  Gate job_gate, stream_gate;
  std::atomic<bool> stream_ended{false}, stream_started{false};
  auto wakes = std::make_unique<std::atomic<int>>(0);
  std::vector<std::string> handled;
  auto loop = std::make_unique<runtime::Loop<Msg, Op>>(
      pool, runtime::Loop<Msg, Op>::Hooks{
                .update = [&](Msg m) -> TestTask {
                  if (auto* s = std::get_if<std::string>(&m)) handled.push_back(*s);
                  if (std::holds_alternative<Done>(m))
                    return TestTask::async([&]() -> std::optional<Msg> {
                      job_gate.wait();
                      return Msg{std::string("late answer")};
                    });
                  return TestTask::none();
                },
                .subscriptions =
                    [&] {
                      return std::vector<runtime::Subscription<Msg>>{
                          {"deaf", [&](std::stop_token, const runtime::Subscription<Msg>::Sink& sink) {
                             stream_started = true;
                             stream_gate.wait();  // deaf to its stop
                             sink(Msg{std::string("late item")});
                             stream_ended = true;
                           }}};
                    },
                .platform = nullptr,
                .after_update = nullptr,
                .wake = [w = wakes.get()] { ++*w; }});
  loop->start();
  loop->dispatch(Done{});
  while (!stream_started) std::this_thread::sleep_for(1ms);
  loop->post(std::string("before the end"));
  EXPECT_EQ(loop->drain(), 1u);

  loop->stop_streams(/*join=*/false);
  loop.reset();
  wakes.reset();
  job_gate.open();
  stream_gate.open();
  pool.wait_idle();
  ASSERT_TRUE(threads_back_to(threads ? std::optional<int>(*threads + 2) : std::nullopt)) << "the pool's two remain";
  EXPECT_TRUE(stream_ended);
  EXPECT_EQ(handled, std::vector<std::string>{"before the end"});
}
