#pragma once
// Runs Debian's stockfish as a peer: writes UCI commands to it and collects everything it prints.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace test_peer {

inline constexpr const char* stockfish_path = "/usr/games/stockfish";

inline bool have_stockfish() { return std::filesystem::exists(stockfish_path); }

// Sends `input` (ending with "quit") and returns the output; none when the engine cannot run.
inline std::optional<std::string> run_stockfish(const std::string& input) {
  int to_child[2], from_child[2];
  if (pipe(to_child) != 0) return std::nullopt;
  if (pipe(from_child) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
  posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
  posix_spawn_file_actions_addclose(&actions, to_child[1]);
  posix_spawn_file_actions_addclose(&actions, from_child[0]);
  char* argv[] = {const_cast<char*>(stockfish_path), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, stockfish_path, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(to_child[0]);
  close(from_child[1]);
  if (rc != 0) {
    close(to_child[1]);
    close(from_child[0]);
    return std::nullopt;
  }
  // The commands are short: they fit in the pipe buffer, so writing before reading cannot block.
  const char* p = input.data();
  std::size_t left = input.size();
  while (left > 0) {
    const ssize_t n = write(to_child[1], p, left);
    if (n <= 0) break;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  close(to_child[1]);
  std::string out;
  char buf[4096];
  for (;;) {
    const ssize_t n = read(from_child[0], buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  close(from_child[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return out;
}

struct Divide {
  std::map<std::string, unsigned long long> per_move;  // UCI move -> leaf count below it
  unsigned long long nodes = 0;
};

// stockfish's "go perft" for each (FEN, depth), all in one run of the engine: the count under each root
// move and the total. None when the engine did not answer every position.
inline std::optional<std::vector<Divide>> stockfish_divide(const std::vector<std::pair<std::string, int>>& jobs) {
  std::string input;
  for (const auto& [fen, depth] : jobs) input += "position fen " + fen + "\ngo perft " + std::to_string(depth) + "\n";
  const auto out = run_stockfish(input + "quit\n");
  if (!out) return std::nullopt;
  std::vector<Divide> all;
  Divide d;
  std::istringstream lines(*out);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("Nodes searched: ", 0) == 0) {
      d.nodes = std::stoull(line.substr(16));
      all.push_back(std::move(d));
      d = Divide{};
    } else if (const auto colon = line.find(": "); colon >= 4 && colon <= 5 && line.find(' ') == colon + 1) {
      d.per_move[line.substr(0, colon)] = std::stoull(line.substr(colon + 2));
    }
  }
  if (all.size() != jobs.size()) return std::nullopt;
  return all;
}

}  // namespace test_peer
