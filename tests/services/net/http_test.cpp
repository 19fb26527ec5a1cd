/*
 * Exercises the HTTP client (http_get, http_head and http_send with and without a stream) against
 * a LocalHttpServer that has one route per behaviour: plain answers, error statuses, a 300
 * 000-byte body, redirects, a handler that never answers, cut and dropped connections, a
 * byte-a-second trickle and a body announced as 2 GB. Handlers record hits and request headers in
 * the fixture, so tests can tell what reached the server. The stalling route waits on a Gate that
 * the server opens when it stops, so tearing down the fixture cannot hang on it. The last test
 * checks status_text and percent_encode without a server.
 */
#include "services/net/http.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "services/local_http_server.h"

namespace {

using namespace std::chrono_literals;

class HttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // hits_ lets RefusedRequestsNeverReachTheServer prove that no refused request got through.
    server_.route("GET", "/hello", [this](const TestRequest& req, TestResponse& res) {
      ++hits_;
      last_agent_ = req.header("User-Agent");
      last_accept_ = req.header("Accept");
      res.headers.emplace_back("X-Answer", "42");
      res.body = "hello world";
    });
    server_.route("GET", "/missing", [this](const TestRequest&, TestResponse& res) {
      ++hits_;
      res.status = 404;
      res.reason = "Not Found";
      res.body = "no such thing";
    });
    // One handler serves GET and HEAD; for HEAD the server leaves the body out but still announces
    // Content-Length 300000.
    const auto big = [](const TestRequest&, TestResponse& res) { res.body = std::string(300'000, 'x'); };
    server_.route("GET", "/big", big);
    server_.route("HEAD", "/big", big);
    server_.route("GET", "/no-reason", [](const TestRequest&, TestResponse& res) {
      res.status = 404;
      // With an empty reason the status line is just "HTTP/1.1 404", and the client must fill in
      // the phrase itself.
      res.reason.clear();
    });
    // Announces 1000 bytes, sends 10, then drops the connection.
    server_.route("GET", "/cut", [](const TestRequest&, TestResponse& res) {
      res.body = "0123456789";
      res.announced_length = 1000;
    });
    server_.route("GET", "/drop", [](const TestRequest&, TestResponse& res) { res.drop = true; });
    server_.route("GET", "/stall", [this](const TestRequest&, TestResponse& res) {
      // Blocks until the gate opens, which happens only when the server stops, so the client has
      // to give up on its own stall timeout.
      stalled_.wait();
      res.body = "late";
    });
    const auto redirect = [](std::string to) {
      return [to](const TestRequest&, TestResponse& res) {
        res.status = 302;
        res.reason = "Found";
        res.headers.emplace_back("Location", to);
      };
    };
    server_.route("GET", "/to-ftp", redirect("ftp://127.0.0.1/x"));
    server_.route("GET", "/to-hello", redirect("/hello"));
    // Redirects to itself on every request, so only a redirect limit in the client ends it.
    server_.route("GET", "/loop", redirect("/loop"));
    // A 200 that then sends its body a byte at a time, slower than the low-speed limit.
    server_.route("GET", "/crawl", [](const TestRequest&, TestResponse& res) {
      // 100 bytes at one a second would take 100 s; Content-Length announces all 100 bytes up
      // front.
      res.trickle(std::string(100, 'x'), 1000ms);
    });
    // Says it holds 2 GB and sends the first bytes.
    server_.route("GET", "/huge", [](const TestRequest&, TestResponse& res) {
      res.body = std::string(1000, 'x');
      // 2ull << 30 is 2 147 483 648 bytes announced; only 1000 are sent before the connection
      // closes.
      res.announced_length = 2ull << 30;
    });
    // Without this the stop would wait on a handler stuck at the gate.
    server_.open_on_stop(stalled_);
    server_.start();
  }

  std::string url(const std::string& path) const { return server_.base() + path; }

  // Declared before server_, so the gate is destroyed after the server, as open_on_stop requires.
  Gate stalled_;
  LocalHttpServer server_;
  std::atomic<int> hits_{0};
  std::string last_agent_;
  std::string last_accept_;
};

TEST_F(HttpTest, GetReturnsStatusReasonHeadersAndBody) {
  const HttpResponse r = http_get(url("/hello"), {{"Accept", "text/plain"}}, "Talvoric/1.0");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.head.status, 200);
  EXPECT_EQ(r.head.reason, "OK");
  EXPECT_EQ(r.body, "hello world");
  // Asked for in lower case while the server sent "X-Answer", so header lookup ignores case.
  EXPECT_EQ(r.head.header("x-answer"), "42");
  // 11 is the length of "hello world".
  EXPECT_EQ(r.head.content_length, 11u);
  EXPECT_EQ(last_agent_, "Talvoric/1.0");
  EXPECT_EQ(last_accept_, "text/plain");
}

// ok describes the transport only: a 404 with a body is a complete answer.
TEST_F(HttpTest, ErrorStatusIsAnAnswerNotATransportFailure) {
  const HttpResponse r = http_get(url("/missing"));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.head.status, 404);
  EXPECT_EQ(r.head.reason, "Not Found");
  EXPECT_EQ(r.body, "no such thing");
}

TEST_F(HttpTest, MissingReasonPhraseTakesTheStandardOne) {
  const HttpResponse r = http_get(url("/no-reason"));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.head.status, 404);
  EXPECT_EQ(r.head.reason, "Not Found");
}

TEST_F(HttpTest, HeadGivesLengthWithoutBody) {
  const HttpResponse r = http_head(url("/big"));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.head.status, 200);
  EXPECT_EQ(r.head.content_length, 300'000u);
  EXPECT_TRUE(r.body.empty());
}

// Each request must be refused before any byte is sent, with an error text that does not repeat
// the header value, so a token such as "abc" never ends up in an error message.
TEST_F(HttpTest, RefusedRequestsNeverReachTheServer) {
  struct Case {
    const char* name;
    std::string url;
    std::vector<HttpHeader> headers;
    std::string agent;
  };
  const Case cases[] = {
      {"ftp scheme", "ftp://127.0.0.1/hello", {}, ""},
      {"file scheme", "file:///etc/passwd", {}, ""},
      {"no scheme", "127.0.0.1/hello", {}, ""},
      {"line break in a header value", url("/hello"), {{"Authorization", "Bearer abc\r\nX-Evil: 1"}}, ""},
      {"bare newline in a header value", url("/hello"), {{"Authorization", "Bearer abc\nd"}}, ""},
      {"header name with a blank", url("/hello"), {{"Bad Name", "v"}}, ""},
      {"line break in the user agent", url("/hello"), {}, "Talvoric\r\nX: y"},
  };
  for (const auto& c : cases) {
    const HttpResponse r = http_get(c.url, c.headers, c.agent);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_FALSE(r.error.empty()) << c.name;
    EXPECT_EQ(r.error.find("abc"), std::string::npos) << c.name << ": header value echoed in " << r.error;
  }
  EXPECT_EQ(hits_, 0);
}

// A relative Location is followed, but a redirect to another scheme ends the request as a failure.
TEST_F(HttpTest, RedirectsAreFollowedOnlyToHttp) {
  const HttpResponse ok = http_get(url("/to-hello"));
  ASSERT_TRUE(ok.ok) << ok.error;
  EXPECT_EQ(ok.body, "hello world");

  const HttpResponse refused = http_get(url("/to-ftp"));
  EXPECT_FALSE(refused.ok);
}

// With a stream, the body goes to on_chunk and r.body stays empty. on_head must run before any
// chunk, and progress must never go backwards and must end at the announced 300 000.
TEST_F(HttpTest, StreamDeliversHeadThenEveryChunkAndProgress) {
  HttpRequest request;
  request.url = url("/big");
  std::optional<std::uint64_t> announced;
  std::string received;
  std::uint64_t last_progress = 0;
  HttpStream stream;
  stream.on_head = [&](const HttpResponseHead& head) {
    EXPECT_TRUE(received.empty());
    announced = head.content_length;
    return true;
  };
  stream.on_chunk = [&](std::string_view chunk) {
    received.append(chunk);
    return true;
  };
  stream.on_progress = [&](std::uint64_t done, std::optional<std::uint64_t> total) {
    EXPECT_GE(done, last_progress);
    EXPECT_EQ(total, 300'000u);
    last_progress = done;
    return true;
  };
  const HttpResponse r = http_send(request, stream);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(announced, 300'000u);
  EXPECT_EQ(received, std::string(300'000, 'x'));
  EXPECT_EQ(last_progress, 300'000u);
  EXPECT_TRUE(r.body.empty());
}

// A false return from any one callback ends the transfer with the error "Aborted" and delivers at
// most one chunk.
TEST_F(HttpTest, CallbacksCanAbortTheTransfer) {
  struct Case {
    const char* name;
    bool head_ok;
    bool chunk_ok;
    bool progress_ok;
  };
  const Case cases[] = {
      {"head refused", false, true, true},
      {"chunk refused", true, false, true},
      {"progress refused", true, true, false},
  };
  for (const auto& c : cases) {
    HttpRequest request;
    request.url = url("/big");
    int chunks = 0;
    HttpStream stream;
    stream.on_head = [&](const HttpResponseHead&) { return c.head_ok; };
    stream.on_chunk = [&](std::string_view) {
      ++chunks;
      return c.chunk_ok;
    };
    stream.on_progress = [&](std::uint64_t, std::optional<std::uint64_t>) { return c.progress_ok; };
    const HttpResponse r = http_send(request, stream);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_EQ(r.error, "Aborted") << c.name;
    EXPECT_LE(chunks, 1) << c.name;
  }
}

// The first chunk's callback sleeps 700 ms, well past the 200 ms stall limit; the transfer must
// still finish, so time spent in the consumer must not count as a stalled server.
TEST_F(HttpTest, SlowConsumerIsNotMistakenForAStalledServer) {
  HttpRequest request;
  request.url = url("/big");
  request.stall_timeout = 200ms;
  std::size_t received = 0;
  bool blocked = false;
  HttpStream stream;
  stream.on_chunk = [&](std::string_view chunk) {
    if (!blocked) {
      blocked = true;  // back-pressure: hold the transfer well past the stall limit once
      std::this_thread::sleep_for(700ms);
    }
    received += chunk.size();
    return true;
  };
  const HttpResponse r = http_send(request, stream);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(received, 300'000u);
}

TEST_F(HttpTest, TransportFailuresEndTheRequestWithAText) {
  int closed_port = 0;
  {
    LocalHttpServer gone;
    gone.start();
    closed_port = gone.port();
  }
  struct Case {
    const char* name;
    std::string url;
    std::uint64_t max_body;
    bool streamed;
    HttpFailure failure;  // what a caller may want to say apart from other failures
  };
  // 64 << 20 is 67 108 864 bytes, far below the 2 GB announced by /huge, so the limit can be
  // judged from the head before the body arrives.
  const Case cases[] = {
      {"connection closed mid-body", url("/cut"), 0, false, HttpFailure::other},
      {"connection closed before any answer", url("/drop"), 0, false, HttpFailure::other},
      {"server answers nothing", url("/stall"), 0, false, HttpFailure::timed_out},
      {"nobody listening", "http://127.0.0.1:" + std::to_string(closed_port) + "/hello", 0, false, HttpFailure::other},
      {"body over the limit", url("/big"), 1000, false, HttpFailure::too_large},
      {"streamed body over the limit", url("/big"), 1000, true, HttpFailure::too_large},
      {"an announced 2 GB over the limit", url("/huge"), 64 << 20, false, HttpFailure::too_large},
      {"a byte a second", url("/crawl"), 0, false, HttpFailure::too_slow},
      {"a streamed byte a second", url("/crawl"), 0, true, HttpFailure::too_slow},
      {"redirects in a loop", url("/loop"), 0, false, HttpFailure::too_many_redirects},
  };
  for (const auto& c : cases) {
    HttpRequest request;
    request.url = c.url;
    // A byte a second never stalls for 1.5 s; it crawls for the 3 s of the low-speed time.
    request.stall_timeout = 1500ms;
    request.connect_timeout = 2000ms;
    // 100 bytes at one a second cannot finish within 3 s, so the crawl ends as too_slow rather
    // than timed_out.
    request.low_speed_time = 3s;
    request.max_body_bytes = c.max_body;
    std::uint64_t streamed = 0;
    HttpStream stream;
    stream.on_chunk = [&](std::string_view chunk) {
      streamed += chunk.size();
      return true;
    };
    const HttpResponse r = c.streamed ? http_send(request, stream) : http_send(request);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_FALSE(r.error.empty()) << c.name;
    EXPECT_EQ(r.failure, c.failure) << c.name << ": " << r.error;
    // Whether the body was streamed or buffered, no more than max_body bytes may reach the caller;
    // for /big that is 1000 of 300 000.
    if (c.max_body) EXPECT_LE(streamed + r.body.size(), c.max_body) << c.name << ": no more than the limit is taken";
  }
  // After all these failures the client still works against the same server.
  EXPECT_TRUE(http_get(url("/hello")).ok);
}

// 8 threads of 5 requests each, so 40 good answers are expected.
TEST_F(HttpTest, RequestsRunFromManyThreadsAtOnce) {
  std::vector<std::thread> threads;
  std::atomic<int> good{0};
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&] {
      for (int j = 0; j < 5; ++j) {
        const HttpResponse r = http_get(url("/hello"));
        if (r.ok && r.body == "hello world") ++good;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(good, 40);
}

// Codes with no standard phrase, such as 599 and 0, read "<unknown status code>".
TEST(HttpText, StatusTextsAndEncoding) {
  const std::pair<int, const char*> statuses[] = {
      {200, "200 OK"}, {401, "401 Unauthorized"}, {404, "404 Not Found"}, {429, "429 Too Many Requests"},
      {500, "500 Internal Server Error"}, {599, "599 <unknown status code>"}, {0, "0 <unknown status code>"},
  };
  for (const auto& [code, text] : statuses) { EXPECT_EQ(status_text(code), text); }

  // Letters, digits and "-._~" pass through; every other byte, each byte of a multi-byte sequence
  // included, becomes '%' and two upper-case hex digits.
  const std::pair<const char*, const char*> encodings[] = {
      {"abcXYZ019", "abcXYZ019"}, {"a-b.c_d~e", "a-b.c_d~e"}, {"a/b?c", "a%2Fb%3Fc"},
      {"a b&c=d#e%", "a%20b%26c%3Dd%23e%25"}, {"\xc3\xa9", "%C3%A9"}, {"", ""},
  };
  for (const auto& [in, out] : encodings) { EXPECT_EQ(percent_encode(in), out) << in; }
}

}  // namespace
