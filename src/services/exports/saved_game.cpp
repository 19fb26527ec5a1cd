#include "services/exports/saved_game.h"

#include "services/files/appended_file.h"
#include "services/files/atomic_file.h"
#include "services/pgn/pgn_write.h"

namespace {

bool is_result_text(std::string_view result) {
  return result == "1-0" || result == "0-1" || result == "1/2-1/2" || result == "*";
}

// A game's result is known only of the whole game: a part of it, saved, is still going on.
std::string saved_result(const std::vector<chess::Board>& positions, const LoadedGameTags* loaded) {
  if (!positions.empty())
    if (const std::optional<std::string_view> shown = result_shown(positions.back())) return std::string(*shown);
  if (loaded && is_result_text(loaded->result) && positions.size() == loaded->position_keys.size() + 1)
    return loaded->result;
  return "*";
}

std::string loaded_tag_lines(const LoadedGameTags& loaded, std::string_view result) {
  const auto value = [&](PgnTags::Name name, std::string_view unknown) {
    const std::optional<std::string_view> v = loaded.tags.get(name);
    return v && !v->empty() ? *v : unknown;
  };
  std::string text;
  text += pgn_tag_line("Event", value(PgnTags::Event, "?"));
  text += pgn_tag_line("Site", value(PgnTags::Site, "?"));
  text += pgn_tag_line("Date", value(PgnTags::Date, "????.??.??"));
  text += pgn_tag_line("Round", value(PgnTags::Round, "?"));
  text += pgn_tag_line("White", value(PgnTags::White, "?"));
  text += pgn_tag_line("Black", value(PgnTags::Black, "?"));
  text += pgn_tag_line("Result", result);
  for (const PgnTags::Name rating : {PgnTags::WhiteElo, PgnTags::BlackElo})
    if (const std::string_view elo = value(rating, ""); !elo.empty()) text += pgn_tag_line(PgnTags::names[rating], elo);
  return text;
}

}  // namespace

LoadedGameTags loaded_game_tags_of(const PgnGame& game) {
  // A game cut short at a move that could not be read is not all there: its result is not of these moves.
  return {game.tags, game.cut_short ? "*" : game.result, game.position_hashes};
}

std::optional<std::string_view> result_shown(const chess::Board& position) {
  switch (position.status()) {
    case chess::Status::Checkmate: return position.side_to_move() == chess::Color::White ? "0-1" : "1-0";
    case chess::Status::Stalemate: return "1/2-1/2";
    case chess::Status::Ongoing: break;
  }
  return std::nullopt;
}

SavedGameText saved_game_text(const std::vector<chess::Board>& positions, chess::Color user_side,
                              std::string_view site, const std::optional<LoadedGameTags>& loaded) {
  const chess::Board start = positions.empty() ? chess::Board::start() : positions.front();
  std::vector<std::string> sans;
  for (std::size_t i = 1; i < positions.size(); ++i) {
    // A puzzle with Black to move holds its start twice (a placeholder ply that keeps Black's
    // plies odd); no move lies between the copies.
    if (positions[i] == positions[i - 1]) continue;
    std::optional<std::string> san = san_between(positions[i - 1], positions[i]);
    if (!san) return {std::nullopt, "move " + std::to_string(i) + " of the game is not a legal move"};
    sans.push_back(std::move(*san));
  }

  // A game played on from the loaded one is not that game: it is saved as a game of the board.
  const LoadedGameTags* own =
      loaded && within_loaded_game(*loaded, positions.size(), [&](std::size_t i) -> const chess::Board& { return positions[i]; })
          ? &*loaded
          : nullptr;
  const std::string result = saved_result(positions, own);
  std::string text;
  if (own) {
    text += loaded_tag_lines(*own, result);
  } else {
    const bool human_white = user_side == chess::Color::White;
    text += pgn_tag_line("Event", "Vs Engine");
    text += pgn_tag_line("Site", site);
    text += pgn_tag_line("White", human_white ? "Human" : "Engine");
    text += pgn_tag_line("Black", human_white ? "Engine" : "Human");
    text += pgn_tag_line("Result", result);
  }
  // Without the start position a reader cannot replay a game set up from a puzzle or the editor.
  const bool standard_start = start == chess::Board::start();
  if (!standard_start) {
    text += pgn_tag_line("SetUp", "1");
    text += pgn_tag_line("FEN", start.fen());
  }
  text += '\n';
  const std::string moves =
      numbered_movetext(sans, start.side_to_move(), standard_start ? 1 : start.fullmove_number());
  if (!moves.empty()) text += moves + ' ';
  text += result + "\n\n";
  return {std::move(text), {}};
}

ExportResult save_game_file(const std::vector<chess::Board>& positions, chess::Color user_side,
                            const std::filesystem::path& path, const std::optional<LoadedGameTags>& loaded) {
  SavedGameText game = saved_game_text(positions, user_side, "Talvoric", loaded);
  if (!game.text) return {"Game not saved: " + game.error};
  const AtomicWriteResult written = write_file_replacing(path, *game.text);
  if (!written.ok()) return {"Game not saved: " + written.error};
  return {{}, 1};
}

ExportResult append_game_file(const std::vector<chess::Board>& positions, chess::Color user_side,
                              const std::filesystem::path& path, const std::optional<LoadedGameTags>& loaded) {
  SavedGameText game = saved_game_text(positions, user_side, "Pellumar", loaded);
  if (!game.text) return {"Game not appended: " + game.error};
  const AtomicWriteResult written = append_to_file(path, '\n' + *game.text);
  if (!written.ok()) return {"Game not appended: " + written.error};
  return {{}, 1};
}
