/*
 * Keeps the status line's puzzle texts in step with the interface by comparing the whole line
 * against each known text rather than remembering which text was set. A language change
 * retranslates the line only when it matches a text in the old language exactly; failure detection
 * uses the same kind of match for the error colour. The side-to-move prompt is rebuilt from the
 * puzzle board, or dropped once it no longer fits.
 */
#include "app/puzzles/puzzle_status_line.h"

#include <array>
#include <string_view>

#include "app/puzzles/puzzle_file_failure_text.h"
#include "app/screen_state.h"
#include "app/shell/file_problems.h"
#include "services/i18n/lang.h"

namespace {

constexpr std::array<std::string_view, 10> status_keys{
    "white_to_move",  "black_to_move",   "wrong_move_white_play", "wrong_move_black_play", "correct_move",
    "correct_puzzle", "all_puzzles_done", "no_puzzle_found",       "no_puzzle",             "use_search"};

}  // namespace

void translate_status_line(App& app, Language from, Language to) {
  // An empty line is left as it is, and so is any line when the language does not change.
  if (from == to || app.status_text.empty()) return;
  // The checks run in a fixed order and the first text that matches wins: the puzzle-file failure,
  // then the file-problems text, then the plain keys.
  if (const auto& failure = app.search_tab.file_failure; failure && app.status_text == puzzle_file_failure_text(from, *failure)) {
    app.status_text = puzzle_file_failure_text(to, *failure);
    return;
  }
  if (app.status_text == file_problems_text(app.file_problems, from)) {
    app.status_text = file_problems_text(app.file_problems, to);
    return;
  }
  // Only an exact match counts, so a key's text with anything added to it stays untranslated.
  for (const std::string_view key : status_keys)
    if (app.status_text == tr(from, key)) {
      app.status_text = tr(to, key);
      return;
    }
}

bool status_line_says_failure(const App& app) {
  // The emptiness test means an empty line is never taken for a failure, whatever status_failure
  // holds.
  if (!app.status_text.empty() && app.status_text == app.status_failure) return true;
  const auto& failure = app.search_tab.file_failure;
  return failure && !app.status_text.empty() && app.status_text == puzzle_file_failure_text(app.ui_lang, *failure);
}

void settle_status_line(App& app) {
  if (app.status_text.empty()) return;
  const bool prompt = app.status_text == tr(app.ui_lang, "white_to_move") || app.status_text == tr(app.ui_lang, "black_to_move");
  if (!prompt) return;
  // A prompt outside Puzzle mode, or once puzzle_status is no longer 0, no longer describes a move
  // to find.
  if (app.mode != AppMode::Puzzle || app.puzzle_status != 0) {
    app.status_text.clear();
    return;
  }
  // The side is read again from puzzle_board, so a prompt left over from the other colour is
  // corrected.
  const bool black = app.puzzle_board.side_to_move() == chess::Color::Black;
  set_status_text(app, tr(app.ui_lang, black ? "black_to_move" : "white_to_move"));
}
