// pgn <file> [threads] [--runs N] [--no-peer]: reads a PGN collection as the database read does (every
// game, legal replay), then runs `pgn-extract -s` (when installed) on the same file, the two alternating
// N times (default 5): one run of either swings by a third on a shared machine. Prints the speed, the
// median CPU time of both and our peak memory per byte of PGN, with the ratio of the medians. --no-peer
// leaves the peer out, for timing the process from outside (/usr/bin/time counts a child's time with ours).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <optional>
#include <string>

#include "command.h"
#include "median.h"
#include "services/pgn/pgn.h"

namespace {

double cpu_seconds(const rusage& u) {
  const auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return s(u.ru_utime) + s(u.ru_stime);
}

// Resident memory now, from /proc (the peak only ever grows).
double resident_mb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

struct PeerRun {
  double cpu_s = 0;
};

// The peer's CPU time on the file, its output thrown away; none when it cannot run.
std::optional<PeerRun> run_pgn_extract(const std::string& file) {
  const char* const peer = "/usr/games/pgn-extract";
  if (access(peer, X_OK) != 0) return std::nullopt;
  // Spawned, not forked: no copy of our memory is made for it.
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  std::string s = "-s", o = "-o", null = "/dev/null", path = file;
  char* argv[] = {const_cast<char*>(peer), s.data(), o.data(), null.data(), path.data(), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, peer, &quiet, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (spawned != 0) return std::nullopt;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) == 127) return std::nullopt;
  return PeerRun{cpu_seconds(usage)};
}

int pgn_command(const std::vector<std::string>& args) {
  if (args.empty()) {
    std::fprintf(stderr, "usage: talvoric-bench pgn <file> [threads] [--runs N] [--no-peer]\n");
    return 2;
  }
  const std::string& file = args[0];
  std::error_code error;
  const auto bytes = std::filesystem::file_size(file, error);
  if (error || bytes == 0) {
    std::fprintf(stderr, "cannot read %s\n", file.c_str());
    return 1;
  }
  bool peer = true;
  unsigned threads = 0;
  int runs = 5;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--no-peer") peer = false;
    else if (args[i] == "--runs" && i + 1 < args.size()) runs = std::max(1, std::stoi(args[++i]));
    else threads = static_cast<unsigned>(std::stoul(args[i]));
  }
  const double mb = static_cast<double>(bytes) / 1e6;
  const double start_mb = resident_mb();

  std::vector<double> ours_cpu, ours_wall, peer_cpu;
  double peak_mb = 0;
  std::size_t game_count = 0, plies = 0;
  for (int run = 0; run < runs; ++run) {
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    const std::vector<PgnGame> games = load_pgn_file(file, pgn_no_game_limit, pgn_no_game_limit, threads).games;
    ours_wall.push_back(std::chrono::duration<double>(clock::now() - start).count());
    getrusage(RUSAGE_SELF, &after);
    ours_cpu.push_back(cpu_seconds(after) - cpu_seconds(before));
    // The first run's peak: later runs reuse the memory the first one freed.
    if (run == 0) {
      peak_mb = static_cast<double>(after.ru_maxrss) / 1e3;
      game_count = games.size();
      for (const auto& g : games) plies += g.moves.size();
    }
    if (!peer) continue;
    if (const auto peer_run = run_pgn_extract(file)) peer_cpu.push_back(peer_run->cpu_s);
  }

  const double wall_s = median(ours_wall), cpu_s = median(ours_cpu);
  std::printf("load_pgn_file: %.1f MB in %.3f s, %.1f MB/s, %.0f games/s, %.0f plies/s (median of %d)\n", mb, wall_s,
              mb / wall_s, static_cast<double>(game_count) / wall_s, static_cast<double>(plies) / wall_s, runs);
  std::printf("games %zu plies %zu\n", game_count, plies);
  std::printf("ours: cpu %.3f s, peak %.1f MB = %.2f bytes per PGN byte (%.2f over the %.1f MB at start)\n", cpu_s,
              peak_mb, peak_mb / mb, (peak_mb - start_mb) / mb, start_mb);
  if (!peer) return 0;
  if (peer_cpu.empty()) {
    std::printf("pgn-extract not run (not installed at /usr/games/pgn-extract)\n");
    return 0;
  }
  const double peer_s = median(peer_cpu);
  std::printf("pgn-extract -s: cpu %.3f s\n", peer_s);
  std::printf("cpu ratio pgn-extract / ours: %.2fx\n", peer_s / cpu_s);
  return 0;
}

}  // namespace
TALVORIC_BENCH_COMMAND("pgn", "pgn <file> [threads] [--runs N] [--no-peer]", pgn_command);
