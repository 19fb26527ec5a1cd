/*
 * A worker thread sleeps on cv_ until the writer asks for a flush or stop sets done_. Requests
 * only raise the wanted_ flag, so several requests made during one slow flush lead to a single
 * further flush.
 */
#include "services/downloads/background_flusher.h"

#include <cerrno>
#include <cstring>

#include "services/files/file_sync.h"

BackgroundFlusher::BackgroundFlusher(int fd, std::uint64_t step_bytes)
    : fd_(fd), step_bytes_(step_bytes), thread_([this] { run(); }) {}

BackgroundFlusher::~BackgroundFlusher() { stop(); }

void BackgroundFlusher::wrote(std::uint64_t total_bytes) {
  // With step 100: total 150 requests a flush and stores 150; the next request comes at 250 or
  // more.
  if (total_bytes - requested_ < step_bytes_) return;
  requested_ = total_bytes;
  {
    std::lock_guard lock(m_);
    wanted_ = true;
  }
  cv_.notify_one();
}

std::string BackgroundFlusher::finish() {
  stop();
  std::lock_guard lock(m_);
  // The final flush runs only when no background flush failed, so the first error is kept.
  if (error_.empty() && !flush_file_data(fd_)) error_ = std::strerror(errno);
  return error_;
}

void BackgroundFlusher::run() {
  std::unique_lock lock(m_);
  for (;;) {
    cv_.wait(lock, [&] { return wanted_ || done_; });
    if (done_) return;
    wanted_ = false;
    lock.unlock();
    // Without the lock, so the writer is never held up by the disk.
    const bool flushed = flush_file_data(fd_);
    // errno is read before relocking, which may change it.
    const int error_number = errno;
    lock.lock();
    if (!flushed && error_.empty()) error_ = std::strerror(error_number);
  }
}

void BackgroundFlusher::stop() {
  {
    std::lock_guard lock(m_);
    done_ = true;
  }
  cv_.notify_one();
  if (thread_.joinable()) thread_.join();
}
