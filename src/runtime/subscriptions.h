#pragma once
// Keyed subscriptions: after every update the wanted set is compared with the running one by key;
// new keys start a stream on its own thread, missing keys are stopped. Every item a stream sends
// carries its generation, so items of a stopped stream can be told apart and dropped.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "runtime/thread_pool.h"

namespace runtime {

template <class M>
struct Subscription {
  using Sink = std::function<void(M)>;
  // Identity: the same key keeps the running stream alive.
  std::string key;
  // The stream body; none for a source the shell provides itself (window events).
  std::function<void(std::stop_token, const Sink&)> body;
};

template <class M>
class SubscriptionSet {
 public:
  // Delivers an item of the stream with the given generation (from any thread).
  using Post = std::function<void(std::uint64_t generation, M)>;

  SubscriptionSet(ThreadPool& reaper, Post post) : reaper_(reaper), post_(std::move(post)) {}
  ~SubscriptionSet() { stop_all(/*join=*/true); }

  // Starts the subscriptions whose key is new and stops those whose key is gone.
  void update(const std::vector<Subscription<M>>& wanted) {
    std::set<std::string> keys;
    for (const auto& sub : wanted) keys.insert(sub.key);
    for (auto it = running_.begin(); it != running_.end();) {
      if (keys.contains(it->first)) {
        ++it;
        continue;
      }
      retire(std::move(it->second));
      it = running_.erase(it);
    }
    for (const auto& sub : wanted) {
      if (running_.contains(sub.key)) continue;
      Running run;
      run.generation = ++last_generation_;
      {
        std::lock_guard lock(live_mutex_);
        live_.insert(run.generation);
      }
      if (sub.body) {
        const std::uint64_t gen = run.generation;
        auto body = sub.body;
        Post post = post_;
        run.thread = std::make_unique<std::jthread>([body, post, gen](std::stop_token stop) {
          const typename Subscription<M>::Sink sink = [&post, gen](M m) { post(gen, std::move(m)); };
          body(stop, sink);
        });
      }
      running_.emplace(sub.key, std::move(run));
    }
  }

  // True while the stream of that generation is wanted; items of others are to be dropped.
  bool live(std::uint64_t generation) const {
    std::lock_guard lock(live_mutex_);
    return live_.contains(generation);
  }

  std::vector<std::string> keys() const {
    std::vector<std::string> out;
    for (const auto& [key, run] : running_) out.push_back(key);
    return out;
  }

  std::uint64_t generation_of(const std::string& key) const {
    auto it = running_.find(key);
    return it == running_.end() ? 0 : it->second.generation;
  }

  // Stops every stream. With join, waits for them (streams honour their stop token); without,
  // leaves them to end on their own (at process exit).
  void stop_all(bool join) {
    for (auto& [key, run] : running_) {
      {
        std::lock_guard lock(live_mutex_);
        live_.erase(run.generation);
      }
      if (run.thread) run.thread->request_stop();
    }
    for (auto& [key, run] : running_) {
      if (!run.thread) continue;
      if (join)
        run.thread->join();
      else
        run.thread->detach();
    }
    running_.clear();
  }

 private:
  struct Running {
    std::uint64_t generation = 0;
    std::unique_ptr<std::jthread> thread;
  };

  void retire(Running run) {
    {
      std::lock_guard lock(live_mutex_);
      live_.erase(run.generation);
    }
    if (!run.thread) return;
    run.thread->request_stop();
    // Joined off the UI thread: a stream may take a while to notice its stop token.
    std::shared_ptr<std::jthread> thread(std::move(run.thread));
    reaper_.post([thread] { thread->join(); });
  }

  ThreadPool& reaper_;
  Post post_;
  std::map<std::string, Running> running_;
  std::uint64_t last_generation_ = 0;
  mutable std::mutex live_mutex_;
  std::set<std::uint64_t> live_;
};

}  // namespace runtime
