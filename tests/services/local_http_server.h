// A cpp-httplib server on 127.0.0.1 for tests of the online services: register routes, start(), and it
// stops when it goes out of scope.
#pragma once

// The packaged library is built with these; the header's classes must match it.
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#ifndef CPPHTTPLIB_ZLIB_SUPPORT
#define CPPHTTPLIB_ZLIB_SUPPORT
#endif
#ifndef CPPHTTPLIB_BROTLI_SUPPORT
#define CPPHTTPLIB_BROTLI_SUPPORT
#endif
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A gate a handler waits at until the test opens it (a stalled server without a timed sleep).
class Gate {
 public:
  void wait() {
    std::unique_lock lock(m_);
    cv_.wait(lock, [this] { return open_; });
  }
  void open() {
    {
      std::lock_guard lock(m_);
      open_ = true;
    }
    cv_.notify_all();
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool open_ = false;
};

class LocalHttpServer {
 public:
  LocalHttpServer() = default;
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;
  ~LocalHttpServer() { stop(); }

  httplib::Server& server() { return server_; }

  // Binds a free port and serves on a thread; returns once requests are being answered.
  void start() {
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }

  // Opens the gate before the server stops, so a handler still waiting at it cannot block the stop.
  // The gate must outlive the server.
  void open_on_stop(Gate& gate) { gates_.push_back(&gate); }

  void stop() {
    for (Gate* g : gates_) g->open();
    if (thread_.joinable()) {
      server_.stop();
      thread_.join();
    }
  }

  int port() const { return port_; }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::vector<Gate*> gates_;
};

// Counts requests in flight and the most seen at once.
class ConcurrencyMeter {
 public:
  struct Scope {
    explicit Scope(ConcurrencyMeter& m) : m_(m) {
      const int now = ++m_.in_flight_;
      int seen = m_.peak_.load();
      while (now > seen && !m_.peak_.compare_exchange_weak(seen, now)) {
      }
    }
    ~Scope() { --m_.in_flight_; }
    ConcurrencyMeter& m_;
  };
  int peak() const { return peak_.load(); }

 private:
  std::atomic<int> in_flight_{0};
  std::atomic<int> peak_{0};
};
