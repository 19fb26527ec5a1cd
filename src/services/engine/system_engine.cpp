/*
 * Finds a system-installed engine by searching a PATH-style list and then fixed places. The places
 * live in one process-wide value behind a mutex, so tests can swap it while lookups take a copy.
 * Outside Linux no file counts as executable, so nothing is ever found.
 */
#include "services/engine/system_engine.h"

#include <cstdlib>
#include <mutex>
#include <system_error>
#include <utility>

#if defined(__linux__)
#include <unistd.h>
#endif

namespace {

std::mutex& locations_mutex() {
  static std::mutex m;
  return m;
}

SystemEngineLocations& locations() {
  static SystemEngineLocations value;
  return value;
}

bool is_executable_file(const std::filesystem::path& path) {
#if defined(__linux__)
  std::error_code ec;
  // Follows links: Debian's alternatives and /usr/games entries may be symbolic links.
  return std::filesystem::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
#else
  (void)path;
  return false;
#endif
}

}  // namespace

std::optional<std::filesystem::path> find_on_path(std::string_view path_list, std::string_view program) {
  // A program name holding a slash is a path, not a name to search for. For
  // "/usr/bin::bin:/usr/games", the tries are /usr/bin/stockfish and then /usr/games/stockfish;
  // the empty and relative entries are skipped.
  if (program.empty() || program.find('/') != std::string_view::npos) return std::nullopt;
  while (true) {
    const auto colon = path_list.find(':');
    const std::string_view entry = path_list.substr(0, colon);
    if (!entry.empty() && entry.front() == '/') {
      std::filesystem::path candidate = std::filesystem::path(entry) / program;
      // lexically_normal tidies entries such as "/usr//bin/" without touching the file system.
      if (is_executable_file(candidate)) return candidate.lexically_normal();
    }
    if (colon == std::string_view::npos) return std::nullopt;
    path_list.remove_prefix(colon + 1);
  }
}

std::optional<std::filesystem::path> find_system_engine() {
#if defined(__linux__)
  // A copy taken under the lock, so a concurrent replacement cannot change the places mid-search.
  const SystemEngineLocations where = system_engine_locations();
  if (where.search_path) {
    const char* path_env = std::getenv("PATH");
    if (path_env)
      if (auto found = find_on_path(path_env, where.program)) return found;
  }
  for (const auto& place : where.fixed)
    if (is_executable_file(place)) return std::filesystem::path(place);
#endif
  return std::nullopt;
}

SystemEngineLocations system_engine_locations() {
  std::lock_guard lock(locations_mutex());
  return locations();
}

void set_system_engine_locations(SystemEngineLocations value) {
  std::lock_guard lock(locations_mutex());
  locations() = std::move(value);
}
