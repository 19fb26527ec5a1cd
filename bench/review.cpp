// talvoric-bench review <pgn-file> --engine <path> --depth <N>: reviews the first game of the file
// and prints one class per move, then the time taken and, last, "accuracy <white> <black>".
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "chess/board.h"
#include "chess/san.h"
#include "command.h"
#include "services/pgn/pgn.h"
#include "services/engine/review.h"

namespace {

// Options may come in any order. The first bare argument is the file, and a second bare argument
// is an error. A trailing --engine or --depth with no value is taken as a bare argument.
int review(const std::vector<std::string>& args) {
  std::string pgn_path, engine = "/usr/games/stockfish";
  unsigned long depth = review_depth;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--engine" && i + 1 < args.size()) {
      engine = args[++i];
    } else if (args[i] == "--depth" && i + 1 < args.size()) {
      try {
        // A value that is not a number or is out of range makes stoul throw; it becomes 0 so the
        // check below rejects it.
        depth = std::stoul(args[++i]);
      } catch (...) {
        depth = 0;
      }
      if (depth == 0 || depth > 99) {
        std::fprintf(stderr, "review: the depth must be 1 to 99\n");
        return 2;
      }
    } else if (pgn_path.empty()) {
      pgn_path = args[i];
    } else {
      std::fprintf(stderr, "review: unexpected argument %s\n", args[i].c_str());
      return 2;
    }
  }
  if (pgn_path.empty()) {
    std::fprintf(stderr, "usage: talvoric-bench review <pgn-file> --engine <path> --depth <N>\n");
    return 2;
  }

  const auto games = parse_pgn_games(read_pgn_file(pgn_path, 1), 1);
  if (games.empty()) {
    std::fprintf(stderr, "review: no game in %s\n", pgn_path.c_str());
    return 1;
  }
  // fens starts with the start position and gets one more entry per played move, so N moves give
  // N+1 positions. Replay stops at the first move that cannot be parsed or applied.
  chess::Board board = chess::Board::start();
  std::vector<std::string> fens{board.fen()};
  for (const auto& san : games.front().moves) {
    const auto move = chess::parse_san(board, san);
    if (!move || !board.apply(*move)) break;
    fens.push_back(board.fen());
  }

  // Only the engine review is timed, not the parse or the replay.
  const auto started = std::chrono::steady_clock::now();
  const auto result = review_game(engine, fens, static_cast<std::uint32_t>(depth));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (!result) {
    std::fprintf(stderr, "review: the engine failed\n");
    return 1;
  }
  const auto& moves = games.front().moves;
  for (const auto& [index, label] : result->labels) {
    const std::string san(index < moves.size() ? moves[index] : "?");
    // Index 0 is White's first move. Index 5 gives 5/2+1 = 3 and, being odd, "3..." for Black's
    // third move. An index past the game prints "?".
    fmt::print("{}{} {} {}\n", index / 2 + 1, index % 2 == 0 ? "." : "...", san, label);
  }
  // A zero duration prints 0 instead of dividing by zero.
  fmt::print("positions {} seconds {:.2f} positions/s {:.1f}\n", fens.size(), seconds,
             seconds > 0 ? static_cast<double>(fens.size()) / seconds : 0.0);
  fmt::print("accuracy {:.1f} {:.1f}\n", result->accuracy[0], result->accuracy[1]);
  return 0;
}

}  // namespace

TALVORIC_BENCH_COMMAND("review", "review <pgn-file> --engine <path> --depth <N>", review);
