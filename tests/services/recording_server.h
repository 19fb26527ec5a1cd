#pragma once
// A test fixture whose local server stands in for both Lichess and Chess.com: it records every GET
// it is asked and answers it with the test's handler_ (an empty answer while none is set).
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "services/net/endpoints.h"
#include "services/net/http.h"
#include "services/local_http_server.h"

class RecordingServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.fallback("GET", [this](const TestRequest& req, TestResponse& res) {
      {
        std::lock_guard lock(m_);
        requests_.push_back(req);
      }
      if (handler_) handler_(req, res);
    });
    // A handler waiting on gate_ is let go when the server stops.
    server_.open_on_stop(gate_);
    server_.start();
    Endpoints e;
    e.lichess_api = server_.base();
    e.chess_com_api = server_.base();
    set_endpoints(e);
  }
  void TearDown() override {
    server_.stop();
    set_endpoints(Endpoints{});
    set_default_http_timeouts(HttpTimeouts{});
  }

  std::vector<TestRequest> requests() {
    std::lock_guard lock(m_);
    return requests_;
  }
  std::vector<std::string> paths() {
    std::vector<std::string> out;
    for (const auto& r : requests()) out.push_back(r.path);
    return out;
  }

  TestHandler handler_;
  Gate gate_;
  std::mutex m_;
  std::vector<TestRequest> requests_;
  LocalHttpServer server_;
};
