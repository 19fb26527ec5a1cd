#include "app/board/after_move.h"

#include <sstream>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "app/board/board_helpers.h"
#include "app/engine/engine_commands.h"

namespace {

std::vector<std::string> fen_fields(std::string_view fen) {
  std::vector<std::string> fields;
  std::istringstream in{std::string(fen)};
  for (std::string field; in >> field;) fields.push_back(std::move(field));
  return fields;
}

}  // namespace

std::optional<std::string> fen_opening_lookup(const FenOpeningMap& map, std::string_view fen) {
  const auto f = fen_fields(fen);
  if (f.size() < 4) return std::nullopt;
  for (const std::string& key : {fmt::format("{} {} {} {}", f[0], f[1], f[2], f[3]),
                                 fmt::format("{} {} {} -", f[0], f[1], f[2]), fmt::format("{} {}", f[0], f[1])}) {
    if (auto it = map.find(key); it != map.end()) return it->second;
  }
  return std::nullopt;
}

std::optional<std::string> opening_from_positions(const App& app) {
  // A FEN of fewer than four fields finds nothing: the lookup says so.
  for (auto it = app.positions.rbegin(); it != app.positions.rend(); ++it)
    if (auto name = fen_opening_lookup(app.fen_openings, it->fen())) return name;
  return std::nullopt;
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
    tasks.push_back(app.explorer_online ? Task::ready(Message{msg::ExplorerLookup{}})
                                        : Task::ready(Message{msg::TrainingReply{}}));
  }
  return Task::batch(std::move(tasks));
}
