// Files, game library, game fetch, report, download and update messages.
#include "app/board/game_loading.h"
#include "app/dispatcher_tasks.h"
#include "app/explorer/opening_name.h"
#include "app/library/left_out_text.h"
#include "app/overloaded.h"
#include "app/screen_state.h"
#include "app/update.h"
#include "services/i18n/lang.h"

using namespace msg;

namespace {

// Says why a file gave no games, in the error colour; the next file read without trouble takes the
// words away again.
void show_file_issue(App& app, PgnTextIssue issue) {
  if (const char* key = pgn_text_issue_key(issue)) {
    set_failure_status_text(app, tr(app.ui_lang, key));
    return;
  }
  for (PgnTextIssue shown : said_pgn_text_issues)
    if (app.status_text == tr(app.ui_lang, pgn_text_issue_key(shown))) app.status_text.clear();
}

// A game list that arrives in Training is the database the program plays from: when it is the
// database's turn, its reply follows as after any move.
Task games_loaded(App& app, GamesLoaded& loaded) {
  if (loaded.opened_in_library) {
    app.pgn_text.clear();
    app.pgn_text_file = loaded.file;
    app.pgn_text_in_file = true;
  }
  app.loaded_games_file = std::move(loaded.file);
  app.loaded_games_pasted = false;
  app.loaded_games_left_out = loaded.left_out;
  app.loaded_games_issue = loaded.issue;
  show_file_issue(app, loaded.issue);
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
