// HTTP(S) client over libcurl: GET and HEAD with headers and a user agent, whole or streamed bodies,
// status with its reason phrase, connect and stalled-transfer time-outs. Only http and https URLs are
// accepted. Every call owns its own connection, so calls may run on any number of threads at once.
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
  std::uint64_t max_body_bytes = 0;  // bodies kept in memory: larger ones fail; zero: no limit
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

struct HttpResponse {
  bool ok = false;      // false: no complete answer (see error); head holds what had arrived
  std::string error;    // transport or refusal text when !ok
  bool timed_out = false;  // !ok because the connect or stall time-out ran out: the service is not answering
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
