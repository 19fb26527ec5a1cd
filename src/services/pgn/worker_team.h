#pragma once
// A fixed team of threads that run one job together, again and again: a large PGN file is parsed in
// hundreds of batches, and starting threads for each batch cost more than the batches gained.
#include <barrier>
#include <functional>
#include <thread>
#include <vector>

class WorkerTeam {
 public:
  // `size` threads in all: the caller of run() and size - 1 helpers.
  explicit WorkerTeam(unsigned size) : start_(size), done_(size) {
    helpers_.reserve(size - 1);
    for (unsigned index = 1; index < size; ++index) helpers_.emplace_back([this, index] { help(index); });
  }
  ~WorkerTeam() {
    stop_ = true;
    start_.arrive_and_wait();
    helpers_.clear();  // joined before the barriers go
  }
  WorkerTeam(const WorkerTeam&) = delete;
  WorkerTeam& operator=(const WorkerTeam&) = delete;

  unsigned size() const { return static_cast<unsigned>(helpers_.size()) + 1; }

  // Runs job(index) on every thread of the team (the caller is index 0) and returns when all are done.
  void run(const std::function<void(unsigned)>& job) {
    job_ = &job;
    start_.arrive_and_wait();
    job(0);
    done_.arrive_and_wait();
  }

 private:
  void help(unsigned index) {
    while (true) {
      start_.arrive_and_wait();
      if (stop_) return;
      (*job_)(index);
      done_.arrive_and_wait();
    }
  }

  std::barrier<> start_, done_;
  const std::function<void(unsigned)>* job_ = nullptr;
  bool stop_ = false;  // written before the start barrier, read after it
  std::vector<std::jthread> helpers_;
};
