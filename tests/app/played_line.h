#pragma once
// Test helper: plays SAN moves on App the way a user would, through the history functions.
#include <initializer_list>
#include <optional>
#include <string>

#include "app/app.h"
#include "app/board/board_helpers.h"
#include "chess/san.h"
#include "chess/uci.h"

inline bool play_san(App& app, const std::string& san, float eval = 0.0f) {
  const chess::Board before = app.game.board();
  const std::optional<chess::Move> move = chess::parse_san(before, san);
  if (!move || !app.game.play(*move)) return false;
  PlyTexts texts = ply_texts(before, chess::to_uci(*move), app.ui_lang);
  history_play(app, HistoryPly{app.game.board(), texts.display, texts.english, eval});
  return true;
}

inline bool play_line(App& app, std::initializer_list<const char*> sans, float eval = 0.0f) {
  for (const char* san : sans)
    if (!play_san(app, san, eval)) return false;
  return true;
}
