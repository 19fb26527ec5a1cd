/*
 * Keeps a game list in two places: a copy goes to the reference games, and the original is moved
 * into the loaded games.
 */
#include "app/game_loading.h"

void set_game_list(App& app, std::vector<PgnGame> games) {
  app.reference_games = games;
  app.loaded_games = std::move(games);
}
void replay_and_rewind(App&, const std::vector<std::string>&) {}
Task load_pgn_games(App&, std::string_view) { return Task::none(); }
Task select_pgn_game(App&, std::uint32_t) { return Task::none(); }
void load_pgn_line(App&) {}
