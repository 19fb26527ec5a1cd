/*
 * Plays the PGN database's reply in Training mode. db_next_move is read as SAN on the current
 * board and played through play_program_move, so a reply that matches the line ahead only steps
 * forward. After a move is played, the arrows are cleared, the FEN, sound and opening name are
 * updated, and after_move_update supplies the tasks.
 */
#include "app/board/database_reply.h"

#include <iostream>
#include <string>
#include <vector>

#include "app/board/after_move.h"
#include "app/board/board_helpers.h"
#include "app/board/line_ahead.h"
#include "app/explorer/opening_name.h"
#include "chess/san.h"
#include "chess/uci.h"
#include "services/i18n/move_text.h"

Task check_and_make_pgn_move(App& app) {
  std::cout << "CHECK_AND_MAKE_PGN_MOVE CALLED" << std::endl;
  if (app.play_as == PlayAs::Both || app.mode != AppMode::Training) return Task::none();
  const chess::Board before = app.game.board();
  // Only the side the user does not play gets a database reply, and only when one is known.
  if (before.side_to_move() == app.user_side || app.db_next_move.empty()) return Task::none();
  const std::optional<chess::Move> move = chess::parse_san(before, app.db_next_move);
  if (!move) return Task::none();

  const std::string san = app.db_next_move;
  // With the promotion piece, so an under-promotion shows as one.
  std::string display = move_display_text(before, chess::to_uci(*move), app.ui_lang).value_or(san);
  if (!play_program_move(app, *move, PlyTexts{std::move(display), san})) return Task::none();

  app.best_move_arrow.reset();
  app.user_arrows.clear();
  app.current_fen = fix_fen_en_passant(app.game.board().fen());
  if (app.settings_tab.config.play_sound) play_sound_effect(app.audio, SoundKind::OnePiece);
  refresh_opening_name(app);
  return after_move_update(app);
}
