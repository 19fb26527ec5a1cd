/*
 * Runs posted jobs on worker threads that share one State through a shared_ptr, so a detached
 * worker keeps the queue and counters alive after the pool is gone. post appends under the mutex
 * and wakes one worker; each worker takes the front job, runs it without the lock and counts it in
 * running. The destructor and shutdown both set stopping and drop the queue, and each worker that
 * then finds the queue empty lowers alive and exits.
 */
#include "runtime/thread_pool.h"

#include <algorithm>

namespace runtime {

ThreadPool::ThreadPool(std::size_t workers) {
  // hardware_concurrency may report 0, so at least two workers are started.
  if (workers == 0) workers = std::max(2u, std::thread::hardware_concurrency());
  state_->alive = workers;
  // Each worker holds its own copy of state_, not a pointer to the pool.
  for (std::size_t i = 0; i < workers; ++i) threads_.emplace_back([state = state_] { work(state); });
}

ThreadPool::~ThreadPool() {
  {
    std::lock_guard lock(state_->mutex);
    state_->stopping = true;
    state_->jobs.clear();
  }
  state_->wake.notify_all();
  for (auto& t : threads_)
    if (t.joinable()) t.join();
}

void ThreadPool::post(std::function<void()> job) {
  {
    std::lock_guard lock(state_->mutex);
    // Once stopping is set, later jobs are dropped without notice.
    if (state_->stopping) return;
    state_->jobs.push_back(std::move(job));
  }
  state_->wake.notify_one();
}

bool ThreadPool::shutdown(std::chrono::milliseconds timeout) {
  State& s = *state_;
  std::unique_lock lock(s.mutex);
  s.stopping = true;
  s.jobs.clear();
  s.wake.notify_all();
  // Each exiting worker lowers alive and notifies idle, so this wakes when the last one leaves or
  // the timeout passes.
  const bool finished = s.idle.wait_for(lock, timeout, [&] { return s.alive == 0; });
  lock.unlock();
  for (auto& t : threads_) {
    if (!t.joinable()) continue;
    if (finished)
      t.join();
    else
      t.detach();
  }
  return finished;
}

void ThreadPool::wait_idle() {
  State& s = *state_;
  std::unique_lock lock(s.mutex);
  s.idle.wait(lock, [&] { return s.jobs.empty() && s.running == 0; });
}

void ThreadPool::work(const std::shared_ptr<State>& state) {
  State& s = *state;
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(s.mutex);
      s.wake.wait(lock, [&] { return s.stopping || !s.jobs.empty(); });
      // The queue was cleared when stopping was set and post refuses new jobs, so a worker leaves
      // as soon as its current job ends.
      if (s.stopping && s.jobs.empty()) {
        --s.alive;
        s.idle.notify_all();
        return;
      }
      job = std::move(s.jobs.front());
      s.jobs.pop_front();
      ++s.running;
    }
    job();
    job = nullptr;  // what the job held goes before the pool counts it done
    {
      std::lock_guard lock(s.mutex);
      --s.running;
      if (s.jobs.empty() && s.running == 0) s.idle.notify_all();
    }
  }
}

}  // namespace runtime
