/*
 * Names the opening from the positions reached, sends the current position to the engine, and in
 * Classroom or Training mode queues one explorer lookup or training reply.
 */
#include "app/board/after_move.h"

#include <utility>
#include <vector>

#include "app/board/board_helpers.h"
#include "app/engine/engine_commands.h"

std::optional<std::string> opening_from_positions(const App& app) {
  return newest_opening_label(app.fen_openings, app.positions);
}

Task after_move_update(App& app) {
  const std::optional<std::string> name = opening_from_positions(app);
  if (name && !name->empty()) {
    app.opening_name = *name;
    app.opening_name_board = app.game.board();
  } else if (app.positions.size() < 2) {
    app.opening_name = "Starting Position";
    app.opening_name_board = app.game.board();
  }

  send_engine_position(app);
  std::vector<Task> tasks;
  if (app.mode == AppMode::Classroom || app.mode == AppMode::Training) {
    // Online asks the explorer; offline asks for a training reply instead.
    tasks.push_back(app.explorer_online ? Task::ready(Message{msg::ExplorerLookup{}})
                                        : Task::ready(Message{msg::TrainingReply{}}));
  }
  return Task::batch(std::move(tasks));
}
