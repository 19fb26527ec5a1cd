#pragma once
// The update check: one GET of the maker's version.json (with the time as a "t" query against
// caches, no header of our own), read strictly into a VersionInfo, and the dotted-version test that
// decides whether it announces a newer program.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "services/downloads/version_info.h"

inline constexpr std::string_view update_manifest_route = "/version.json";
inline constexpr std::string_view program_version = TALVORIC_VERSION;
// A manifest is a few hundred bytes; anything this large is not one.
inline constexpr std::uint64_t update_manifest_limit = 1 << 20;
inline constexpr std::chrono::milliseconds update_check_time_limit{20'000};

struct ManifestReading {
  std::optional<VersionInfo> info;
  std::string error;  // why there is no manifest
};

// All members required ("downloads" with its four addresses), other members ignored, a member twice
// an error; each object may also be given as an array of its values in member order.
ManifestReading parse_version_info(std::string_view text);

// Compares the dotted parts as decimal numbers from the left, a missing part counting as 0 (so 4.10.0
// is newer than 4.5.0 and 4.5 equals 4.5.0). A part is read from its leading digits; none reads as 0.
bool is_newer_version(std::string_view candidate, std::string_view current);

// <base>/version.json?t=<unix seconds>
std::string update_check_url(std::string_view base, std::int64_t unix_seconds);

// Fetches the manifest from the current update endpoint, giving up after `time_limit`. A failure
// prints "Request Error: {}" (nothing usable arrived) or "JSON Parsing Error: {}" (an answer that is
// not a manifest, error pages included) on standard output and gives none.
std::optional<VersionInfo> check_for_update(std::chrono::milliseconds time_limit = update_check_time_limit);
