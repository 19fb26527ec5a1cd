/*
 * Fetches the update manifest over HTTP with a size cap and a time cap, then parses it with
 * nlohmann::json while a parser callback records the first repeated member name. Record then reads
 * the members, from either an object keyed by name or an array in fixed member order.
 * check_for_update ties the steps together: a request that got no status line is a request error,
 * anything else goes to the parser, and both failures are printed. Versions are compared by
 * splitting the dotted strings into saturating numbers and comparing the padded vectors.
 */
#include "services/downloads/update_check.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "services/net/endpoints.h"
#include "services/net/http.h"

using json = nlohmann::json;

namespace {

using Clock = std::chrono::steady_clock;

// Notes the first member name repeated inside one object, at any depth.
struct DuplicateMembers {
  // A set is pushed at every object or array start and popped at every end, so back() belongs to
  // the innermost container; keys arrive only inside objects, and the empty array entries keep the
  // nesting aligned.
  std::vector<std::set<std::string>> open;  // one per open object or array (arrays stay empty)
  std::optional<std::string> repeated;

  // Returns true so the parser keeps every value. Only the first repeat is stored: for
  // {"a":1,"b":{"a":2},"a":3} the inner "a" goes into the nested set, and only the final "a" is
  // reported.
  bool operator()(int, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
      case json::parse_event_t::array_start: open.emplace_back(); break;
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end:
        if (!open.empty()) open.pop_back();
        break;
      case json::parse_event_t::key:
        if (!open.empty() && !open.back().insert(parsed.get<std::string>()).second && !repeated)
          repeated = parsed.get<std::string>();
        break;
      case json::parse_event_t::value: break;
    }
    return true;
  }
};

// The members of one record by name (object form) or by position (array form).
class Record {
 public:
  Record(const json& value, std::string name) : value_(value), name_(std::move(name)) {}

  // Checks the shape; `count` members in the array form.
  bool shaped(std::size_t count, std::string& error) const {
    if (value_.is_object()) return true;
    if (value_.is_array()) {
      // The exact count lets member() index positions 0 to count-1 without a range check, so
      // shaped() must be called before member().
      if (value_.size() == count) return true;
      error = fmt::format("{} has {} values, expected {}", name_, value_.size(), count);
      return false;
    }
    error = fmt::format("{} is not an object", name_);
    return false;
  }

  const json* member(std::size_t index, const char* member_name, std::string& error) const {
    if (value_.is_array()) return &value_[index];
    const auto it = value_.find(member_name);
    if (it == value_.end()) {
      error = fmt::format("missing member \"{}\" in {}", member_name, name_);
      return nullptr;
    }
    return &*it;
  }

  bool text(std::size_t index, const char* member_name, std::string& out, std::string& error) const {
    const json* v = member(index, member_name, error);
    if (!v) return false;
    if (!v->is_string()) {
      error = fmt::format("member \"{}\" of {} is not a string", member_name, name_);
      return false;
    }
    out = v->get<std::string>();
    return true;
  }

 private:
  const json& value_;
  std::string name_;
};

bool read_downloads(const json& value, Downloads& d, std::string& error) {
  const Record r(value, "\"downloads\"");
  // In array form the order is windows_x64, windows_x86, linux, mac; the && chain stops at the
  // first member that fails and keeps its error.
  if (!r.shaped(4, error)) return false;
  return r.text(0, "windows_x64", d.windows_x64, error) && r.text(1, "windows_x86", d.windows_x86, error) &&
         r.text(2, "linux", d.linux, error) && r.text(3, "mac", d.mac, error);
}

// Saturates: every number from the cap on reads as the cap, so a longer number is never smaller.
std::uint64_t leading_number(std::string_view part) {
  constexpr std::uint64_t cap = UINT64_MAX / 10;
  std::uint64_t n = 0;
  for (const char c : part) {
    // Reading stops at the first non-digit, so "3rc1" reads as 3 and "rc1" as 0.
    if (c < '0' || c > '9') break;
    if (n >= cap) return cap;  // times ten would wrap
    n = std::min<std::uint64_t>(n * 10 + static_cast<std::uint64_t>(c - '0'), cap);
  }
  return n;
}

// Each dot-separated piece becomes one number: "4.10.0" gives {4, 10, 0}, "4." gives {4, 0} and ""
// gives {0}, so the result is never empty.
std::vector<std::uint64_t> version_parts(std::string_view version) {
  std::vector<std::uint64_t> parts;
  for (;;) {
    const auto dot = version.find('.');
    parts.push_back(leading_number(version.substr(0, dot)));
    if (dot == std::string_view::npos) return parts;
    version.remove_prefix(dot + 1);
  }
}

struct Fetched {
  bool answered = false;  // a status line arrived
  std::optional<std::string> body;
  std::string error;
};

// Connect and stall timeouts are clipped to the overall limit, and the chunk callback checks the
// deadline itself, because a steady trickle of small chunks can go past the limit without ever
// stalling.
Fetched fetch_manifest(const std::string& url, std::chrono::milliseconds time_limit) {
  const HttpTimeouts defaults = default_http_timeouts();
  HttpRequest request;
  request.url = url;
  request.connect_timeout = std::min(defaults.connect, time_limit);
  request.stall_timeout = std::min(defaults.stall, time_limit);
  const auto deadline = Clock::now() + time_limit;

  std::string body;
  std::string refusal;
  HttpStream stream;
  stream.on_chunk = [&](std::string_view chunk) {
    // The size test runs before appending, so the body never exceeds update_manifest_limit;
    // returning false ends the transfer, and refusal keeps the reason.
    if (body.size() + chunk.size() > update_manifest_limit) {
      refusal = fmt::format("the answer is larger than {} bytes", update_manifest_limit);
      return false;
    }
    if (Clock::now() > deadline) {
      refusal = fmt::format("no complete answer within {} ms", time_limit.count());
      return false;
    }
    body.append(chunk);
    return true;
  };
  const HttpResponse answer = http_send(request, stream);
  Fetched f;
  // A status line counts as an answer even when the transfer then fails, so check_for_update
  // reports that case as a parsing error, not a request error.
  f.answered = answer.head.status != 0;
  if (answer.ok) f.body = std::move(body);
  else f.error = refusal.empty() ? answer.error : refusal;
  return f;
}

std::int64_t unix_seconds_now() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

ManifestReading parse_version_info(std::string_view text) {
  DuplicateMembers watch;
  json root;
  try {
    root = json::parse(text.begin(), text.end(), std::ref(watch));
  } catch (const json::exception& e) {
    return {std::nullopt, e.what()};
  }
  if (watch.repeated) return {std::nullopt, fmt::format("duplicate member \"{}\"", *watch.repeated)};

  ManifestReading reading;
  VersionInfo info;
  const Record r(root, "the manifest");
  // The array form of the manifest is [latest_version, force_update, downloads]. Each step stops
  // at the first error, which leaves reading.info empty.
  if (!r.shaped(3, reading.error) || !r.text(0, "latest_version", info.latest_version, reading.error)) return reading;
  const json* force = r.member(1, "force_update", reading.error);
  if (!force) return reading;
  if (!force->is_boolean()) {
    reading.error = "member \"force_update\" of the manifest is not a boolean";
    return reading;
  }
  info.force_update = force->get<bool>();
  const json* downloads = r.member(2, "downloads", reading.error);
  if (!downloads || !read_downloads(*downloads, info.downloads, reading.error)) return reading;
  reading.info = std::move(info);
  return reading;
}

bool is_newer_version(std::string_view candidate, std::string_view current) {
  std::vector<std::uint64_t> a = version_parts(candidate);
  std::vector<std::uint64_t> b = version_parts(current);
  // Padding with zeros makes 4.5 equal to 4.5.0; the vectors' lexicographic > then decides, so
  // {4,10,0} beats {4,5,0} at the second part.
  const std::size_t n = std::max(a.size(), b.size());
  a.resize(n, 0);
  b.resize(n, 0);
  return a > b;
}

std::string update_check_url(std::string_view base, std::int64_t unix_seconds) {
  return fmt::format("{}{}?t={}", base, update_manifest_route, unix_seconds);
}

std::optional<VersionInfo> check_for_update(std::chrono::milliseconds time_limit) {
  const Fetched fetched = fetch_manifest(update_check_url(endpoints().maker_updates, unix_seconds_now()), time_limit);
  if (!fetched.answered) {
    std::printf("Request Error: %s\n", fetched.error.c_str());
    std::fflush(stdout);
    return std::nullopt;
  }
  // The status is not looked at: an error page fails as a manifest.
  ManifestReading reading = fetched.body ? parse_version_info(*fetched.body) : ManifestReading{std::nullopt, fetched.error};
  if (!reading.info) {
    std::printf("JSON Parsing Error: %s\n", reading.error.c_str());
    std::fflush(stdout);
  }
  return std::move(reading.info);
}
