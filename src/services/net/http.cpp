/*
 * Sends one HTTP or HTTPS request through the lazily loaded libcurl functions and gathers the
 * answer into an HttpResponse. perform checks scheme and header text first, then points three
 * libcurl callbacks at one Transfer on its stack: on_header parses heads, on_body limits and
 * stores or streams the body, on_xfer watches for stalls. A callback ends the transfer by
 * recording its reason in the Transfer and returning libcurl's abort value, and perform then
 * reports that reason. Default time-outs live in one mutex-guarded record.
 */
#include "services/net/http.h"
#include "services/ascii_text.h"
#include "services/net/curl_library.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <memory>
#include <mutex>

namespace {

using Clock = std::chrono::steady_clock;

bool has_allowed_scheme(std::string_view url) {
  const auto colon = url.find("://");
  if (colon == std::string_view::npos) return false;
  const std::string scheme = ascii_lower(url.substr(0, colon));
  return scheme == "http" || scheme == "https";
}

bool is_ascii_alnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_token_char(unsigned char c) {
  return is_ascii_alnum(c) || std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

// Non-empty and only letters, digits and the listed symbols, so a name can hold no colon, space or
// line break that would split the header line.
bool is_valid_header_name(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return is_token_char(c); });
}

// Shared by all three callbacks through their user pointer; it lives on perform's stack and so
// outlives easy_perform.
struct Transfer {
  const HttpRequest* request = nullptr;
  const HttpStream* stream = nullptr;
  HttpResponse response;
  bool head_delivered = false;
  bool answer_began = false;  // a header line has arrived
  std::uint64_t received = 0;
  Clock::time_point last_activity = Clock::now();
  std::string failure;  // our own reason for stopping the transfer, if any
  HttpFailure failure_kind = HttpFailure::other;

  // Always returns false so a caller can write return stop(...); the callback then returns the
  // value that makes libcurl abort.
  bool stop(std::string why, HttpFailure kind = HttpFailure::other) {
    failure = std::move(why);
    failure_kind = kind;
    return false;
  }

  // Runs at most once: from the first body chunk, or from perform when the answer had no body.
  // False means the transfer must end, with failure already set.
  bool deliver_head() {
    if (head_delivered) return true;
    head_delivered = true;
    if (response.head.reason.empty()) response.head.reason = std::string(standard_reason_phrase(response.head.status));
    // An answer that announces more than it may hold is not read at all.
    const std::uint64_t limit = request->max_body_bytes;
    // HEAD is exempt because its Content-Length describes a body that never comes. With
    // max_body_bytes 1000 and Content-Length 5000 the transfer stops as too_large before any body
    // byte is read.
    if (limit != 0 && request->method != HttpMethod::Head && response.head.content_length > limit)
      return stop(fmt::format("Response body of {} bytes is larger than {} bytes", *response.head.content_length, limit),
                  HttpFailure::too_large);
    if (stream && stream->on_head && !stream->on_head(response.head)) return stop("Aborted");
    return true;
  }
};

// Header lines arrive one by one; a new status line (a redirect or a 1xx answer) starts a new head.
size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const size_t n = size * count;
  // Each call gets one raw line with its line ending; trimmed, the blank line that ends a head is
  // empty and matches neither branch below.
  const std::string_view line = trim_blank(std::string_view(data, n));
  t.last_activity = Clock::now();
  t.answer_began = true;
  // A status line replaces the whole head, so after a redirect or a 1xx only the final answer's
  // status and headers remain. "HTTP/1.1 404 Not Found" gives 404 and "Not Found"; "HTTP/2 200"
  // leaves the reason empty for deliver_head to fill.
  if (line.substr(0, 5) == "HTTP/") {
    HttpResponseHead fresh;
    const auto sp = line.find(' ');
    if (sp != std::string_view::npos) {
      std::string_view rest = line.substr(sp + 1);
      int code = 0;
      const auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), code);
      if (ec == std::errc()) fresh.status = code;
      fresh.reason = std::string(trim_blank(rest.substr(static_cast<size_t>(ptr - rest.data()))));
    }
    t.response.head = std::move(fresh);
    return n;
  }
  const auto colon = line.find(':');
  if (colon != std::string_view::npos && colon > 0) {
    HttpHeader h{std::string(line.substr(0, colon)), std::string(trim_blank(line.substr(colon + 1)))};
    // Kept only when the whole value is a decimal number: "5000" sets 5000, while "5000 bytes"
    // leaves content_length unset.
    if (ascii_lower(h.name) == "content-length") {
      std::uint64_t length = 0;
      const auto [ptr, ec] = std::from_chars(h.value.data(), h.value.data() + h.value.size(), length);
      if (ec == std::errc() && ptr == h.value.data() + h.value.size()) t.response.head.content_length = length;
    }
    t.response.head.headers.push_back(std::move(h));
  }
  return n;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const size_t n = size * count;
  t.last_activity = Clock::now();
  // Returning 0, fewer bytes than n, makes libcurl abort the transfer; the reason is already in
  // t.failure.
  if (!t.deliver_head()) return 0;
  t.received += n;
  const std::uint64_t limit = t.request->max_body_bytes;
  // Checked after counting: with a limit of 1000, two 600-byte chunks pass the first and stop at
  // the second, streamed or not.
  if (limit != 0 && t.received > limit) {
    t.stop(fmt::format("Response body larger than {} bytes", limit), HttpFailure::too_large);
    return 0;
  }
  if (t.stream && t.stream->on_chunk) {
    if (!t.stream->on_chunk(std::string_view(data, n))) {
      t.stop("Aborted");
      return 0;
    }
  } else {
    t.response.body.append(data, n);
  }
  if (t.stream && t.stream->on_progress && !t.stream->on_progress(t.received, t.response.head.content_length)) {
    t.stop("Aborted");
    return 0;
  }
  // A consumer that blocked for a while has not seen a stalled server.
  t.last_activity = Clock::now();
  return n;
}

// libcurl calls this regularly even while no data flows, which is what lets a silent server be
// noticed; a non-zero return aborts. Before the first byte, last_activity is the start of
// easy_perform, so the wait for the answer counts too.
int on_xfer(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto& t = *static_cast<Transfer*>(user);
  const auto stall = t.request->stall_timeout;
  if (stall.count() > 0 && Clock::now() - t.last_activity > stall) {
    t.stop(fmt::format("Operation timed out: no data received for {} ms", stall.count()), HttpFailure::timed_out);
    return 1;
  }
  return 0;
}

// Only made once the library is loaded.
struct CurlDeleter {
  void operator()(CURL* c) const { curl_library(nullptr)->easy_cleanup(c); }
};
struct SlistDeleter {
  void operator()(curl_slist* l) const { curl_library(nullptr)->slist_free_all(l); }
};

HttpResponse refuse(std::string error) {
  HttpResponse r;
  r.error = std::move(error);
  return r;
}

HttpResponse perform(const HttpRequest& request, const HttpStream* stream) {
  if (!has_allowed_scheme(request.url)) return refuse("Unsupported URL scheme: only http and https are allowed");
  if (!is_valid_header_value(request.user_agent)) return refuse("Invalid user agent value");
  for (const auto& h : request.headers) {
    // Never echo the value: it may be a secret.
    if (!is_valid_header_name(h.name)) return refuse("Invalid header name");
    if (!is_valid_header_value(h.value)) return refuse(fmt::format("Invalid value for header {}", h.name));
  }

  std::string load_error;
  const CurlLibrary* lib = curl_library(&load_error);
  // curl_library remembers a failed load, so every later request is refused with the same reason.
  if (!lib) return refuse("Could not load the HTTP library: " + load_error);
  std::unique_ptr<CURL, CurlDeleter> curl(lib->easy_init());
  if (!curl) return refuse("Could not create an HTTP client");
  CURL* c = curl.get();

  std::unique_ptr<curl_slist, SlistDeleter> list;
  for (const auto& h : request.headers) {
    // An empty value is written as "Name;", which libcurl sends as a header with an empty value.
    const std::string line = h.value.empty() ? h.name + ";" : h.name + ": " + h.value;
    curl_slist* next = lib->slist_append(list.get(), line.c_str());
    if (!next) return refuse("Out of memory");
    // slist_append returns the list head, usually the same pointer; releasing first keeps reset
    // from freeing the list that next still heads. On null, list still owns the old list and frees
    // it on return.
    list.release();
    list.reset(next);
  }

  Transfer t;
  t.request = &request;
  t.stream = stream;
  char errbuf[CURL_ERROR_SIZE] = {};

  lib->easy_setopt(c, CURLOPT_URL, request.url.c_str());
  // Restricting protocols for the first URL and for redirects keeps a redirect from leaving http
  // or https.
  lib->easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  lib->easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // Keeps libcurl's time-outs from relying on signals, since requests may run on any thread.
  lib->easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  lib->easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
  if (request.method == HttpMethod::Head) lib->easy_setopt(c, CURLOPT_NOBODY, 1L);
  if (!request.user_agent.empty()) lib->easy_setopt(c, CURLOPT_USERAGENT, request.user_agent.c_str());
  if (list) lib->easy_setopt(c, CURLOPT_HTTPHEADER, list.get());
  if (request.follow_redirects) {
    lib->easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    lib->easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
  }
  if (request.connect_timeout.count() > 0)
    lib->easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connect_timeout.count()));
  // Set only when both values are positive; libcurl then ends with a time-out when the rate stays
  // below the limit for that many seconds.
  if (request.low_speed_bytes_per_second > 0 && request.low_speed_time.count() > 0) {
    lib->easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(request.low_speed_bytes_per_second));
    lib->easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(request.low_speed_time.count()));
  }
  lib->easy_setopt(c, CURLOPT_HEADERFUNCTION, &on_header);
  lib->easy_setopt(c, CURLOPT_HEADERDATA, &t);
  lib->easy_setopt(c, CURLOPT_WRITEFUNCTION, &on_body);
  lib->easy_setopt(c, CURLOPT_WRITEDATA, &t);
  lib->easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &on_xfer);
  lib->easy_setopt(c, CURLOPT_XFERINFODATA, &t);
  // Progress callbacks are off by default, so on_xfer would never run without this.
  lib->easy_setopt(c, CURLOPT_NOPROGRESS, 0L);

  // Reset here so loading and setup time do not count toward the stall time-out.
  t.last_activity = Clock::now();
  const CURLcode rc = lib->easy_perform(c);
  if (rc != CURLE_OK) {
    t.response.ok = false;
    // A reason set by a callback explains the stop better than libcurl's generic abort code.
    if (!t.failure.empty()) {
      t.response.error = t.failure;
      t.response.failure = t.failure_kind;
      return std::move(t.response);
    }
    t.response.error = errbuf[0] != '\0' ? std::string(trim_blank(errbuf)) : std::string(lib->easy_strerror(rc));
    // The connect time-out and the low-speed limit both end here: before the answer began the
    // service did not answer, after it the answer crawled.
    if (rc == CURLE_OPERATION_TIMEDOUT) t.response.failure = t.answer_began ? HttpFailure::too_slow : HttpFailure::timed_out;
    else if (rc == CURLE_TOO_MANY_REDIRECTS) t.response.failure = HttpFailure::too_many_redirects;
    return std::move(t.response);
  }
  // The status normally comes from on_header; the library's code fills it only when no status line
  // was parsed.
  long code = 0;
  lib->easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
  if (t.response.head.status == 0) t.response.head.status = static_cast<int>(code);
  // For an answer without a body on_body never ran, so on_head and the Content-Length check happen
  // here.
  if (!t.deliver_head()) {
    t.response.ok = false;
    t.response.error = t.failure;
    t.response.failure = t.failure_kind;
    return std::move(t.response);
  }
  t.response.ok = true;
  return std::move(t.response);
}

std::mutex& timeouts_mutex() {
  static std::mutex m;
  return m;
}

HttpTimeouts& timeouts() {
  static HttpTimeouts value;
  return value;
}

}  // namespace

// Returns a copy under the lock. HttpRequest reads these values when it is constructed, so a
// change reaches only requests built afterwards.
HttpTimeouts default_http_timeouts() {
  std::lock_guard lock(timeouts_mutex());
  return timeouts();
}

void set_default_http_timeouts(HttpTimeouts value) {
  std::lock_guard lock(timeouts_mutex());
  timeouts() = value;
}

// Linear search on lowercased names, so "content-type" finds "Content-Type"; when a header
// repeats, the first wins.
std::optional<std::string> HttpResponseHead::header(std::string_view name) const {
  const std::string wanted = ascii_lower(name);
  for (const auto& h : headers)
    if (ascii_lower(h.name) == wanted) return h.value;
  return std::nullopt;
}

HttpResponse http_send(const HttpRequest& request) { return perform(request, nullptr); }

HttpResponse http_send(const HttpRequest& request, const HttpStream& stream) { return perform(request, &stream); }

// Every other field keeps its default: the current process-wide time-outs, redirects followed, no
// body limit.
HttpResponse http_get(std::string url, std::vector<HttpHeader> headers, std::string user_agent) {
  HttpRequest r;
  r.url = std::move(url);
  r.headers = std::move(headers);
  r.user_agent = std::move(user_agent);
  return http_send(r);
}

HttpResponse http_head(std::string url, std::vector<HttpHeader> headers, std::string user_agent) {
  HttpRequest r;
  r.method = HttpMethod::Head;
  r.url = std::move(url);
  r.headers = std::move(headers);
  r.user_agent = std::move(user_agent);
  return http_send(r);
}

// Codes not listed give an empty view, which deliver_head and status_text treat as having no
// phrase.
std::string_view standard_reason_phrase(int status) {
  switch (status) {
    case 100: return "Continue";
    case 101: return "Switching Protocols";
    case 102: return "Processing";
    case 103: return "Early Hints";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 203: return "Non-Authoritative Information";
    case 204: return "No Content";
    case 205: return "Reset Content";
    case 206: return "Partial Content";
    case 207: return "Multi-Status";
    case 208: return "Already Reported";
    case 226: return "IM Used";
    case 300: return "Multiple Choices";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 305: return "Use Proxy";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 402: return "Payment Required";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 407: return "Proxy Authentication Required";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 411: return "Length Required";
    case 412: return "Precondition Failed";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 415: return "Unsupported Media Type";
    case 416: return "Range Not Satisfiable";
    case 417: return "Expectation Failed";
    case 418: return "I'm a teapot";
    case 421: return "Misdirected Request";
    case 422: return "Unprocessable Entity";
    case 423: return "Locked";
    case 424: return "Failed Dependency";
    case 425: return "Too Early";
    case 426: return "Upgrade Required";
    case 428: return "Precondition Required";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 451: return "Unavailable For Legal Reasons";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    case 505: return "HTTP Version Not Supported";
    case 506: return "Variant Also Negotiates";
    case 507: return "Insufficient Storage";
    case 508: return "Loop Detected";
    case 510: return "Not Extended";
    case 511: return "Network Authentication Required";
    default: return {};
  }
}

std::string status_text(int status) {
  const std::string_view phrase = standard_reason_phrase(status);
  return fmt::format("{} {}", status, phrase.empty() ? std::string_view("<unknown status code>") : phrase);
}

// Each byte is escaped on its own, so UTF-8 text turns into several escapes: "a b/é" becomes
// "a%20b%2F%C3%A9". The reserve is only a lower bound.
std::string percent_encode(std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (is_ascii_alnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

bool is_valid_header_value(std::string_view value) {
  // The explicit length 3 puts the NUL into the searched set; a view built from the literal alone
  // would end before it.
  return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}
