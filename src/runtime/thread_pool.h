#pragma once
// A fixed pool of worker threads running posted jobs in order of arrival.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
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
  // Returns false when some job was still running (its thread is then left detached).
  bool shutdown(std::chrono::milliseconds timeout);
  // Waits until no job is queued or running (for tests).
  void wait_idle();
  std::size_t size() const { return threads_.size(); }

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  std::size_t running_ = 0;
  std::size_t alive_ = 0;
  bool stopping_ = false;
};

}  // namespace runtime
