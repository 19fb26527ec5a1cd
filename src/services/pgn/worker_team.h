#pragma once
// A fixed team of threads that run one job together, again and again: a large PGN file is parsed in
// hundreds of batches, and starting threads for each batch cost more than the batches gained.
// The caller never waits for a helper that has not started yet: on a busy machine a helper may wake
// only after the work is gone, and then it simply sits the job out.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class WorkerTeam {
 public:
  // `size` threads in all: the caller of run() and size - 1 helpers.
  explicit WorkerTeam(unsigned size) {
    helpers_.reserve(size - 1);
    for (unsigned index = 1; index < size; ++index) helpers_.emplace_back([this, index] { help(index); });
  }
  ~WorkerTeam() {
    {
      const std::lock_guard lock(mutex_);
      stop_ = true;
    }
    start_.notify_all();
    helpers_.clear();  // joined here, while the members they use still exist
  }
  WorkerTeam(const WorkerTeam&) = delete;
  WorkerTeam& operator=(const WorkerTeam&) = delete;

  unsigned size() const { return static_cast<unsigned>(helpers_.size()) + 1; }

  // Runs job(index) on the caller (index 0) and on every helper that wakes while the caller is still at
  // it; returns when all who joined are done. The job shares its work out itself (an atomic counter),
  // so it must return once no work is left.
  void run(const std::function<void(unsigned)>& job) {
    {
      const std::lock_guard lock(mutex_);
      job_ = &job;
      ++generation_;
      open_ = true;
    }
    start_.notify_all();
    job(0);
    std::unique_lock lock(mutex_);
    open_ = false;
    done_.wait(lock, [this] { return active_ == 0; });
  }

 private:
  void help(unsigned index) {
    std::uint64_t seen = 0;
    while (true) {
      const std::function<void(unsigned)>* job = nullptr;
      {
        std::unique_lock lock(mutex_);
        start_.wait(lock, [&] { return stop_ || (open_ && generation_ != seen); });
        if (stop_) return;
        seen = generation_;
        ++active_;
        job = job_;
      }
      (*job)(index);
      const std::lock_guard lock(mutex_);
      if (--active_ == 0) done_.notify_one();
    }
  }

  std::mutex mutex_;
  std::condition_variable start_, done_;
  const std::function<void(unsigned)>* job_ = nullptr;
  std::uint64_t generation_ = 0;
  bool open_ = false;  // the caller is still working on the current job
  unsigned active_ = 0;
  bool stop_ = false;
  std::vector<std::jthread> helpers_;
};
