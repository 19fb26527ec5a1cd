// talvoric-bench ui [messages]: the window with a 200-ply game in Classroom mode and the notation
// panel shown, fed engine output through the real message loop, each message timed until the user
// sees it (ui_window.h). Prints the render time alone, then update and render, last
// "message_ms median <m> p95 <p>", the whole of it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/board/board_helpers.h"
#include "app/board/game_loading.h"
#include "app/update.h"
#include "chess/san.h"
#include "chess/uci.h"
#include "command.h"
#include "ui_window.h"

namespace {

// A random legal game of exactly `plies` plies (seeds are tried until one lasts that long).
std::vector<std::string> random_game(int plies) {
  for (unsigned seed = 1;; ++seed) {
    std::mt19937 rng(seed);
    chess::Board board = chess::Board::start();
    std::vector<std::string> sans;
    for (int ply = 0; ply < plies; ++ply) {
      const chess::MoveList legal = board.legal_moves();
      if (legal.empty()) break;
      const chess::Move move = legal[std::uniform_int_distribution<std::size_t>(0, legal.size() - 1)(rng)];
      sans.push_back(chess::to_san(board, move));
      board = *board.make_move(move);
    }
    if (static_cast<int>(sans.size()) == plies) return sans;
  }
}

// Engine output for the position on the board: three lines of its legal moves, changing evaluation.
EngineOutput engine_output(const chess::Board& board, int i) {
  EngineOutput out;
  const chess::MoveList legal = board.legal_moves();
  const double eval = 0.01 * ((i * 37) % 301 - 150);
  out.eval_text = fmt::format("{:.2f}", eval);
  for (int line = 0; line < 3 && line < static_cast<int>(legal.size()); ++line) {
    std::string text = fmt::format("{:.2f} |", eval - 0.1 * line);
    text += ' ' + chess::to_uci(legal[static_cast<std::size_t>((i + line) % static_cast<int>(legal.size()))]);
    text += " e7e5 g1f3 b8c6 f1b5";
    out.lines.push_back(std::move(text));
  }
  if (!legal.empty()) out.best_move = chess::to_uci(legal[static_cast<std::size_t>(i % static_cast<int>(legal.size()))]);
  out.fen = fix_fen_en_passant(board.fen());
  return out;
}

int ui_bench(const std::vector<std::string>& args) {
  int count = 1000;
  if (!args.empty()) count = std::max(1, std::atoi(args[0].c_str()));

  App app = bench::main_screen_app();
  replay_and_rewind(app, random_game(200));
  app.engine_stopped = false;
  const char* classes[] = {"Best Move", "Excellent", "Good Move", "Inaccuracy", "Mistake", "Blunder"};
  for (std::uint32_t ply = 0; ply < 200; ++ply) app.move_annotations[ply] = classes[(ply * 7) % 6];
  update(app, msg::GoToPly{120});

  bench::UiWindow window(app, 1010, 680);
  window.clear_render_ms();
  std::vector<double> ms, whole_ms;
  ms.reserve(static_cast<std::size_t>(count));
  whole_ms.reserve(static_cast<std::size_t>(count));
  const auto wall_start = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i) {
    const bench::MessageTime t = window.send(msg::EngineAnalysis{engine_output(app.game.board(), i)});
    ms.push_back(t.update_render_ms);
    whole_ms.push_back(t.whole_ms);
  }
  const double wall_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall_start).count();
  using bench::percentile;
  std::printf("messages %d, move list rows %zu\n", count, (app.move_texts.size() + app.move_texts_redo.size() + 1) / 2);
  std::printf("render_ms median %.3f p95 %.3f\n", percentile(window.render_ms(), 0.5), percentile(window.render_ms(), 0.95));
  std::printf("update_render_ms median %.3f p95 %.3f\n", percentile(ms, 0.5), percentile(ms, 0.95));
  std::printf("platform %s\n", qPrintable(QGuiApplication::platformName()));
  std::printf("wall_ms_per_message %.3f\n", wall_ms / count);
  std::printf("message_ms median %.3f p95 %.3f\n", percentile(whole_ms, 0.5), percentile(whole_ms, 0.95));
  return 0;
}

}  // namespace

TALVORIC_BENCH_COMMAND("ui", "ui [messages]", ui_bench);
