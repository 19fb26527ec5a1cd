// perft-stockfish <fen|startpos> <depth>: times Debian's stockfish on the same perft, for comparison with
// `perft`. The engine is started and made ready first, so only its perft is timed.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "command.h"

// The process environment, handed to the engine by posix_spawn.
extern char** environ;

namespace {

// An engine child process driven through two pipes: commands go to its standard input, lines come
// back from its output.
struct Engine {
  pid_t pid = 0;
  int in = -1, out = -1;
  std::string buffer;

  // Pipe `to` feeds the child's standard input and `from` carries its output; the child closes the
  // ends it does not use.
  bool start(const char* path) {
    int to[2], from[2];
    if (pipe(to) != 0 || pipe(from) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to[0], 0);
    posix_spawn_file_actions_adddup2(&actions, from[1], 1);
    posix_spawn_file_actions_addclose(&actions, to[1]);
    posix_spawn_file_actions_addclose(&actions, from[0]);
    char* argv[] = {const_cast<char*>(path), nullptr};
    const int rc = posix_spawn(&pid, path, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes the child's ends, so a read sees end of file once the engine exits instead
    // of waiting on its own open write end.
    close(to[0]);
    close(from[1]);
    in = to[1];
    out = from[0];
    return rc == 0;
  }
  // Writes in a loop because write may take only part of the text; an error or a zero write stops
  // it silently.
  void send(const std::string& text) const {
    std::size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = write(in, text.data() + done, text.size() - done);
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  }
  // Reads lines until one starts with `prefix`; returns it, or "" at end of output.
  std::string wait_for(const std::string& prefix) {
    // Lines past a match stay in buffer for the next call; a partial last line waits there until
    // its newline arrives.
    for (;;) {
      std::size_t nl;
      while ((nl = buffer.find('\n')) != std::string::npos) {
        std::string line = buffer.substr(0, nl);
        buffer.erase(0, nl + 1);
        if (line.rfind(prefix, 0) == 0) return line;
      }
      char chunk[4096];
      const ssize_t n = read(out, chunk, sizeof chunk);
      if (n <= 0) return "";
      buffer.append(chunk, static_cast<std::size_t>(n));
    }
  }
  // Asks the engine to quit, closes both pipes, then waits for it so no finished child is left
  // behind.
  void stop() {
    send("quit\n");
    close(in);
    close(out);
    int status = 0;
    waitpid(pid, &status, 0);
  }
};

int perft_stockfish(const std::vector<std::string>& args) {
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: talvoric-bench perft-stockfish <fen|startpos> <depth>\n");
    return 2;
  }
  std::string fen;
  for (std::size_t i = 0; i + 1 < args.size(); ++i) fen += (i ? " " : "") + args[i];
  const int depth = std::atoi(args.back().c_str());
  Engine engine;
  if (!engine.start("/usr/games/stockfish")) {
    std::fprintf(stderr, "cannot start /usr/games/stockfish\n");
    return 1;
  }
  // readyok comes only after the engine has handled the commands before isready, so startup stays
  // out of the timed part.
  engine.send("uci\nisready\n");
  if (engine.wait_for("readyok").empty()) {
    std::fprintf(stderr, "stockfish did not get ready\n");
    engine.stop();
    return 1;
  }
  const std::string position = fen == "startpos" ? "position startpos\n" : "position fen " + fen + "\n";
  const auto start = std::chrono::steady_clock::now();
  engine.send(position + "go perft " + std::to_string(depth) + "\n");
  const std::string line = engine.wait_for("Nodes searched: ");
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  engine.stop();
  if (line.empty()) {
    std::fprintf(stderr, "stockfish gave no perft\n");
    return 1;
  }
  // 16 is the length of "Nodes searched: ", so the number is parsed from just past the prefix.
  const unsigned long long nodes = std::strtoull(line.c_str() + 16, nullptr, 10);
  std::printf("engine stockfish\ndepth %d\ntime %.3f s\nnps %.0f\nnodes %llu\n", depth, seconds,
              seconds > 0 ? nodes / seconds : 0.0, nodes);
  return 0;
}

}  // namespace

TALVORIC_BENCH_COMMAND("perft-stockfish", "perft-stockfish <fen|startpos> <depth>", perft_stockfish);
