#pragma once
// How many threads this process runs, where the system tells (Linux): a thread left running by
// code under test shows here until it has ended, after the last thing it touched.
#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

inline std::optional<int> thread_count() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
  return std::nullopt;
}

// Waits until the process runs at most `threads` threads; true at once where the system does not
// tell. A bound against a hang, not a speed goal.
inline bool threads_back_to(std::optional<int> threads) {
  using namespace std::chrono_literals;
  if (!threads) return true;
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (std::chrono::steady_clock::now() < deadline) {
    if (thread_count() <= threads) return true;
    std::this_thread::sleep_for(5ms);
  }
  return false;
}
