#pragma once
// Flushes a file to disk on a thread of its own while another thread is still writing it, so the
// flush that must finish before the file is used has little left to do. Without it, a large file
// sits in the system's cache until that last flush, which then writes all of it.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

class BackgroundFlusher {
 public:
  // A flush starts each time another `step_bytes` were written.
  BackgroundFlusher(int fd, std::uint64_t step_bytes);
  ~BackgroundFlusher();
  BackgroundFlusher(const BackgroundFlusher&) = delete;
  BackgroundFlusher& operator=(const BackgroundFlusher&) = delete;

  // The writer has written `total_bytes` in all; cheap unless a flush is due. One writer thread only.
  void wrote(std::uint64_t total_bytes);

  // Ends the background flushes and flushes the rest on the calling thread. Empty when everything
  // written is on disk, else the system's error text (also when an earlier background flush failed:
  // a later flush may succeed without the failed data having reached the disk).
  std::string finish();

 private:
  void run();
  void stop();

  int fd_;
  std::uint64_t step_bytes_;
  std::uint64_t requested_ = 0;  // the writer's total at the last request, touched by the writer only
  std::mutex m_;
  std::condition_variable cv_;
  bool wanted_ = false;
  bool done_ = false;
  std::string error_;  // the first failure, under m_
  std::thread thread_;
};
