/*
 * Derives what the floating toolbar shows in two steps: toolbar_view copies switches, counts and
 * puzzle flags out of App into a plain ToolbarView, and toolbar_layout turns that view alone into
 * a ToolbarLayout of theme colours and the current mode's buttons. puzzle_navigation, on_side_line
 * and current_puzzle_is_favorite compute the derived flags the view carries. Because the layout
 * reads only the view, it needs no App to be built.
 */
#include "app/shell/toolbar_view.h"

#include <fmt/format.h>


PuzzleNavigation puzzle_navigation(const App& app) {
  if (app.puzzle_list.empty()) return {};
  // With index 0 of 3 puzzles this gives (false, true); with index 2 of 3 it gives (true, false).
  return {app.puzzle_index != 0, app.puzzle_index + 1 < app.puzzle_list.size()};
}

// Without a saved main game this is false, whatever the current moves are.
bool on_side_line(const App& app) { return app.saved_main_game && app.saved_main_game->san_moves != app.san_moves; }

bool current_puzzle_is_favorite(const App& app) {
  // An index past the list's end reports no favourite even if puzzle_is_favorite is still set.
  if (app.puzzle_list.empty() || app.puzzle_index >= app.puzzle_list.size()) return false;
  return app.puzzle_is_favorite;
}

ToolbarView toolbar_view(const App& app) {
  const PuzzleNavigation nav = puzzle_navigation(app);
  const SettingsTab& s = app.settings_tab;
  return ToolbarView{
      .puzzle_number_text = app.puzzle_number_text,
      .positions_count = static_cast<std::uint32_t>(app.positions.size()),
      .puzzle_count = static_cast<std::uint32_t>(app.puzzle_list.size()),
      .engine_running = !app.engine_stopped,
      .flip_board = s.flip_board,
      .show_coordinates = s.show_coordinates,
      .show_eval_bar = app.show_eval_bar,
      .show_hints = app.show_hints,
      .show_pgn_arrows = app.show_pgn_arrows,
      .show_book_arrows = app.show_book_arrows,
      .show_panel = app.show_panel,
      .play_sound = s.config.play_sound,
      .auto_load_next = s.config.auto_load_next,
      .review_running = app.review_running,
      .on_side_line = on_side_line(app),
      .has_previous = nav.has_previous,
      .has_next = nav.has_next,
      .is_favorite = current_puzzle_is_favorite(app),
      .puzzle_status = app.puzzle_status,
      .play_as = app.play_as,
      .mode = app.mode,
      .board_theme = s.board_theme,
  };
}

namespace {

// Every button made here is shown; only its enabled flag varies.
ToolbarButton button(std::string label, bool enabled = true) { return {true, enabled, std::move(label)}; }

}  // namespace

ToolbarLayout toolbar_layout(const ToolbarView& v) {
  ToolbarLayout t;
  t.background = theme_palette(v.board_theme).background;
  const Rgba& b = t.background;
  // The bar counts as dark when the average of red, green and blue is below 0.5; for example (0.2,
  // 0.3, 0.4) averages 0.3, giving a grey 0.3 border and white text.
  const bool dark_bar = (b.r + b.g + b.b) / 3.0f < 0.5f;
  t.border = grey(dark_bar ? 0.3f : 0.7f);
  t.text = dark_bar ? Rgba{1, 1, 1, 1} : Rgba{0, 0, 0, 1};
  // This test ignores dark_bar: (0.4, 0.9, 0.9) averages about 0.73, so the bar is light with
  // black text, yet its red is not above 0.5, so labels are white.
  t.label_colour = (b.r > 0.5f && b.g > 0.5f) ? Rgba{0, 0, 0, 1} : Rgba{1, 1, 1, 1};

  t.engine = button(v.engine_running ? "⏹ Stop Engine" : "▶ Start Engine");
  t.engine_danger = v.engine_running;
  // Taking back needs at least two stored positions.
  const bool can_take_back = v.positions_count >= 2;

  // Buttons a mode does not set keep their defaults: not shown and not enabled.
  switch (v.mode) {
    case AppMode::Puzzle: {
      t.mode_label = "PUZZLE:";
      t.engine_first = true;
      t.prev = button("⏮ Prev", v.has_previous);
      t.next = button("⏭ Next", v.has_next);
      // Redo and favourite are enabled for status 0 or 1, hint and Go only for 0; the view's
      // default status of 2 disables all four.
      t.redo = button("🔁 Redo", v.puzzle_status <= 1);
      t.favorite = button(v.is_favorite ? "⭐ Unfav" : "☆ Fav", v.puzzle_status <= 1);
      t.hint = button("💡 Hint", v.puzzle_status == 0);
      t.show_second_separator = true;
      t.show_puzzle_number = true;
      t.puzzle_count_text = fmt::format(" of {}", v.puzzle_count);
      t.go = button("Go", v.puzzle_status == 0);
      break;
    }
    case AppMode::Classroom:
      t.mode_label = "ANALYSIS:";
      t.reset = button("🔄 Reset");
      // Classroom and Course hide Takeback entirely below two positions, while Engine and Training
      // show it disabled.
      if (can_take_back) t.takeback = button("⬅ Takeback");
      t.review = button(v.review_running ? "⏳ Analyzing..." : "🤖 Review Game");
      if (v.on_side_line) t.main_line = button("📌 Main Line");
      break;
    case AppMode::Engine:
    case AppMode::Training:
      t.mode_label = "GAME:";
      t.show_play_as = true;
      t.reset = button("🔄 Reset");
      t.takeback = button("⬅ Takeback", can_take_back);
      break;
    case AppMode::Course:
      t.mode_label = "COURSE:";
      t.show_play_as = true;
      t.reset = button("🔄 Reset");
      if (can_take_back) t.takeback = button("⬅ Takeback");
      break;
  }
  return t;
}
