/*
 * Puts positions on the engine's command channel, remembering the last FEN sent so an unchanged
 * board sends nothing; clearing that memory forces a send for a fresh search.
 */
#include "app/engine/engine_commands.h"

#include <utility>

#include "app/screen_state.h"

bool send_engine_command(const EngineSender& channel, std::string command) {
  return channel && channel->push(std::move(command));
}

void send_engine_position(App& app) {
  if (app.engine_stopped || !app.engine_channel) return;
  std::string fen = shown_fen(app);
  if (fen == app.engine_sent_fen) return;
  app.engine_sent_fen = fen;
  send_engine_command(app.engine_channel, std::move(fen));
}

void resend_engine_position(App& app) {
  app.engine_sent_fen.clear();
  send_engine_position(app);
}
