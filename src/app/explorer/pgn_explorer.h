#pragma once
// The PGN-database position explorer: which moves the reference games played from the position on
// the board, how often and with which results, which games reached it, and the database's reply in
// Training is chosen from these rows (app/board/database_reply.h plays it).
#include <cstdint>
#include <string>

#include "app/app.h"
#include "app/platform_op.h"
#include "services/pgn/pgn_game.h"

// Fills explorer_rows, explorer_games (at most 30), pgn_arrows, db_next_move and db_moves_text;
// the caller has emptied them.
void refresh_pgn_explorer(App& app);


inline constexpr std::size_t explorer_game_limit = 30;

// "{white} vs {black} ({result}) [{date}]".
std::string explorer_game_label(const PgnGame& game);
// "W:{}% D:{}% L:{}%", single precision, shortest form.
std::string explorer_stats_text(std::uint32_t white_wins, std::uint32_t draws, std::uint32_t black_wins,
                                std::uint32_t games);
