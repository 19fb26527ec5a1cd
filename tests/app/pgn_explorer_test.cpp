/*
 * Tests how the local-database explorer answers for the board's position, and how Training replies
 * with the database's move. set_game_list fills the explorer rows, the move text, the listed games
 * and the arrows from parsed games. refresh_opening_name refreshes them after moves are played or
 * a position is set. check_and_make_pgn_move plays the top database move for the opponent and
 * clears the redo stacks. Each test builds the App state directly with explorer_online false,
 * plays or sets the position, and refreshes before reading the explorer fields.
 */
#include "app/explorer/pgn_explorer.h"
#include "app/board/database_reply.h"

#include <gtest/gtest.h>

#include "app/board/board_helpers.h"
#include "app/board/game_loading.h"
#include "app/explorer/opening_name.h"
#include "chess_test_support.h"
#include "played_line.h"
#include "services/pgn/pgn.h"
#include "support/test_files.h"

namespace {

// The three-game fixture is parsed fresh for each call.
std::vector<PgnGame> three_games() { return parse_pgn_games(fixture_text("pgn/explorer_three.pgn")); }

// App in Classroom with the local database and the three-game fixture, explorer refreshed.
App explorer_app() {
  App app;
  app.mode = AppMode::Classroom;
  app.explorer_online = false;
  set_game_list(app, three_games());
  return app;
}

}  // namespace

TEST(PgnExplorer, StartPositionRowsTextsAndGames) {
  App app = explorer_app();
  EXPECT_EQ(app.explorer_rows, (std::vector<PgnExplorerRow>{{"e4", 2, "W:50% D:50% L:0%"},
                                                            {"d4", 1, "W:0% D:0% L:100%"}}));
  EXPECT_EQ(app.db_next_move, "e4");
  EXPECT_EQ(app.db_moves_text, "e4 (2), d4 (1)");
  EXPECT_EQ(app.explorer_games, (std::vector<ExplorerGame>{{"Anna vs Boris (1-0) [2020]", 0},
                                                           {"Carl vs Dana (1/2-1/2) [2021]", 1},
                                                           {"Eve vs Finn (0-1) [????]", 2}}));
  EXPECT_EQ(app.pgn_arrows, (std::vector<Arrow>{arrow("e2", "e4"), arrow("d2", "d4")}));
}

TEST(PgnExplorer, TranspositionFindsTheContinuation) {
  App app = explorer_app();
  // Each position is looked up by itself, so the two games that reach it after these four moves
  // supply their continuations.
  ASSERT_TRUE(play_line(app, {"e4", "e5", "Nf3", "Nc6"}));
  refresh_opening_name(app);
  EXPECT_EQ(app.explorer_rows, (std::vector<PgnExplorerRow>{{"Bb5", 1, "W:100% D:0% L:0%"},
                                                            {"Bc4", 1, "W:0% D:100% L:0%"}}));
  EXPECT_EQ(app.db_moves_text, "Bb5 (1), Bc4 (1)");
  EXPECT_EQ(app.pgn_arrows, (std::vector<Arrow>{arrow("f1", "b5"), arrow("f1", "c4")}));
  EXPECT_EQ(app.explorer_games.size(), 2u);
}

// The first line ends where a game ends, and "a3" reaches a position no game contains. Both leave
// every explorer field empty.
TEST(PgnExplorer, GameEndingHereAndUnknownPositionsAddNothing) {
  for (auto line : {std::initializer_list<const char*>{"e4", "e5", "Nf3", "Nc6", "Bb5", "a6"},
                    std::initializer_list<const char*>{"a3"}}) {
    App app = explorer_app();
    ASSERT_TRUE(play_line(app, line));
    refresh_opening_name(app);
    EXPECT_TRUE(app.explorer_rows.empty());
    EXPECT_TRUE(app.explorer_games.empty());
    EXPECT_TRUE(app.pgn_arrows.empty());
    EXPECT_EQ(app.db_next_move, "");
    EXPECT_EQ(app.db_moves_text, "");
  }
}

TEST(PgnExplorer, SetUpPositionIsLookedUpByItsHash) {
  // A position put on the board by hand has a history of one position and is still no start position.
  App app = explorer_app();
  // The FEN is the position after 1. d4 d5, set up directly instead of played.
  const chess::Board set_up = *chess::Board::from_fen("rnbqkbnr/ppp1pppp/8/3p4/3P4/8/PPP1PPPP/RNBQKBNR w KQkq - 0 2").board;
  app.game = chess::Game(set_up);
  history_reset(app, set_up);
  refresh_opening_name(app);
  // Only the d4 game reaches this position, so its move c4 is the single row.
  EXPECT_EQ(app.explorer_rows, (std::vector<PgnExplorerRow>{{"c4", 1, "W:0% D:0% L:100%"}}));
  EXPECT_EQ(app.pgn_arrows, (std::vector<Arrow>{arrow("c2", "c4")}));
}

// There are 36 unfinished games, 35 opening with e4 and one with d4. The "*" result counts as
// neither win, draw nor loss, so every row reads 0%.
TEST(PgnExplorer, ThirtyLabelsDuplicatesOnceAndUnfinishedResults) {
  std::string pgn;
  for (int i = 0; i < 35; ++i) pgn += "[Event \"e\"]\n[White \"P" + std::to_string(i) + "\"]\n\n1. e4 *\n\n";
  pgn += "[Event \"e\"]\n[White \"P0\"]\n\n1. d4 *\n\n";  // same label as the first game
  App app;
  app.mode = AppMode::Classroom;
  app.explorer_online = false;
  set_game_list(app, parse_pgn_games(pgn));
  EXPECT_EQ(app.explorer_rows, (std::vector<PgnExplorerRow>{{"e4", 35, "W:0% D:0% L:0%"},
                                                            {"d4", 1, "W:0% D:0% L:0%"}}));
  // The listed games stop at explorer_game_limit. The last index checked is 29, so games beyond
  // that are not listed. A game that repeats the first game's label does not change the first
  // entry. A missing Black name shows as "Unknown".
  ASSERT_EQ(app.explorer_games.size(), explorer_game_limit);
  EXPECT_EQ(app.explorer_games.front().label, "P0 vs Unknown (*) [????]");
  EXPECT_EQ(app.explorer_games.back().game_index, 29u);
}

TEST(PgnExplorer, StatsInShortestSinglePrecisionForm) {
  struct Case { std::uint32_t w, d, l, games; const char* text; };
  // Each share is out of the games count, not w+d+l. 1 of 4 is 25%, and 1/3 as a float prints as
  // 33.333336, its shortest single-precision form.
  const Case cases[] = {
      {1, 1, 1, 3, "W:33.333336% D:33.333336% L:33.333336%"},
      {2, 0, 0, 2, "W:100% D:0% L:0%"},
      {1, 0, 1, 4, "W:25% D:0% L:25%"},
      {2, 1, 0, 3, "W:66.66667% D:33.333336% L:0%"},
  };
  for (const auto& c : cases) { EXPECT_EQ(explorer_stats_text(c.w, c.d, c.l, c.games), c.text); }
}

TEST(CheckAndMakePgnMove, DatabaseRepliesOnItsTurnOnly) {
  struct Case { const char* name; PlayAs play_as; AppMode mode; chess::Color user; const char* db_move; };
  const Case cases[] = {
      {"both sides are the user's", PlayAs::Both, AppMode::Training, chess::Color::Black, "e4"},
      {"not Training", PlayAs::Black, AppMode::Classroom, chess::Color::Black, "e4"},
      {"user to move", PlayAs::White, AppMode::Training, chess::Color::White, "e4"},
      {"no database move", PlayAs::Black, AppMode::Training, chess::Color::Black, ""},
      {"database move not legal here", PlayAs::Black, AppMode::Training, chess::Color::Black, "e5"},
  };
  // Each case must leave the game untouched: no task, one position and no ply. "e5" is not a legal
  // move for White at the start.
  for (const auto& c : cases) {
    App app;
    app.play_as = c.play_as;
    app.mode = c.mode;
    app.user_side = c.user;
    app.db_next_move = c.db_move;
    EXPECT_TRUE(check_and_make_pgn_move(app).empty()) << c.name;
    EXPECT_EQ(app.positions.size(), 1u) << c.name;
    EXPECT_EQ(app.game.ply_count(), 0u) << c.name;
  }
}

TEST(CheckAndMakePgnMove, PlaysTheMostPlayedMoveAndAsksForTheNext) {
  App app = explorer_app();
  app.mode = AppMode::Training;
  app.play_as = PlayAs::Black;
  app.user_side = chess::Color::Black;
  app.eval_score = 0.25f;
  // Arrows and redo stacks are filled first, to show that the database move clears them.
  app.user_arrows = {{1, 2}};
  app.positions_redo = {chess::Board::start()};
  app.move_texts_redo = {"x"};
  app.san_moves_redo = {"x"};
  app.evals_redo = {0};
  refresh_opening_name(app);
  ASSERT_EQ(app.db_next_move, "e4");

  const Task task = check_and_make_pgn_move(app);
  EXPECT_EQ(app.san_moves, std::vector<std::string>{"e4"});
  EXPECT_EQ(app.move_texts, std::vector<std::string>{"e4"});
  // The eval list gains the current score of 0.25 after the starting 0.0.
  EXPECT_EQ(app.evals, (std::vector<float>{0.0f, 0.25f}));
  EXPECT_EQ(app.positions.size(), 2u);
  EXPECT_TRUE(app.positions_redo.empty());
  EXPECT_TRUE(app.evals_redo.empty());
  EXPECT_TRUE(app.user_arrows.empty());
  EXPECT_EQ(app.last_move_from, chess::Square::parse("e2")->index());
  EXPECT_EQ(app.last_move_to, chess::Square::parse("e4")->index());
  EXPECT_EQ(app.current_fen, fix_fen_en_passant(app.game.board().fen()));
  // The explorer now shows Black's replies from the database.
  EXPECT_EQ(app.db_moves_text, "e5 (1), Nc6 (1)");
  ASSERT_EQ(task.effects.size(), 1u);
  // The reply is one Ready TrainingReply message, which asks for the next step.
  EXPECT_TRUE(std::holds_alternative<msg::TrainingReply>(std::get<Task::Ready>(task.effects[0]).message));
}

TEST(CheckAndMakePgnMove, AnUnderPromotionShowsItsPiece) {
  for (const auto& [lang, text] : {std::pair{Language::English, "bxa8=N"}, std::pair{Language::French, "bxa8=C"}}) {
    App app;
    app.ui_lang = lang;
    app.explorer_online = false;
    const auto games = parse_pgn_games(fixture_text("pgn/old_collection.pgn"));
    // After eight plies forward and the redo history cleared, the ninth ply, bxa8=N, is the
    // database's move for White while the user plays Black.
    set_game_list(app, {games[1]});  // 1. a4 b5 2. axb5 a6 3. bxa6 Bb7 4. axb7 Nc6 5. bxa8=N
    replay_and_rewind(app, games[1].moves);
    for (int ply = 0; ply < 8; ++ply) ASSERT_TRUE(history_step_forward(app));
    history_clear_redo(app);
    app.mode = AppMode::Training;
    app.play_as = PlayAs::Black;
    app.user_side = chess::Color::Black;
    refresh_opening_name(app);
    ASSERT_EQ(app.db_next_move, "bxa8=N");
    (void)check_and_make_pgn_move(app);
    ASSERT_EQ(app.move_texts.size(), 9u);
    // The move text uses the interface language's letter for the knight, C in French.
    EXPECT_EQ(app.move_texts.back(), text);
    EXPECT_EQ(app.game.board().piece_at(*chess::Square::parse("a8")),
              (chess::Piece{chess::PieceKind::Knight, chess::Color::White}));
  }
}
