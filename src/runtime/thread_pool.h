#pragma once
// A fixed pool of worker threads running posted jobs in order of arrival.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace runtime {

class ThreadPool {
 public:
  explicit ThreadPool(std::size_t workers = 0);
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  void post(std::function<void()> job);
  // Stops taking jobs, drops the queued ones and waits up to `timeout` for running ones.
  // Returns false when some job was still running: its thread is then left to end on its own, and
  // may outlive the pool (it holds what it needs).
  bool shutdown(std::chrono::milliseconds timeout);
  // Waits until no job is queued or running (for tests).
  void wait_idle();
  std::size_t size() const { return threads_.size(); }

 private:
  // Shared with the workers, so one left running after shutdown never touches a freed pool.
  struct State {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::function<void()>> jobs;
    std::size_t running = 0;
    std::size_t alive = 0;
    bool stopping = false;
  };
  static void work(const std::shared_ptr<State>& state);

  std::shared_ptr<State> state_ = std::make_shared<State>();
  std::vector<std::thread> threads_;
};

}  // namespace runtime
