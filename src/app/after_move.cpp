#include "app/after_move.h"

Task after_move_update(App&) { return Task::none(); }
Task send_engine_fen_task(EngineSender, std::string) { return Task::none(); }
Task engine_position_task(const App&) { return Task::none(); }
std::optional<std::string> fen_opening_lookup(const FenOpeningMap&, std::string_view) { return std::nullopt; }
