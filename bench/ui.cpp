// talvoric-bench ui [messages]: the window with a 200-ply game in Classroom mode and the notation
// panel shown, fed engine output through the real message loop. Each message is timed until the
// user sees it: update, render, and the layout and paint that follow, on the platform Qt is given
// (QT_QPA_PLATFORM; offscreen by default, xcb with DISPLAY for a real window): the loop runs until a
// pass delivers no layout or paint event (a size change climbs one layout a pass), then waits for the
// window system to have the frame. Prints the render time alone, then update and render, last
// "message_ms median <m> p95 <p>", the whole of it.
#include <QApplication>
#include <QEvent>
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
#include "app/subscription.h"
#include "app/update.h"
#include "chess/san.h"
#include "chess/uci.h"
#include "command.h"
#include "runtime/loop.h"
#include "runtime/thread_pool.h"
#include "ui/shell/main_window.h"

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

// Counts the layout and paint events the toolkit delivers, to tell when a message's work is done.
class SettleWatch : public QObject {
 public:
  int seen = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::LayoutRequest:
      case QEvent::UpdateRequest:
      case QEvent::UpdateLater:
      case QEvent::Paint: ++seen; break;
      default: break;
    }
    return false;
  }
};

// Runs the event loop until a pass has no layout or paint left, then until the window system has
// taken what was painted.
void settle(const SettleWatch& watch) {
  int before = 0;
  do {
    before = watch.seen;
    QApplication::processEvents();
    QApplication::sendPostedEvents();
  } while (watch.seen != before);
  QGuiApplication::sync();
}

double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  const auto at = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[at];
}

int ui_bench(const std::vector<std::string>& args) {
  int count = 1000;
  if (!args.empty()) count = std::max(1, std::atoi(args[0].c_str()));
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int argc = 1;
  char name[] = "talvoric-bench";
  char* argv[] = {name, nullptr};
  QApplication qt(argc, argv);

  App app;
  app.settings_tab.engine_path_input = "/";  // an existing path: the main screen, not the installer
  app.puzzle_db_present = true;
  for (int s = 0; s < 64; ++s) app.square_ids.push_back(std::to_string(s));
  app.mode = AppMode::Classroom;
  replay_and_rewind(app, random_game(200));
  app.panel_tab = PanelTab::Notation;
  app.engine_stopped = false;
  const char* classes[] = {"Best Move", "Excellent", "Good Move", "Inaccuracy", "Mistake", "Blunder"};
  for (std::uint32_t ply = 0; ply < 200; ++ply) app.move_annotations[ply] = classes[(ply * 7) % 6];
  update(app, msg::GoToPly{120});

  runtime::ThreadPool pool(2);
  MainWindow window([](Message) {});
  window.resize(1010, 680);
  window.show();
  std::vector<double> render_ms;
  runtime::Loop<Message, PlatformOp> loop(pool, {.update = [&](Message m) { return update(app, std::move(m)); },
                                                 .subscriptions = nullptr,
                                                 .platform = nullptr,
                                                 .after_update =
                                                     [&] {
                                                       const auto t0 = std::chrono::steady_clock::now();
                                                       window.render(app);
                                                       render_ms.push_back(std::chrono::duration<double, std::milli>(
                                                                               std::chrono::steady_clock::now() - t0)
                                                                               .count());
                                                     },
                                                 .wake = nullptr});
  SettleWatch watch;
  qt.installEventFilter(&watch);
  loop.start();
  settle(watch);
  render_ms.clear();

  std::vector<double> ms, whole_ms;
  ms.reserve(static_cast<std::size_t>(count));
  whole_ms.reserve(static_cast<std::size_t>(count));
  const auto wall_start = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i) {
    loop.post(msg::EngineAnalysis{engine_output(app.game.board(), i)});
    const auto t0 = std::chrono::steady_clock::now();
    loop.drain();
    const auto t1 = std::chrono::steady_clock::now();
    settle(watch);
    const auto t2 = std::chrono::steady_clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    whole_ms.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
  }
  const double wall_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall_start).count();
  std::printf("messages %d, move list rows %zu\n", count, (app.move_texts.size() + app.move_texts_redo.size() + 1) / 2);
  std::printf("render_ms median %.3f p95 %.3f\n", percentile(render_ms, 0.5), percentile(render_ms, 0.95));
  std::printf("update_render_ms median %.3f p95 %.3f\n", percentile(ms, 0.5), percentile(ms, 0.95));
  std::printf("platform %s\n", qPrintable(QGuiApplication::platformName()));
  std::printf("wall_ms_per_message %.3f\n", wall_ms / count);
  std::printf("message_ms median %.3f p95 %.3f\n", percentile(whole_ms, 0.5), percentile(whole_ms, 0.95));
  return 0;
}

}  // namespace

TALVORIC_BENCH_COMMAND("ui", "ui [messages]", ui_bench);
