/*
 * Decides how a move joins the history. continues_line_ahead compares the position after the move
 * with the next position on the redo stack. play_program_move steps forward on a match. Otherwise
 * play_new_ply plays the move on a copy of the game, then either appends it to the history or
 * rebuilds the record tree with the move as the new first branch.
 */
#include "app/board/line_ahead.h"

#include "app/board/record_tree.h"
#include "app/screen_state.h"

bool continues_line_ahead(const App& app, const chess::Board& after) {
  // positions_redo is stored reversed, so back() is the position one ply ahead.
  return !app.positions_redo.empty() && after == app.positions_redo.back();
}

bool play_new_ply(App& app, const chess::Move& move, PlyTexts texts) {
  // Playing on a copy leaves the game untouched when the move is refused.
  chess::Game played = app.game;
  if (!played.play(move)) return false;
  if (app.positions_redo.empty()) {
    app.game = std::move(played);
    history_play(app, HistoryPly{app.game.board(), std::move(texts.display), std::move(texts.english), app.eval_score});
    return true;
  }
  // The first line left stays the main line that Main Line brings back.
  if (!app.saved_main_game) app.saved_main_game = history_snapshot(app);
  // The number of plies played is the index of the new ply.
  const std::size_t ply = app.move_texts.size();
  RecordTree record = record_tree(history_snapshot(app));
  RecordMove ply_played;
  ply_played.after = played.board();
  ply_played.move = move;
  ply_played.san = std::move(texts.english);
  ply_played.text = std::move(texts.display);
  ply_played.eval = app.eval_score;
  take_branch(record, ply, std::move(ply_played));
  // ply + 1 plies are shown, so the new move is the last one on the board and what follows it
  // waits ahead.
  show_line(app, first_branch(record, app.ui_lang), ply + 1);
  app.game = std::move(played);
  return true;
}

bool play_program_move(App& app, const chess::Move& move, PlyTexts texts) {
  const std::optional<chess::Board> after = app.game.board().make_move(move);
  if (!after) return false;
  if (continues_line_ahead(app, *after)) return history_step_forward(app);
  return play_new_ply(app, move, std::move(texts));
}
