// HTTP(S) client over libcurl: GET and HEAD with headers and a user agent, whole or streamed bodies,
// status with its reason phrase, connect, stalled-transfer and crawling-answer time-outs. Only http
// and https URLs are accepted. Every call owns its own connection, so calls may run on any number of threads at once.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class HttpMethod { Get, Head };

struct HttpHeader {
  std::string name;
  std::string value;
};

// Time-outs a request starts with. Process-wide, so tests can shorten them for every service at once.
struct HttpTimeouts {
  std::chrono::milliseconds connect{30'000};
  std::chrono::milliseconds stall{60'000};
  // An answer that comes slower than this for low_speed_time is given up: no real service sends
  // under 1 KB a second for half a minute (Lichess streams its game export at some tens of KB a
  // second), while a server that trickles a byte a second would otherwise hold the request for as
  // long as it likes.
  std::uint32_t low_speed_bytes_per_second = 1024;
  std::chrono::seconds low_speed_time{30};
};
HttpTimeouts default_http_timeouts();
void set_default_http_timeouts(HttpTimeouts timeouts);

struct HttpRequest {
  HttpMethod method = HttpMethod::Get;
  std::string url;
  std::vector<HttpHeader> headers;  // a value with a line break fails the request before anything is sent
  std::string user_agent;           // empty: no User-Agent header
  bool follow_redirects = true;
  std::chrono::milliseconds connect_timeout = default_http_timeouts().connect;  // zero: the library's default
  // The transfer is abandoned when no byte arrives for this long (time spent in the caller's chunk
  // callback does not count, so a slow consumer is not mistaken for a stalled server). Zero: never.
  std::chrono::milliseconds stall_timeout = default_http_timeouts().stall;
  // The transfer is abandoned when it runs slower than low_speed_bytes_per_second for low_speed_time
  // (the wait for the answer's first byte included). Either zero: never.
  std::uint32_t low_speed_bytes_per_second = default_http_timeouts().low_speed_bytes_per_second;
  std::chrono::seconds low_speed_time = default_http_timeouts().low_speed_time;
  // Bodies kept in memory: larger ones fail, at once when the answer announces its length, also for
  // a streamed body; zero: no limit.
  std::uint64_t max_body_bytes = 0;
};

// Status line and headers of an answer, handed over before the first body byte.
struct HttpResponseHead {
  int status = 0;
  std::string reason;  // the server's phrase, or the standard one when the server sent none
  std::vector<HttpHeader> headers;
  std::optional<std::uint64_t> content_length;

  // First header of that name (case-insensitive), if any.
  std::optional<std::string> header(std::string_view name) const;
};

// Why a request gave no complete answer, where the caller may want to say it in its own words.
enum class HttpFailure : std::uint8_t {
  other,               // no connection, a broken transfer, a refusal, a callback's abort
  timed_out,           // no answer within the connect or stall time-out: the service is not answering
  too_slow,            // the answer had begun but came slower than the low-speed limit
  too_large,           // the body is larger than max_body_bytes
  too_many_redirects,  // the redirects went on past the limit (a loop)
};

struct HttpResponse {
  bool ok = false;      // false: no complete answer (see error); head holds what had arrived
  std::string error;    // transport or refusal text when !ok
  HttpFailure failure = HttpFailure::other;  // when !ok
  HttpResponseHead head;
  std::string body;     // empty when the body was streamed to a callback
};

// Streaming callbacks. Each may block (back-pressure: the transfer waits) or return false to abort,
// which ends the request with ok = false and error "Aborted".
struct HttpStream {
  std::function<bool(const HttpResponseHead&)> on_head;           // once, before the body
  std::function<bool(std::string_view chunk)> on_chunk;           // body bytes as they arrive
  std::function<bool(std::uint64_t received, std::optional<std::uint64_t> total)> on_progress;
};

// Sends the request and keeps the whole body in memory.
HttpResponse http_send(const HttpRequest& request);

// Sends the request and hands the body to stream.on_chunk instead of keeping it.
HttpResponse http_send(const HttpRequest& request, const HttpStream& stream);

HttpResponse http_get(std::string url, std::vector<HttpHeader> headers = {}, std::string user_agent = {});
// A 2xx answer.
inline bool is_success_status(int status) { return status >= 200 && status <= 299; }

HttpResponse http_head(std::string url, std::vector<HttpHeader> headers = {}, std::string user_agent = {});

// "Not Found" for 404; empty for a code without a standard phrase.
std::string_view standard_reason_phrase(int status);

// "404 Not Found"; "599 <unknown status code>" for a code without a standard phrase.
std::string status_text(int status);

// Percent-encodes everything but unreserved characters (letters, digits, - . _ ~), so the text stays one
// path segment or one query value.
std::string percent_encode(std::string_view text);

// True for a header value that may be sent as is: no CR, LF or NUL.
bool is_valid_header_value(std::string_view value);
