/*
 * Drives handle_board_move through each app mode and checks the helpers that choose move sounds,
 * write variation text and turn a king dropped on its rook into castling. Each test builds an App
 * with board_test_app, either loading puzzles or, through game_app, resetting the history to a
 * FEN, then plays drags given as from and to squares. The checks then read the App's lists, status
 * text and flags, plus the sounds and delays that RecordingAudio saw. Puzzle tests call
 * settle_screen_state after a move where the screen state matters.
 */
#include "app/screen_state.h"
#include "app/board/board_moves.h"

#include <gtest/gtest.h>

#include "app/board/board_helpers.h"
#include "app/puzzles/puzzle_loading.h"
#include "board_test_support.h"
#include "chess/san.h"
#include "chess/uci.h"
#include "services/i18n/lang.h"
#include "support/positions.h"

using namespace msg;

namespace {

// Dereferences the parse result, so every FEN given here must parse.
chess::Board fen(const char* text) { return *chess::Board::from_fen(text).board; }

// A game in Classroom (or another mode) from `start`.
App game_app(AppMode mode, const char* start_fen, std::shared_ptr<RecordingAudio>* audio = nullptr) {
  // history_reset follows the new game so positions and evals start from this board alone.
  App app = board_test_app(audio);
  app.mode = mode;
  const chess::Board start = fen(start_fen);
  app.game = chess::Game(start);
  history_reset(app, start);
  return app;
}

void play(App& app, const char* from, const char* to) { handle_board_move(app, sq(from), sq(to)); }

// True only for a task with exactly one effect, a Ready message holding StepForward: the form in
// which the next main-line move is handed back instead of being played at once.
bool delivers_step_forward(const Task& task) {
  if (task.effects.size() != 1) return false;
  const auto* ready = std::get_if<Task::Ready>(&task.effects[0]);
  return ready && std::holds_alternative<StepForward>(ready->message);
}

}  // namespace

TEST(MoveSoundKind, MateBeforeCheckBeforeCaptureBeforeAQuietMove) {
  struct Case {
    const char* fen;
    const char* text;
    SoundKind mate_rule;
    SoundKind puzzle_rule;
  };
  // Each board is the position after the move: the fool's mate and rook check boards give mate and
  // check by themselves, while on the start position the #, + and x marks in the text decide. The
  // puzzle rule sounds a mate as a check.
  const Case cases[] = {
      {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", "Qh4", SoundKind::Checkmate, SoundKind::Check},
      {start_fen, "Qxf7#", SoundKind::Checkmate, SoundKind::Capture},
      {"4k3/8/8/8/8/8/8/4R1K1 b - - 0 1", "Re1", SoundKind::Check, SoundKind::Check},
      {start_fen, "Bb5+", SoundKind::Check, SoundKind::Check},
      {start_fen, "exd5", SoundKind::Capture, SoundKind::Capture},
      {start_fen, "e4", SoundKind::OnePiece, SoundKind::OnePiece},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(move_sound_kind(fen(c.fen), c.text), c.mate_rule) << c.text;
    EXPECT_EQ(puzzle_step_sound_kind(fen(c.fen), c.text), c.puzzle_rule) << c.text;
  }
}

TEST(VariationText, NumbersWhiteMovesAndMarksABlackStart) {
  struct Case {
    std::vector<std::string> redo;  // next ply last
    std::size_t first_ply;
    const char* text;
  };
  // Plies count from zero, so white moves have even numbers: ply 3 is black's second move and
  // opens with 2...Nc6. A white move is followed by two spaces before black's reply.
  const Case cases[] = {
      {{"Nf3", "e5", "e4"}, 0, "1. e4  e5 2. Nf3"},
      {{"Bb5", "Nc6"}, 3, "2...Nc6 3. Bb5"},
      {{"d4"}, 2, "2. d4"},
      {{}, 4, ""},
  };
  for (const auto& c : cases) { EXPECT_EQ(variation_text(c.redo, c.first_ply), c.text); }
}

TEST(CastlingTarget, KingOntoItsOwnRookCastlesOtherDropsKeepTheirSquares) {
  const chess::Board both = fen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  const chess::Board mixed = fen("4k3/8/8/8/8/8/8/r3K2R w K - 0 1");
  struct Case {
    const chess::Board& board;
    const char* from;
    const char* to;
    const char* result;
  };
  // Only a king dropped on a rook of its own colour becomes the castling square; the other drops
  // return the target unchanged.
  const Case cases[] = {
      {both, "e1", "h1", "g1"}, {both, "e1", "a1", "c1"}, {both, "e8", "h8", "g8"},
      {both, "e8", "a8", "c8"}, {mixed, "e1", "a1", "a1"},  // a rook of the other colour
      {both, "a1", "e1", "e1"},  // a rook onto its king
  };
  for (const auto& c : cases) { EXPECT_EQ(castling_target(c.board, sq(c.from), sq(c.to)), sq(c.result)) << c.from << c.to; }
}

// --- Puzzle -------------------------------------------------------------------------------------

TEST(PuzzleMove, ACorrectMoveIsAnsweredByTheReplyAndTheLastOneSolvesThePuzzle) {
  std::shared_ptr<RecordingAudio> audio;
  App app = board_test_app(&audio);
  // With auto-load off the solved puzzle stays on the board for the last checks.
  app.settings_tab.config.auto_load_next = false;
  app.puzzle_list = {opening_puzzle(), scholars_mate_puzzle()};
  ASSERT_TRUE(load_puzzle(app, false));

  // The first puzzle starts with e4 already played; the correct e5 is answered at once by the
  // solution's Nf3, and the call returns no task.
  EXPECT_TRUE(handle_board_move(app, sq("e7"), sq("e5")).empty());
  settle_screen_state(app);  // as update does after every message
  EXPECT_EQ(app.move_texts, (std::vector<std::string>{"e4", "e5", "Nf3"}));
  EXPECT_EQ(app.positions.size(), 4u);
  EXPECT_EQ(app.evals.size(), 4u);
  // Index 3 counts e4, e5 and Nf3.
  EXPECT_EQ(app.puzzle_move_index, 3u);
  EXPECT_EQ(app.last_move_from, sq("g1"));
  EXPECT_EQ(app.last_move_to, sq("f3"));
  EXPECT_EQ(app.puzzle_board.fen(), "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2");
  EXPECT_EQ(app.status_text, tr(Language::English, "correct_move"));
  EXPECT_EQ(audio->played, (std::vector<SoundKind>{SoundKind::OnePiece, SoundKind::OnePiece}));
  // The user's move sounds at once, the reply a quarter second later.
  EXPECT_EQ(audio->delays, (std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(0), std::chrono::milliseconds(250)}));

  handle_board_move(app, sq("b8"), sq("c6"));
  // Status 1 is solved; Nc6 was the last solution move.
  EXPECT_EQ(app.puzzle_status, 1);
  EXPECT_EQ(app.status_text, tr(Language::English, "correct_puzzle"));
  EXPECT_EQ(app.puzzle_index, 0u);  // auto-load off: the next one waits
  EXPECT_EQ(app.move_texts.back(), "Nc6");
}

TEST(PuzzleMove, AWrongMoveKeepsTheBoardAndNamesTheSideToPlay) {
  struct Case {
    Puzzle puzzle;
    const char* from;
    const char* to;
    const char* text;
  };
  // Every wrong try, legal or not, is refused the same way, including a king move where the
  // solution wants the pawn.
  const Case cases[] = {
      {opening_puzzle(), "d7", "d5", "wrong_move_black_play"},
      {scholars_mate_puzzle(), "h5", "e5", "wrong_move_white_play"},
      {opening_puzzle(), "e7", "e3", "wrong_move_black_play"},   // not even legal
      {promotion_puzzle(), "e1", "e2", "wrong_move_white_play"},  // the king instead of the pawn
  };
  for (const auto& c : cases) {
    std::shared_ptr<RecordingAudio> audio;
    App app = board_test_app(&audio);
    app.puzzle_list = {c.puzzle};
    ASSERT_TRUE(load_puzzle(app, false));
    const chess::Board board = app.puzzle_board;
    const auto positions = app.positions;
    app.engine_eval_text = "+1.0";
    app.engine_lines = {"line"};
    // Engine output and arrows are set first so the checks below show that a wrong move clears
    // them.
    app.engine_line_arrows[0] = Arrow{sq("d2"), sq("d4")};
    app.user_arrows = {{1, 2}};
    handle_board_move(app, sq(c.from), sq(c.to));
    settle_screen_state(app);  // as update does after every message
    EXPECT_EQ(app.status_text, tr(Language::English, c.text)) << c.from << c.to;
    EXPECT_EQ(app.puzzle_board, board);
    EXPECT_EQ(app.positions, positions);
    // The index stays where loading left it.
    EXPECT_EQ(app.puzzle_move_index, 1u);
    EXPECT_TRUE(app.engine_eval_text.empty());
    EXPECT_TRUE(app.engine_lines.empty());
    EXPECT_FALSE(app.engine_line_arrows[0].has_value());  // the emptied line's arrow goes with it
    EXPECT_TRUE(app.user_arrows.empty());
    EXPECT_EQ(audio->played, std::vector<SoundKind>{SoundKind::Illegal});
  }
}

TEST(PuzzleMove, PromotionCountsOnlyWithTheSolutionsPiece) {
  // search_tab.promotion_piece is the piece a drag promotes to; only the queen matches the
  // solution, so the knight leaves the puzzle unsolved at status 0.
  for (auto [piece, accepted] : {std::pair{PromotionPiece::Queen, true}, std::pair{PromotionPiece::Knight, false}}) {
    App app = board_test_app();
    app.settings_tab.config.auto_load_next = false;
    app.search_tab.promotion_piece = piece;
    app.puzzle_list = {promotion_puzzle()};
    ASSERT_TRUE(load_puzzle(app, false));
    handle_board_move(app, sq("e7"), sq("e8"));
    EXPECT_EQ(app.puzzle_status, accepted ? 1 : 0);
    if (accepted) { EXPECT_EQ(app.move_texts.back(), "e8=Q"); }
  }
}

TEST(PuzzleMove, AnotherMateIsAcceptedAndEndsThePuzzleEvenBeforeTheDataEnds) {
  struct Case {
    const char* name;
    Puzzle puzzle;
  };
  // Both solutions want another move, yet a1a8 mates and ends the puzzle, the second even while
  // the data has two more plies.
  const Case cases[] = {
      {"mate with the other rook, last solution move", back_rank_puzzle("b7b6 e1e8")},
      {"mate while the data wants a quiet move and goes on", back_rank_puzzle("b7b6 a1a2 h7h6 a2a8")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::shared_ptr<RecordingAudio> audio;
    App app = board_test_app(&audio);
    app.puzzle_list = {c.puzzle};
    ASSERT_TRUE(load_puzzle(app, false));
    handle_board_move(app, sq("a1"), sq("a8"));
    EXPECT_EQ(app.puzzle_status, 2);  // the last puzzle with auto-load on
    EXPECT_EQ(app.status_text, tr(Language::English, "all_puzzles_done"));
    EXPECT_EQ(app.puzzle_board.status(), chess::Status::Checkmate);
    // With the last puzzle done the history is reset to the mated board: one position, one eval,
    // no move texts and no last move.
    EXPECT_EQ(app.positions, std::vector<chess::Board>{app.puzzle_board});
    EXPECT_EQ(app.evals.size(), 1u);
    EXPECT_TRUE(app.move_texts.empty());
    EXPECT_FALSE(app.last_move_from.has_value());
    EXPECT_FALSE(app.last_move_to.has_value());
    // Only the user's move sounds; the finished puzzle plays no reply.
    EXPECT_EQ(audio->played, std::vector<SoundKind>{SoundKind::Checkmate});
  }
}

TEST(PuzzleMove, ASolvedPuzzleLoadsTheNextWhenAutoLoadIsOn) {
  App app = board_test_app();
  app.puzzle_list = {scholars_mate_puzzle(), opening_puzzle()};
  ASSERT_TRUE(load_puzzle(app, false));
  handle_board_move(app, sq("h5"), sq("f7"));
  // The next puzzle replaces the solved one; puzzle_number_text counts from one while puzzle_index
  // counts from zero.
  EXPECT_EQ(app.puzzle_index, 1u);
  EXPECT_EQ(app.puzzle_number_text, "2");
  EXPECT_EQ(app.puzzle_status, 0);
  EXPECT_EQ(app.move_texts, std::vector<std::string>{"e4"});
  EXPECT_EQ(app.status_text, tr(Language::English, "black_to_move"));
}

TEST(PuzzleMove, WithSoundOffNothingPlays) {
  std::shared_ptr<RecordingAudio> audio;
  App app = board_test_app(&audio);
  app.settings_tab.config.play_sound = false;
  app.puzzle_list = {opening_puzzle()};
  ASSERT_TRUE(load_puzzle(app, false));
  EXPECT_TRUE(handle_board_move(app, sq("e7"), sq("e5")).empty());
  // A wrong move here would otherwise record the Illegal sound.
  handle_board_move(app, sq("a7"), sq("a6"));
  EXPECT_TRUE(audio->played.empty());
}

// --- Classroom and Engine -----------------------------------------------------------------------

TEST(FreeMove, PlaysLegalMovesWithTextsSoundAndHistoryAndRefusesIllegalOnes) {
  std::shared_ptr<RecordingAudio> audio;
  App app = game_app(AppMode::Classroom, start_fen, &audio);
  // The arrow is set so the check below shows that a legal move clears it.
  app.pgn_arrows = {{12, 28}};
  app.selection_active = true;
  EXPECT_TRUE(handle_board_move(app, sq("e2"), sq("e5")).empty());  // illegal: nothing changes
  EXPECT_EQ(app.positions.size(), 1u);
  EXPECT_TRUE(app.selection_active);

  handle_board_move(app, sq("e2"), sq("e4"));
  play(app, "d7", "d5");
  play(app, "e4", "d5");
  EXPECT_EQ(app.san_moves, (std::vector<std::string>{"e4", "d5", "exd5"}));
  EXPECT_EQ(app.positions.size(), 4u);
  EXPECT_EQ(app.evals.size(), 4u);
  EXPECT_EQ(app.game.ply_count(), 3u);
  EXPECT_EQ(app.last_move_from, sq("e4"));
  EXPECT_EQ(app.last_move_to, sq("d5"));
  EXPECT_TRUE(app.pgn_arrows.empty());
  EXPECT_EQ(audio->played, (std::vector<SoundKind>{SoundKind::OnePiece, SoundKind::OnePiece, SoundKind::Capture}));
}

TEST(FreeMove, DraggingTheKingOntoItsRookCastles) {
  App app = game_app(AppMode::Classroom, "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1");
  // e1 to h1 drops the king on its rook, which castles short and is written 0-0 with zeros; e8 to
  // a8 castles long for black.
  play(app, "e1", "h1");
  EXPECT_EQ(app.game.board().piece_at(chess::Square::parse("g1").value())->kind, chess::PieceKind::King);
  EXPECT_EQ(app.san_moves.back(), "0-0");
  play(app, "e8", "a8");
  EXPECT_EQ(app.game.board().piece_at(chess::Square::parse("c8").value())->kind, chess::PieceKind::King);
  EXPECT_EQ(app.san_moves.back(), "0-0-0");
}

TEST(FreeMove, APromotionTakesTheChosenPieceAndItsLetter) {
  App app = game_app(AppMode::Classroom, "8/4P3/8/8/8/8/k7/4K3 w - - 0 1");
  // The promotion piece comes from search_tab, and the SAN takes its letter, here e8=R.
  app.search_tab.promotion_piece = PromotionPiece::Rook;
  play(app, "e7", "e8");
  EXPECT_EQ(app.game.board().piece_at(chess::Square::parse("e8").value())->kind, chess::PieceKind::Rook);
  EXPECT_EQ(app.san_moves.back(), "e8=R");
}

TEST(FreeMove, TheNextMainLineMoveOnlyStepsForwardAnotherStoresTheMainLineOnce) {
  App app = game_app(AppMode::Classroom, start_fen);
  for (auto [from, to] : {std::pair{"e2", "e4"}, {"e7", "e5"}, {"g1", "f3"}, {"b8", "c6"}}) play(app, from, to);
  ASSERT_TRUE(history_step_back(app));
  ASSERT_TRUE(history_step_back(app));  // at 1. e4 e5, Nf3 Nc6 on the redo stacks

  app.selection_active = true;
  // Dragging the stored next move only returns a task that delivers StepForward; the board is left
  // alone at three positions and no main line is saved.
  EXPECT_TRUE(delivers_step_forward(handle_board_move(app, sq("g1"), sq("f3"))));
  EXPECT_FALSE(app.selection_active);
  EXPECT_EQ(app.positions.size(), 3u);
  EXPECT_FALSE(app.saved_main_game.has_value());

  // A different move branches: the main line is saved, the abandoned continuation becomes the
  // side-line text under index 2, the branching ply, and the redo stacks are emptied.
  play(app, "f1", "c4");
  ASSERT_TRUE(app.saved_main_game.has_value());
  EXPECT_EQ(app.saved_main_game->san_moves, (std::vector<std::string>{"e4", "e5", "Nf3", "Nc6"}));
  EXPECT_EQ(app.saved_main_game->positions.size(), 5u);
  EXPECT_EQ(app.move_variations.at(2), "2. Nf3  Nc6");
  EXPECT_TRUE(app.positions_redo.empty());
  EXPECT_TRUE(app.evals_redo.empty());
  EXPECT_EQ(app.san_moves, (std::vector<std::string>{"e4", "e5", "Bc4"}));

  // A second side line does not replace the stored main line.
  ASSERT_TRUE(history_step_back(app));
  play(app, "d2", "d4");
  EXPECT_EQ(app.saved_main_game->san_moves, (std::vector<std::string>{"e4", "e5", "Nf3", "Nc6"}));
  // Both lines left at this move stay its side lines, the last one left first.
  EXPECT_EQ(app.move_variations.at(2), "2. Bc4\n2. Nf3  Nc6");
}

TEST(EngineMove, OnlyTheUsersSideMovesUnlessPlayingBoth) {
  struct Case {
    PlayAs play_as;
    chess::Color user;
    bool moved;
  };
  // The user is White in the first case and Black in the second; with Black, white's e2e4 is
  // refused and the board stays at one position. Playing both lets either side's move through.
  const Case cases[] = {
      {PlayAs::White, chess::Color::White, true},
      {PlayAs::Black, chess::Color::Black, false},
      {PlayAs::Both, chess::Color::Black, true},
  };
  for (const auto& c : cases) {
    App app = game_app(AppMode::Engine, start_fen);
    app.play_as = c.play_as;
    app.user_side = c.user;
    play(app, "e2", "e4");
    EXPECT_EQ(app.positions.size(), c.moved ? 2u : 1u);
  }
}

// --- Training and Course ------------------------------------------------------------------------

TEST(TrainingMove, OnlyDatabaseMovesArePlayed) {
  std::shared_ptr<RecordingAudio> audio;
  App app = game_app(AppMode::Training, start_fen, &audio);
  // The only pgn arrow is d2-d4, and that is the move accepted below; e2e4 is refused with
  // TwoPieces as its sound and the selection cleared.
  app.pgn_arrows = {{sq("d2"), sq("d4")}};
  app.selection_active = true;
  handle_board_move(app, sq("e2"), sq("e4"));
  EXPECT_EQ(app.status_text, "Move not in PGN database!");
  EXPECT_FALSE(app.selection_active);
  EXPECT_EQ(app.positions.size(), 1u);
  EXPECT_EQ(audio->played, std::vector<SoundKind>{SoundKind::TwoPieces});

  // User arrows are set so the check below shows that an accepted move clears them.
  app.user_arrows = {{1, 2}};
  handle_board_move(app, sq("d2"), sq("d4"));
  EXPECT_EQ(app.status_text, "Correct!");
  EXPECT_EQ(app.san_moves, std::vector<std::string>{"d4"});
  EXPECT_TRUE(app.user_arrows.empty());
  EXPECT_EQ(audio->played.back(), SoundKind::OnePiece);
}

TEST(CourseMove, OnlyBookMovesCountAndCastlingIsComparedAsTheKingsMove) {
  std::shared_ptr<RecordingAudio> audio;
  App app = game_app(AppMode::Course, "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1", &audio);
  app.play_as = PlayAs::Both;  // no computer reply
  // The book move is written e1g1, so the long castle e1c1 is refused, while the king dropped on
  // h1 turns into e1g1 and counts.
  app.book_moves = {BookCandidate{"e1g1", 10}};
  handle_board_move(app, sq("e1"), sq("c1"));
  EXPECT_EQ(app.status_text, "Not in Book!");
  EXPECT_EQ(app.positions.size(), 1u);
  EXPECT_EQ(audio->played, std::vector<SoundKind>{SoundKind::TwoPieces});

  handle_board_move(app, sq("e1"), sq("h1"));
  EXPECT_EQ(app.status_text, "Correct Book Move!");
  EXPECT_EQ(app.san_moves, std::vector<std::string>{"0-0"});
  EXPECT_EQ(app.positions.size(), 2u);
}
