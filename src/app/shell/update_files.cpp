// Files, game library, game fetch, report, download and update messages.
#include "app/board/game_loading.h"
#include "app/dispatcher_tasks.h"
#include "app/explorer/opening_name.h"
#include "app/overloaded.h"
#include "app/update.h"

using namespace msg;

namespace {

// A game list that arrives in Training is the database the program plays from: when it is the
// database's turn, its reply follows as after any move.
Task games_loaded(App& app, GamesLoaded& loaded) {
  app.loaded_games_file = std::move(loaded.file);
  set_game_list(app, std::move(loaded.games));
  refresh_opening_name(app);
  if (app.mode != AppMode::Training) return Task::none();
  return ready_message_task(app.explorer_online ? Message{ExplorerLookup{}} : Message{TrainingReply{}});
}

}  // namespace

std::optional<Task> update_files(App& app, Message& message) {
  return std::visit(overloaded{
                        [&](GamesLoaded& m) -> std::optional<Task> { return games_loaded(app, m); },
                        [&](auto&) -> std::optional<Task> { return std::nullopt; },
                    },
                    message);
}
