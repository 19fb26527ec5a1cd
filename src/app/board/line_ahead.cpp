#include "app/board/line_ahead.h"

#include "app/board/board_moves.h"
#include "app/screen_state.h"

bool continues_line_ahead(const App& app, const chess::Board& after) {
  return !app.positions_redo.empty() && after == app.positions_redo.back();
}

bool keep_line_ahead(App& app) {
  if (app.positions_redo.empty()) return false;
  if (!app.saved_main_game) app.saved_main_game = history_snapshot(app);
  const std::size_t ply = app.move_texts.size();
  app.move_variations[static_cast<std::uint32_t>(ply)] = variation_text(app.san_moves_redo, ply);
  history_clear_redo(app);
  return true;
}

void stamp_line_left(App& app) {
  if (app.move_texts.empty()) return;
  stamp_ply_note(app, app.move_variations_for, static_cast<std::uint32_t>(app.move_texts.size() - 1));
}

bool play_new_ply(App& app, const chess::Move& move, PlyTexts texts) {
  chess::Game played = app.game;
  if (!played.play(move)) return false;
  const bool left = keep_line_ahead(app);
  app.game = std::move(played);
  history_play(app, HistoryPly{app.game.board(), std::move(texts.display), std::move(texts.english), app.eval_score});
  if (left) stamp_line_left(app);
  return true;
}

bool play_program_move(App& app, const chess::Move& move, PlyTexts texts) {
  const std::optional<chess::Board> after = app.game.board().make_move(move);
  if (!after) return false;
  if (continues_line_ahead(app, *after)) return history_step_forward(app);
  return play_new_ply(app, move, std::move(texts));
}
