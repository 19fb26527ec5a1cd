// A small HTTP/1.1 server on 127.0.0.1 for tests of the online services: register routes, start(), and
// it stops when it goes out of scope. One thread per connection, one request per connection.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "support/gate.h"

struct TestRequest {
  std::string method;
  std::string target;  // as sent: path and query, still percent-encoded
  std::string path;    // the target before "?", still encoded
  std::string query;   // after "?", still encoded
  std::vector<std::pair<std::string, std::string>> headers;

  bool has_header(std::string_view name) const { return header_value(name).has_value(); }
  std::string header(std::string_view name) const { return header_value(name).value_or(""); }
  std::optional<std::string> header_value(std::string_view name) const {
    for (const auto& [k, v] : headers)
      if (lower(k) == lower(name)) return v;
    return std::nullopt;
  }
  // A query parameter, percent-decoded.
  std::string param(std::string_view name) const {
    std::string_view q = query;
    while (!q.empty()) {
      const auto amp = q.find('&');
      const std::string_view pair = q.substr(0, amp);
      const auto eq = pair.find('=');
      if (pair.substr(0, eq) == name) return eq == std::string_view::npos ? "" : decode(pair.substr(eq + 1));
      if (amp == std::string_view::npos) break;
      q.remove_prefix(amp + 1);
    }
    return {};
  }

  static std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
  }
  static std::string decode(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '%' && i + 2 < s.size()) {
        out.push_back(static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16)));
        i += 2;
      } else {
        out.push_back(s[i] == '+' ? ' ' : s[i]);
      }
    }
    return out;
  }
};

struct TestResponse {
  int status = 200;
  std::string reason = "OK";
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // When set, Content-Length announces this many bytes but only `body` is sent before the
  // connection is dropped.
  std::optional<std::size_t> announced_length;
  // When set, the connection is closed without any answer.
  bool drop = false;
  // Sent after `body`, one send each; before_part(i) runs before part i goes out, so a test can hold
  // the server until the client has seen the parts before it. Counted in Content-Length.
  std::vector<std::string> parts;
  std::function<void(std::size_t)> before_part;
  // No Content-Length: the body ends when the connection closes.
  bool omit_length = false;

  // `text` after the head one byte at a time, `every` apart (a server that crawls); the sending ends
  // when the client has gone.
  void trickle(std::string_view text, std::chrono::milliseconds every) {
    parts.clear();
    for (char c : text) parts.emplace_back(1, c);
    before_part = [every](std::size_t) { std::this_thread::sleep_for(every); };
  }
};

using TestHandler = std::function<void(const TestRequest&, TestResponse&)>;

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

class LocalHttpServer {
 public:
  LocalHttpServer() = default;
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;
  ~LocalHttpServer() { stop(); }

  // Routes are matched on method and encoded path; register them before start().
  void route(std::string method, std::string path, TestHandler handler) {
    routes_[{std::move(method), std::move(path)}] = std::move(handler);
  }
  // Answers every path of a method that has no exact route.
  void fallback(std::string method, TestHandler handler) { fallbacks_[std::move(method)] = std::move(handler); }

  // Opens the gate before the server stops, so a handler waiting at it cannot block the stop. The gate
  // must outlive the server.
  void open_on_stop(Gate& gate) { gates_.push_back(&gate); }

  // Binds a free port; connections are queued from here on.
  void start() {
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listen_fd_, 64);
    socklen_t len = sizeof addr;
    ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    acceptor_ = std::thread([this] { accept_loop(); });
  }

  void stop() {
    for (Gate* g : gates_) g->open();
    if (!acceptor_.joinable()) return;
    stopping_ = true;
    ::shutdown(listen_fd_, SHUT_RDWR);
    acceptor_.join();
    ::close(listen_fd_);
    std::vector<std::thread> workers;
    {
      std::lock_guard lock(m_);
      for (int fd : open_fds_) ::shutdown(fd, SHUT_RDWR);
      workers.swap(workers_);
    }
    for (auto& t : workers) t.join();
  }

  int port() const { return port_; }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int requests() const { return requests_.load(); }

 private:
  void accept_loop() {
    while (!stopping_) {
      const int fd = ::accept(listen_fd_, nullptr, nullptr);
      if (fd < 0) {
        if (stopping_) return;
        continue;
      }
      std::lock_guard lock(m_);
      open_fds_.push_back(fd);
      workers_.emplace_back([this, fd] { serve(fd); });
    }
  }

  void serve(int fd) {
    std::string data;
    char buf[4096];
    while (data.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      data.append(buf, static_cast<std::size_t>(n));
    }
    const auto end = data.find("\r\n\r\n");
    if (end != std::string::npos) {
      TestRequest req = parse(data.substr(0, end));
      ++requests_;
      TestResponse res;
      const TestHandler* handler = find(req);
      if (handler) {
        (*handler)(req, res);
      } else {
        res.status = 404;
        res.reason = "Not Found";
        res.body = "no route";
      }
      if (!res.drop && send_all(fd, render(req, res))) {
        for (std::size_t i = 0; i < res.parts.size() && req.method != "HEAD" && !stopping_; ++i) {
          if (res.before_part) res.before_part(i);
          if (!send_all(fd, res.parts[i])) break;
        }
      }
    }
    {
      std::lock_guard lock(m_);
      std::erase(open_fds_, fd);
    }
    ::close(fd);
  }

  const TestHandler* find(const TestRequest& req) const {
    if (auto it = routes_.find({req.method, req.path}); it != routes_.end()) return &it->second;
    if (auto it = fallbacks_.find(req.method); it != fallbacks_.end()) return &it->second;
    return nullptr;
  }

  static TestRequest parse(const std::string& head) {
    TestRequest req;
    std::size_t pos = head.find("\r\n");
    const std::string line = head.substr(0, pos);
    const auto sp1 = line.find(' ');
    const auto sp2 = line.find(' ', sp1 + 1);
    req.method = line.substr(0, sp1);
    req.target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    const auto q = req.target.find('?');
    req.path = req.target.substr(0, q);
    req.query = q == std::string::npos ? "" : req.target.substr(q + 1);
    while (pos != std::string::npos) {
      const auto next = head.find("\r\n", pos + 2);
      const std::string h = head.substr(pos + 2, next == std::string::npos ? std::string::npos : next - pos - 2);
      const auto colon = h.find(':');
      if (colon != std::string::npos) {
        std::string value = h.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.erase(0, 1);
        req.headers.emplace_back(h.substr(0, colon), value);
      }
      pos = next;
    }
    return req;
  }

  static std::string render(const TestRequest& req, const TestResponse& res) {
    std::string out = "HTTP/1.1 " + std::to_string(res.status) + (res.reason.empty() ? "" : " " + res.reason) + "\r\n";
    for (const auto& [k, v] : res.headers) out += k + ": " + v + "\r\n";
    std::size_t length = res.body.size();
    for (const auto& part : res.parts) length += part.size();
    if (!res.omit_length) out += "Content-Length: " + std::to_string(res.announced_length.value_or(length)) + "\r\n";
    out += "Connection: close\r\n\r\n";
    if (req.method != "HEAD") out += res.body;
    return out;
  }

  // False once the client has gone.
  static bool send_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }

  std::map<std::pair<std::string, std::string>, TestHandler> routes_;
  std::map<std::string, TestHandler> fallbacks_;
  std::vector<Gate*> gates_;
  int listen_fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> requests_{0};
  std::thread acceptor_;
  std::mutex m_;
  std::vector<std::thread> workers_;
  std::vector<int> open_fds_;
};
