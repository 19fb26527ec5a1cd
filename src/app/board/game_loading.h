#pragma once
// Putting PGN games on the board for analysis: the game library, a fetched game, a library row and
// a pasted line. The loaders replay the moves and rewind, so the whole game waits on the redo stacks.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "app/platform_op.h"
#include "services/pgn/pgn_game.h"

// The games become the library and the explorer's reference games.
void set_game_list(App& app, std::vector<PgnGame> games);

// Starts a fresh history at the start position, replays the SAN moves (unreadable ones skipped) and
// rewinds to the start.
void replay_and_rewind(App& app, const SanList& moves);

// The first game of the text; a running engine is told the start position at once. No task.
[[nodiscard]] Task load_pgn_games(App& app, std::string_view text);
// Game `index` of the library, with its comments (or "📖 Book" marks) and variations.
[[nodiscard]] Task select_pgn_game(App& app, std::uint32_t index);
// The first game of pgn_line_text; every parsed game becomes the library. False when the text
// holds no game (nothing changes then).
bool load_pgn_line(App& app);

inline constexpr std::string_view book_mark = "📖 Book";
