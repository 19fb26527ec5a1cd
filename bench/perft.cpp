// perft <fen|startpos> <depth>: counts the legal move tree of a position and prints the speed.
#include <chrono>
#include <cstdio>
#include <string>

#include "chess/board.h"
#include "chess/perft.h"
#include "command.h"

namespace {

int perft_command(const std::vector<std::string>& args) {
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: talvoric-bench perft <fen|startpos> <depth>\n");
    return 2;
  }
  // The FEN may come as one argument or as its separate fields.
  std::string fen;
  for (std::size_t i = 0; i + 1 < args.size(); ++i) fen += (i ? " " : "") + args[i];
  const int depth = std::atoi(args.back().c_str());
  chess::Board board;
  if (fen != "startpos") {
    const auto read = chess::Board::from_fen(fen);
    if (!read.board) {
      std::fprintf(stderr, "bad FEN: %s\n", read.error.c_str());
      return 2;
    }
    board = *read.board;
  }
  const auto start = std::chrono::steady_clock::now();
  const std::uint64_t nodes = chess::perft(board, depth);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("depth %d\n", depth);
  std::printf("time %.3f s\n", seconds);
  std::printf("nps %.0f\n", seconds > 0 ? nodes / seconds : 0.0);
  std::printf("nodes %llu\n", static_cast<unsigned long long>(nodes));
  return 0;
}

}  // namespace

TALVORIC_BENCH_COMMAND("perft", "perft <fen|startpos> <depth>", perft_command);
