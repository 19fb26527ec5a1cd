#pragma once
// The game on the board as a PGN record, saved to its own file or appended to a collection.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chess/board.h"
#include "services/exports/export_result.h"
#include "services/pgn/pgn_game.h"

struct SavedGameText {
  std::optional<std::string> text;
  std::string error;
};

// What a saved copy of a game loaded from PGN keeps of it: its tags while the moves saved are its
// own, and its result when they are all of them (the Polyglot key after each of its moves tells).
struct LoadedGameTags {
  PgnTags tags;
  std::string result = "*";
  std::vector<std::uint64_t> position_keys;

  friend bool operator==(const LoadedGameTags&, const LoadedGameTags&) = default;
};
LoadedGameTags loaded_game_tags_of(const PgnGame& game);

// Whether `length` positions, `position_at(i)` the one after i plies, are the start of the loaded
// game and its first moves (all of them or fewer): a move off its line, or past its end, is not.
template <class PositionAt>
bool within_loaded_game(const LoadedGameTags& loaded, std::size_t length, PositionAt&& position_at) {
  if (length == 0 || length - 1 > loaded.position_keys.size()) return false;
  if (!(position_at(std::size_t{0}) == chess::Board::start())) return false;
  for (std::size_t i = 1; i < length; ++i)
    if (position_at(i).polyglot_key() != loaded.position_keys[i - 1]) return false;
  return true;
}

// The result a game's last position shows: the side to move mated loses, stalemate is a draw; none
// while the game goes on.
std::optional<std::string_view> result_shown(const chess::Board& position);

// The movetext is the SAN of each step between consecutive `positions` (the first is the start);
// a position repeated at once (the placeholder ply before Black's first move) adds nothing. A game
// that does not start from the standard position adds SetUp and FEN.
// A game played on the board, or one that left the loaded game's moves: tags Event "Vs Engine", Site
// `site`, White and Black ("Human" on `user_side`, "Engine" on the other). While the positions are
// within `loaded`: its Event, Site, Date, Round, White and Black ("?" for one it lacks) and its
// ratings. The result is the one the last position shows when it is mate or stalemate; else the
// loaded game's when the positions hold every one of its moves; else "*".
SavedGameText saved_game_text(const std::vector<chess::Board>& positions, chess::Color user_side,
                              std::string_view site, const std::optional<LoadedGameTags>& loaded = std::nullopt);

// Creates or atomically replaces `path` with the game.
ExportResult save_game_file(const std::vector<chess::Board>& positions, chess::Color user_side,
                            const std::filesystem::path& path,
                            const std::optional<LoadedGameTags>& loaded = std::nullopt);

// Adds the game, after a line break, to the end of `path` (created when missing), whole or not at all.
ExportResult append_game_file(const std::vector<chess::Board>& positions, chess::Color user_side,
                              const std::filesystem::path& path,
                              const std::optional<LoadedGameTags>& loaded = std::nullopt);
