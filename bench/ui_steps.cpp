// talvoric-bench ui-steps <pgn-file> [steps] [--size WxH|max] [--theme NAME] [--lang NAME] [--shots DIR]:
// the window with the notation panel shown and the file's first game chosen from the library, then
// stepped through with the arrow keys' messages (Right to its end, Left back to its start, again),
// each message timed until the user sees it (ui_window.h). Prints the file's read (off the window's
// thread, as the library reads it), the games' arrival and the choice of the game on the window's
// thread, and last "message_ms median <m> p95 <p>" of the steps. With --shots, the screen is saved
// as the user sees it after the choice and at a few plies of the first walk to the end.
#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/update.h"
#include "command.h"
#include "services/pgn/pgn.h"
#include "services/settings/enums.h"
#include "ui/shell/main_window.h"
#include "ui_window.h"

namespace {

constexpr const char* ui_steps_usage = "ui-steps <pgn-file> [steps] [--size WxH|max] [--theme NAME] [--lang NAME] [--shots DIR]";

struct Options {
  std::string file;
  int steps = 400;
  int width = 1010, height = 680;  // 0: maximised
  BoardTheme theme = BoardTheme::Blue;
  Language lang = Language::English;
  std::optional<std::string> shots;
};

std::optional<Options> read_options(const std::vector<std::string>& args) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool has_value = i + 1 < args.size();
    if (a == "--size" && has_value) {
      const std::string& v = args[++i];
      if (v == "max") {
        o.width = o.height = 0;
      } else if (std::sscanf(v.c_str(), "%dx%d", &o.width, &o.height) != 2 || o.width <= 0 || o.height <= 0) {
        return std::nullopt;
      }
    } else if (a == "--theme" && has_value) {
      const auto theme = enum_from_name<BoardTheme>(args[++i]);
      if (!theme) return std::nullopt;
      o.theme = *theme;
    } else if (a == "--lang" && has_value) {
      const auto lang = enum_from_name<Language>(args[++i]);
      if (!lang) return std::nullopt;
      o.lang = *lang;
    } else if (a == "--shots" && has_value) {
      o.shots = args[++i];
    } else if (o.file.empty()) {
      o.file = a;
    } else {
      o.steps = std::max(1, std::atoi(a.c_str()));
    }
  }
  if (o.file.empty()) return std::nullopt;
  return o;
}

double ms_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// What the screen shows of the window (the window system's picture under xcb).
void save_shot(MainWindow& window, const std::string& dir, int ply) {
  QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(window.winId());
  if (shot.isNull() || QGuiApplication::platformName() != "xcb") shot = window.grab();
  QDir().mkpath(QString::fromStdString(dir));
  shot.save(QDir(QString::fromStdString(dir)).filePath(QString::asprintf("ply-%03d.png", ply)));
}

int ui_steps(const std::vector<std::string>& args) {
  const std::optional<Options> options = read_options(args);
  if (!options) {
    std::fprintf(stderr, "usage: talvoric-bench %s\n", ui_steps_usage);
    return 2;
  }
  const Options& o = *options;
  App app = bench::main_screen_app();
  app.explorer_online = false;  // the steps ask no server
  app.settings_tab.board_theme = o.theme;
  app.ui_lang = o.lang;
  bench::UiWindow window(app, o.width, o.height);

  const auto read_start = std::chrono::steady_clock::now();
  PgnFileGames read = load_pgn_file(o.file, pgn_no_game_limit);
  const double read_ms = ms_since(read_start);
  if (read.games.empty()) {
    std::fprintf(stderr, "%s holds no game\n", o.file.c_str());
    return 1;
  }
  const PgnGame& first = read.games.front();
  std::size_t comment_bytes = 0, notes = 0;
  for (const auto& [ply, text] : first.comments) {
    comment_bytes += text.size();
    notes += static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  }
  std::printf("game plies %zu, moves with comments %zu, comment lines %zu, comment bytes %zu, moves with side lines %zu\n",
              first.moves.size(), first.comments.size(), notes, comment_bytes, first.variations.size());
  const std::size_t plies = first.moves.size();
  const bench::MessageTime loaded =
      window.send(msg::GamesLoaded{std::move(read.games), o.file, read.issue, read.left_out});
  const bench::MessageTime chosen = window.send(msg::ExplorerGameSelected{0});
  const auto shoot = [&](int ply) {
    if (o.shots) save_shot(window.window(), *o.shots, ply);
  };
  shoot(0);
  const std::vector<int> shot_plies = {1, 2, static_cast<int>(plies / 2), static_cast<int>(plies)};

  window.clear_render_ms();
  std::vector<double> ms, whole_ms;
  bool forward = true, first_walk = true;
  for (int i = 0; i < o.steps; ++i) {
    if (forward && app.positions_redo.empty()) forward = false, first_walk = false;
    if (!forward && app.positions.size() < 2) forward = true;
    const event::Key key = forward ? event::Key::ArrowRight : event::Key::ArrowLeft;
    const bench::MessageTime t = window.send(msg::EventOccurred{event::KeyPressed{key, false}});
    ms.push_back(t.update_render_ms);
    whole_ms.push_back(t.whole_ms);
    const int ply = static_cast<int>(app.move_texts.size());
    if (first_walk && std::find(shot_plies.begin(), shot_plies.end(), ply) != shot_plies.end()) shoot(ply);
  }
  using bench::percentile;
  std::printf("platform %s, window %dx%d\n", qPrintable(QGuiApplication::platformName()), window.window().width(),
              window.window().height());
  std::printf("read_ms %.1f (off the window's thread)\n", read_ms);
  std::printf("games_loaded_ms %.1f (update and render %.1f)\n", loaded.whole_ms, loaded.update_render_ms);
  std::printf("choose_ms %.1f (update and render %.1f)\n", chosen.whole_ms, chosen.update_render_ms);
  std::printf("steps %d\n", o.steps);
  std::printf("render_ms median %.3f p95 %.3f\n", percentile(window.render_ms(), 0.5), percentile(window.render_ms(), 0.95));
  std::printf("update_render_ms median %.3f p95 %.3f\n", percentile(ms, 0.5), percentile(ms, 0.95));
  std::printf("message_ms max %.3f\n", percentile(whole_ms, 1.0));
  std::printf("message_ms median %.3f p95 %.3f\n", percentile(whole_ms, 0.5), percentile(whole_ms, 0.95));
  return 0;
}

}  // namespace

TALVORIC_BENCH_COMMAND("ui-steps", ui_steps_usage, ui_steps);
