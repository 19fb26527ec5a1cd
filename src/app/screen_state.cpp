/*
 * Keeps derived screen state tied to the game and position it was made for. The read helpers give
 * the shown board (the puzzle's or the game's), its FEN, and a stamp of game id plus board. They
 * also treat the shown positions followed by the reversed redo stack as one line. The status
 * setters record which game, move, position or line a message concerns, and note writers stamp
 * each ply with the board that follows it. settle_screen_state compares every recorded cause with
 * the current game id, board and line, and clears whatever no longer matches, so a writer has to
 * stamp its state before the next settle or that state is dropped.
 */
#include "app/screen_state.h"

#include <algorithm>
#include <utility>

#include "app/board/board_helpers.h"
#include "app/puzzles/puzzle_status_line.h"

const chess::Board& shown_position(const App& app) {
  return app.mode == AppMode::Puzzle ? app.puzzle_board : app.game.board();
}

std::string shown_fen(const App& app) { return fix_fen_en_passant(shown_position(app).fen()); }

ShownStamp shown_stamp(const App& app) { return {app.game_id, shown_position(app)}; }

std::size_t line_length(const App& app) { return app.positions.size() + app.positions_redo.size(); }

// Indices past the shown positions read the redo stack from its back. With 3 shown and 2 redo,
// index 3 gives positions_redo[1] and index 4 gives positions_redo[0]. Callers keep index below
// line_length.
const chess::Board& line_position(const App& app, std::size_t index) {
  if (index < app.positions.size()) return app.positions[index];
  return app.positions_redo[app.positions_redo.size() - 1 - (index - app.positions.size())];
}

std::vector<std::string> line_fens(const App& app) {
  std::vector<std::string> fens;
  fens.reserve(line_length(app));
  for (std::size_t i = 0; i < line_length(app); ++i) fens.push_back(line_position(app, i).fen());
  return fens;
}

// Ties the text to the current game and drops any narrower subject, so only a change of game_id
// clears it.
void set_status_text(App& app, std::string text) {
  app.status_text = std::move(text);
  app.status_game = app.game_id;
  app.status_subject.reset();
}

void set_status_about_move(App& app, std::string text) {
  set_status_text(app, std::move(text));
  // Kept while the shown positions still begin with these. A further move keeps it; a take-back or
  // a different move drops it (see status_subject_shown).
  app.status_subject = StatusSubject{app.positions, false};
}

void set_status_about_position(App& app, std::string text) {
  set_status_text(app, std::move(text));
  // The third field asks status_subject_shown for exact equality, so any step forward or back
  // drops this text.
  app.status_subject = StatusSubject{app.positions, false, true};
}

void set_status_about_line(App& app, std::string text) {
  set_status_text(app, std::move(text));
  // whole_line makes the check compare every position of the line, redo ones included, by count
  // and by order.
  StatusSubject subject{{}, true};
  for (std::size_t i = 0; i < line_length(app); ++i) subject.line.push_back(line_position(app, i));
  app.status_subject = std::move(subject);
}

// With no game stamp, a new game on the board leaves this text in place.
void set_standing_status_text(App& app, std::string text) {
  app.status_text = std::move(text);
  app.status_game.reset();
  app.status_subject.reset();
}

void set_failure_status_text(App& app, std::string text) {
  // Copied before the move, since the same text fills both the failure record and the status line.
  app.status_failure = text;
  set_standing_status_text(app, std::move(text));
}

void set_game_failure_status_text(App& app, std::string text) {
  app.status_failure = text;
  set_status_text(app, std::move(text));
}

void set_settings_failure(SettingsTab& tab, std::string text) {
  set_settings_status(tab, std::move(text));
  tab.settings_status_failed = true;
}

namespace {

void show_names(App& app, const GameNames& names) {
  // Compared first: this runs after every message.
  if (app.white_name != names.white) app.white_name = names.white;
  if (app.black_name != names.black) app.black_name = names.black;
  if (app.game_result != names.result) app.game_result = names.result;
}

}  // namespace

void describe_game(App& app, std::string white, std::string black, std::string result) {
  // Stored so that settle can show these names again when the record returns within the loaded
  // game; players_game marks which game they describe.
  app.described_names = GameNames{std::move(white), std::move(black), std::move(result)};
  show_names(app, app.described_names);
  app.players_game = app.game_id;
}

// False without loaded tags. Otherwise within_loaded_game is given the line length and a reader of
// the line's positions.
bool record_within_loaded_game(const App& app) {
  return app.loaded_game_tags &&
         within_loaded_game(*app.loaded_game_tags, line_length(app),
                            [&](std::size_t i) -> const chess::Board& { return line_position(app, i); });
}

void set_settings_status(SettingsTab& tab, std::string text) {
  tab.settings_status = std::move(text);
  // Records the language the text was written in, and settle clears the text once tab.lang
  // differs. Every plain status also resets the failed flag.
  tab.settings_status_lang = tab.lang;
  tab.settings_status_failed = false;
}

void stamp_ply_note(const App& app, std::map<std::uint32_t, ShownStamp>& made_for, std::uint32_t ply) {
  // A note at ply p concerns the move that leads to position p+1, so it is stamped with that
  // board. If the line has no position p+1, nothing is stamped and the next settle drops the note.
  if (ply + 1 < line_length(app)) made_for[ply] = ShownStamp{app.game_id, line_position(app, ply + 1)};
}

namespace {

void stamp_all(const App& app, const std::map<std::uint32_t, std::string>& notes,
               std::map<std::uint32_t, ShownStamp>& made_for) {
  // Rebuilt from scratch, so stamps of notes that are no longer held vanish as well.
  made_for.clear();
  for (const auto& [ply, text] : notes) stamp_ply_note(app, made_for, ply);
}

// A note stays only while the same game shows, at its ply, the position it was made for.
void drop_stale_notes(const App& app, std::map<std::uint32_t, std::string>& notes,
                      std::map<std::uint32_t, ShownStamp>& made_for) {
  // A note goes if it was never stamped, was stamped in another game, its ply+1 position is no
  // longer on the line, or that position now differs from the stamped board.
  std::erase_if(notes, [&](const auto& entry) {
    const std::uint32_t ply = entry.first;
    const auto cause = made_for.find(ply);
    return cause == made_for.end() || cause->second.game != app.game_id || ply + 1 >= line_length(app) ||
           line_position(app, ply + 1) != cause->second.board;
  });
  // After this, notes and stamps hold exactly the same plies.
  std::erase_if(made_for, [&](const auto& entry) { return !notes.contains(entry.first); });
}

// The move or the line the status line speaks of is still shown.
bool status_subject_shown(const App& app, const StatusSubject& subject) {
  if (subject.whole_line) {
    if (line_length(app) != subject.line.size()) return false;
    for (std::size_t i = 0; i < subject.line.size(); ++i)
      if (line_position(app, i) != subject.line[i]) return false;
    return true;
  }
  // position_only needs the exact positions. Otherwise the recorded positions need only be a
  // prefix: 4 recorded and 6 shown, with the same first 4, still counts as shown.
  if (subject.position_only) return app.positions == subject.line;
  return app.positions.size() >= subject.line.size() &&
         std::equal(subject.line.begin(), subject.line.end(), app.positions.begin());
}

// Any non-empty text, a non-zero score or any arrow counts as a reading.
bool has_engine_reading(const App& app) {
  return !app.engine_output_fen.empty() || !app.engine_eval_text.empty() || !app.engine_lines.empty() ||
         !app.engine_best_move.empty() || app.eval_score != 0 || app.best_move_arrow ||
         app.engine_line_arrows != std::array<std::optional<Arrow>, 3>{};
}

void clear_explorer(App& app) {
  app.explorer_board.reset();
  app.explorer_rows.clear();
  app.explorer_games.clear();
  app.db_next_move.clear();
  app.db_moves_text.clear();
  app.pgn_arrows.clear();
}

}  // namespace

void stamp_annotations(App& app) { stamp_all(app, app.move_annotations, app.move_annotations_for); }

void stamp_variations(App& app) { stamp_all(app, app.move_variations, app.move_variations_for); }

void clear_engine_reading(App& app) {
  app.engine_output_fen.clear();
  app.engine_eval_text.clear();
  app.engine_lines.clear();
  app.engine_best_move.clear();
  app.eval_score = 0;
  app.best_move_arrow.reset();
  app.engine_line_arrows = {};
}

void settle_screen_state(App& app) {
  const chess::Board& shown = shown_position(app);
  // now is the stamp that hints, the selection and user arrows are checked against below.
  const ShownStamp now{app.game_id, shown};

  // The engine's reading: of the position searched, and never over a puzzle.
  if (has_engine_reading(app) && (app.mode == AppMode::Puzzle || app.engine_output_fen != shown_fen(app)))
    clear_engine_reading(app);

  // What describes the game on the board.
  bool within_loaded = false;
  // Another game has taken the board, so the names return to the defaults and the loaded tags go;
  // nothing below treats this game as the loaded one.
  if (app.players_game != app.game_id) {
    describe_game(app, "White Player", "Black Player", "*");
    app.loaded_game_tags.reset();
  } else if (app.loaded_game_tags) {
    // Played off the loaded game's moves, the record is a game of the board; back within them
    // (stepping back, the main line restored), it is the loaded game again.
    within_loaded = record_within_loaded_game(app);
    // Once play leaves the loaded moves, empty names show, while described_names is kept for a
    // return.
    show_names(app, within_loaded ? app.described_names : GameNames{});
  }
  // set_status_text with an empty text also re-stamps the status to the current game and clears
  // its subject, so the check on the next line finds no subject after this runs.
  if (app.status_game && *app.status_game != app.game_id) set_status_text(app, "");
  if (app.status_subject && !status_subject_shown(app, *app.status_subject)) set_status_text(app, "");
  if (app.saved_main_game && app.saved_main_game->game != app.game_id) app.saved_main_game.reset();
  // A review started for an earlier game no longer applies to the board.
  if (app.review_running && app.review_game != app.game_id) app.review_running = false;
  drop_stale_notes(app, app.move_annotations, app.move_annotations_for);
  drop_stale_notes(app, app.move_variations, app.move_variations_for);
  // The loaded game's opening comment stands above that game only, not above one started over it.
  if (!app.loaded_start_note.empty() && app.start_note_for != app.game_id) app.loaded_start_note.clear();
  // start_note mirrors loaded_start_note only while the record is within the loaded game. Without
  // loaded tags within_loaded stays false, so the note is cleared.
  if (!within_loaded) app.start_note.clear();
  else if (app.start_note != app.loaded_start_note) app.start_note = app.loaded_start_note;

  // What describes the position shown.
  if (app.opening_name_board != shown) {
    app.opening_name.clear();
    app.opening_name_board.reset();
  }
  // An empty explorer_board compares unequal to the shown board, so the clear also runs when
  // nothing was looked up.
  if (app.explorer_board != shown) clear_explorer(app);
  if (app.book_moves_board != shown) {
    app.book_moves.clear();
    app.book_moves_board.reset();
  }
  // Hints live only in Puzzle mode, only while puzzle_status is 0, and only on the exact game and
  // board they were made for.
  if ((app.hint_square || app.hint_arrow) &&
      (app.mode != AppMode::Puzzle || app.puzzle_status != 0 || app.hint_for != now)) {
    app.hint_square.reset();
    app.hint_arrow.reset();
  }
  if (app.selection_active && app.selection_for != now) app.selection_active = false;
  // User arrows and any arrow being drawn go together once the game or board differs from
  // user_arrows_for.
  if ((!app.user_arrows.empty() || app.drawing_arrow) && app.user_arrows_for != now) {
    app.user_arrows.clear();
    app.drawing_arrow.reset();
  }
  // Runs after the clearing above, so it works from the state already settled.
  refresh_last_move(app);
  settle_status_line(app);
  // Clearing through set_settings_status re-stamps the language, so this clear runs once per
  // change of language.
  if (app.settings_tab.settings_status_lang != app.settings_tab.lang) set_settings_status(app.settings_tab, "");
}
