/*
 * Each explorer function does nothing and returns an empty task or an empty text.
 */
#include "app/pgn_explorer.h"

void refresh_pgn_explorer(App&) {}
Task check_and_make_pgn_move(App&) { return Task::none(); }
std::string explorer_game_label(const PgnGame&) { return {}; }
std::string explorer_stats_text(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) { return {}; }
