/*
 * Checks every path that puts a PGN game on the board: choosing a library game, loading PGN text,
 * loading the pasted line, and opening a file in the library through update. The helper
 * expect_rewound checks the shared rule that a loaded game shows only the start position, with
 * every ply waiting on the redo stacks and all four stacks the same length. The redo stacks keep
 * the first ply at the back, so stepping forward pops from there. Other tests cover which
 * decorations a load clears or keeps, and the engine feed. Also covered are promotion texts in
 * each language, the game tags kept, counts of games left out, and notes and side lines shown by
 * the notation.
 */
#include "app/screen_state.h"
#include "app/board/game_loading.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/board/board_helpers.h"
#include "app/library/library_view.h"
#include "app/side/notation_view.h"
#include "app/side/reference_db_view.h"
#include "app/update.h"
#include "board_test_support.h"
#include "engine_app_support.h"
#include "services/i18n/lang.h"
#include "services/pgn/pgn.h"
#include "support/test_files.h"

namespace {

// One position shown, every ply on the redo stacks, in step.
void expect_rewound(const App& app, std::size_t plies) {
  EXPECT_EQ(app.positions.size(), 1u);
  EXPECT_TRUE(app.positions.front() == chess::Board::start());
  EXPECT_TRUE(app.game.board() == chess::Board::start());
  EXPECT_TRUE(app.move_texts.empty());
  EXPECT_TRUE(app.san_moves.empty());
  // The start position alone carries one eval of 0, and every ply on the redo stack carries 0 as
  // well.
  EXPECT_EQ(app.evals, std::vector<float>{0.0f});
  EXPECT_EQ(app.positions_redo.size(), plies);
  EXPECT_EQ(app.move_texts_redo.size(), plies);
  EXPECT_EQ(app.san_moves_redo.size(), plies);
  EXPECT_EQ(app.evals_redo, std::vector<float>(plies, 0.0f));
  EXPECT_EQ(app.mode, AppMode::Classroom);
}

// moves_text(2) gives "1. Nf3 Nf6 2. Ng1 Ng8 *"; the knights return home every four plies.
std::string moves_text(int full_moves) {
  // Knights out and back, a full move per line: always legal.
  static const char* cycle[] = {"Nf3", "Nf6", "Ng1", "Ng8"};
  std::string text;
  for (int ply = 0; ply < 2 * full_moves; ++ply) {
    // A move number goes before each even ply, the white move.
    if (ply % 2 == 0) text += std::to_string(ply / 2 + 1) + ". ";
    text += std::string(cycle[ply % 4]) + " ";
  }
  return text + "*";
}

}  // namespace

// 25 full moves make 50 plies. Selecting game 0 must rewind to the start and switch to the
// Notation tab. It must drop arrows, the last-move mark and the eval text, and replace the stale
// evals_redo with 50 zeros.
TEST(SelectPgnGame, LibraryGameWaitsOnTheRedoStacks) {
  App app;
  set_game_list(app, parse_pgn_games("[Event \"x\"]\n\n" + moves_text(25) + "\n"));
  app.user_arrows = {{1, 2}};
  app.hint_arrow = Arrow{3, 4};
  app.last_move_from = 12;
  app.engine_eval_text = "+0.3";
  app.evals_redo = {1.5f, 2.5f};
  (void)select_pgn_game(app, 0);
  settle_screen_state(app);  // as update does after every message
  expect_rewound(app, 50);
  // The back of the redo stack is the first ply to replay, so it holds Nf3.
  EXPECT_EQ(app.san_moves_redo.back(), "Nf3");
  EXPECT_EQ(app.panel_tab, PanelTab::Notation);
  EXPECT_TRUE(app.user_arrows.empty());
  EXPECT_FALSE(app.hint_arrow);
  EXPECT_FALSE(app.last_move_from);
  EXPECT_TRUE(app.engine_eval_text.empty());
  EXPECT_EQ(app.current_fen, fix_fen_en_passant(chess::Board::start().fen()));

  // Stepping forward through the stacks replays the game to its end.
  while (history_step_forward(app)) {
  }
  EXPECT_EQ(app.san_moves.size(), 50u);
  // 50 plies of the knight cycle end with both knights out.
  EXPECT_TRUE(app.game.board() ==
              *chess::Board::from_fen("rnbqkb1r/pppppppp/5n2/8/8/5N2/PPPPPPPP/RNBQKB1R w KQkq - 0 1").board);
}

// The stale annotation {7,"old"} must be replaced in every case. Without comments, each ply gets
// the book mark. A single comment removes all marks and only the comment stays.
TEST(SelectPgnGame, BookMarksOnlyForGamesWithoutComments) {
  struct Case { const char* name; const char* pgn; std::map<std::uint32_t, std::string> annotations; };
  const Case cases[] = {
      {"four plies, no comments", "1. e4 e5 2. Nf3 Nc6 *", {{0, "📖 Book"}, {1, "📖 Book"}, {2, "📖 Book"}, {3, "📖 Book"}}},
      {"one comment, no marks", "1. e4 e5 {solid} 2. Nf3 Nc6 *", {{1, "solid"}}},
      {"marks stop at ten plies", "1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 Nf6 4. Ng1 Ng8 5. Nf3 Nf6 6. Ng1 *", {}},
  };
  for (const auto& c : cases) {
    App app;
    app.move_annotations = {{7, "old"}};
    set_game_list(app, parse_pgn_games(c.pgn));
    (void)select_pgn_game(app, 0);
    // The third game has 11 plies but only plies 0 to 9 are marked, so this case checks the count
    // and the last key instead of the map.
    if (std::string(c.name) == "marks stop at ten plies") {
      EXPECT_EQ(app.move_annotations.size(), 10u) << c.name;
      EXPECT_EQ(app.move_annotations.rbegin()->first, 9u) << c.name;
    } else {
      EXPECT_EQ(app.move_annotations, c.annotations) << c.name;
    }
  }
}

TEST(SelectPgnGame, VariationsAndIndexPastTheLibrary) {
  App app;
  set_game_list(app, parse_pgn_games(fixture_text("pgn/explorer_three.pgn")));
  ASSERT_EQ(app.loaded_games.size(), 3u);
  ASSERT_EQ(app.reference_games.size(), 3u);
  const App before = app;
  // Index 3 is past the three games: no task is returned, and the mode and positions are
  // unchanged.
  const Task none = select_pgn_game(app, 3);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(app.mode, before.mode);
  EXPECT_EQ(app.positions.size(), before.positions.size());

  app.game_result = "earlier game";
  (void)select_pgn_game(app, 1);
  expect_rewound(app, 6);
  // The game's result replaces the earlier one, and its one comment sits at ply 4.
  EXPECT_EQ(app.game_result, app.loaded_games[1].result) << "the names and the result come with the game";
  EXPECT_EQ(app.move_annotations, (std::map<std::uint32_t, std::string>{{4, "transposed"}}));
}

// load_pgn_games takes the first game from the text and clears the annotations and variations. It
// keeps the eval text and best-move arrow, which belong to the start position it rewinds to. It
// leaves the library's loaded_games alone.
TEST(LoadPgnGames, FirstGameOnlyAndDecorationsCleared) {
  App app;
  app.move_annotations = {{0, "old"}};
  app.move_variations = {{0, "1. d4"}};
  stamp_annotations(app);
  stamp_variations(app);
  // The engine's reading of the start position, which the loaded game is rewound to.
  app.engine_output_fen = fix_fen_en_passant(chess::Board::start().fen());
  app.engine_eval_text = "kept";
  app.best_move_arrow = Arrow{1, 2};
  app.loaded_games = parse_pgn_games("1. d4 *");
  (void)load_pgn_games(app, fixture_text("pgn/explorer_three.pgn"));
  settle_screen_state(app);  // as update does after every message
  expect_rewound(app, 6);
  EXPECT_EQ(app.game_result, "1-0");
  EXPECT_TRUE(app.move_annotations.empty());
  EXPECT_TRUE(app.move_variations.empty());
  EXPECT_EQ(app.engine_eval_text, "kept") << "still of the position shown";
  EXPECT_EQ(app.best_move_arrow, (Arrow{1, 2}));
  EXPECT_EQ(app.loaded_games.size(), 1u);  // the library is not touched

  App untouched;
  // Text without moves returns no task and leaves the app in its default Puzzle mode.
  EXPECT_TRUE(load_pgn_games(untouched, "no moves here").empty());
  EXPECT_EQ(untouched.mode, AppMode::Puzzle);
}

// broken.pgn stops at an illegal move; the two legal plies before it are loaded, and the redo
// stack holds e5 above e4.
TEST(LoadPgnGames, IllegalMoveInTheFileLoadsTheLegalPart) {
  App app;
  (void)load_pgn_games(app, fixture_text("pgn/broken.pgn"));
  expect_rewound(app, 2);
  EXPECT_EQ(app.san_moves_redo, (std::vector<std::string>{"e5", "e4"}));
}

TEST(LoadPgnGames, RunningEngineHearsTheStartPosition) {
  App app;
  app.engine_stopped = false;
  // The channel holds up to 4 messages; the start FEN must be the only one in it.
  app.engine_channel = std::make_shared<runtime::BoundedChannel<std::string>>(4);
  EXPECT_TRUE(load_pgn_games(app, "1. e4 e5 *").empty()) << "sent at once, not through the pool";
  EXPECT_EQ(app.engine_channel->try_receive(), fix_fen_en_passant(chess::Board::start().fen()));
  EXPECT_EQ(app.engine_channel->try_receive(), std::nullopt);

  app.engine_stopped = true;
  // engine_sent_fen is cleared, which rules it out as the reason nothing is sent; only
  // engine_stopped is left to hold the FEN back.
  app.engine_sent_fen.clear();
  EXPECT_TRUE(load_pgn_games(app, "1. e4 e5 *").empty());
  EXPECT_EQ(app.engine_channel->try_receive(), std::nullopt);
}

TEST(LoadPgnLine, LibraryFromTheLineAndNothingForEmptyOrIllegalText) {
  // Empty text, a line with an illegal first move, and text without moves must all leave the mode,
  // the arrows flag and the library unchanged.
  for (const char* text : {"", "1. e5 *", "just words"}) {
    App app;
    app.pgn_line_text = text;
    app.show_pgn_arrows = true;
    load_pgn_line(app);
    EXPECT_EQ(app.mode, AppMode::Puzzle) << text;
    EXPECT_TRUE(app.show_pgn_arrows) << text;
    EXPECT_TRUE(app.loaded_games.empty()) << text;
  }

  // Loading the pasted three-game text fills the library and rewinds to the first game's 6 plies.
  // Unlike load_pgn_games, it keeps the panel tab and the annotation at ply 0. It clears the book
  // moves and switches both arrow kinds off.
  App app;
  app.pgn_line_text = fixture_text("pgn/explorer_three.pgn");
  app.panel_tab = PanelTab::Explorer;
  app.pgn_arrows = {{12, 28}};
  app.book_moves = {BookCandidate{"e2e4", 1}};
  app.move_annotations = {{0, "kept"}};
  load_pgn_line(app);
  expect_rewound(app, 6);
  EXPECT_EQ(app.game_result, "1-0");
  EXPECT_EQ(app.panel_tab, PanelTab::Explorer);
  EXPECT_TRUE(app.book_moves.empty());
  EXPECT_FALSE(app.show_pgn_arrows);
  EXPECT_FALSE(app.show_book_arrows);
  EXPECT_EQ(app.move_annotations.at(0), "kept");
  EXPECT_EQ(app.loaded_games.size(), 3u);
  EXPECT_EQ(app.reference_games.size(), 3u);
}

namespace {

// Read once when the file's statics are initialised, and shared by the tests that follow.
const std::string old_collection = fixture_text("pgn/old_collection.pgn");

// The move texts of the whole loaded line, first ply first.
std::vector<std::string> line_texts(const App& app) {
  std::vector<std::string> texts = app.move_texts;
  // The redo stack is appended in reverse, because its back holds the next ply.
  texts.insert(texts.end(), app.move_texts_redo.rbegin(), app.move_texts_redo.rend());
  return texts;
}

}  // namespace

// Index 8 is White's fifth move. In Spanish, move_texts use C for knight and D for queen, while
// san_moves stay in English whatever the language.
TEST(LoadedGames, PromotionsKeepTheirPieceInEveryMoveText) {
  // The under-promotion 5. bxa8=N, loaded each way a game reaches the board.
  const std::string promotion = old_collection.substr(old_collection.find("[Event \"Casual game\"]"));
  // The Casual game is cut out of the collection, up to the blank line before the next [Event tag.
  const std::string game = promotion.substr(0, promotion.find("\n\n[Event"));
  struct Case {
    Language lang;
    const char* promotion;
    const char* reply;  // Qxa8 after it
  };
  const Case cases[] = {{Language::English, "bxa8=N", "Qxa8"}, {Language::Spanish, "bxa8=C", "Dxa8"}};
  for (const Case& c : cases) {
    // The three loaders: selecting library game 1, load_pgn_games on the single game, and
    // load_pgn_line on it.
    const std::function<void(App&)> loads[] = {
        [&](App& app) {
          set_game_list(app, parse_pgn_games(old_collection));
          (void)select_pgn_game(app, 1);
        },
        [&](App& app) { (void)load_pgn_games(app, game); },
        [&](App& app) {
          app.pgn_line_text = game;
          load_pgn_line(app);
        },
    };
    for (const auto& load : loads) {
      App app;
      app.ui_lang = c.lang;
      load(app);
      const std::vector<std::string> texts = line_texts(app);
      ASSERT_EQ(texts.size(), 11u);
      EXPECT_EQ(texts[8], c.promotion);
      EXPECT_EQ(texts[9], c.reply);
      std::vector<std::string> sans = app.san_moves;
      sans.insert(sans.end(), app.san_moves_redo.rbegin(), app.san_moves_redo.rend());
      EXPECT_EQ(sans[8], "bxa8=N") << "the English text";
    }
  }
}

// Each loader must store the tags and result of the game it loads. A library pick also keeps the
// game's position hashes. load_pgn_games on the whole collection takes the tags of its first game.
TEST(LoadedGames, EachLoaderKeepsTheGamesTagsAndAFreshGameDropsThem) {
  App app;
  set_game_list(app, parse_pgn_games(old_collection));
  (void)select_pgn_game(app, 2);
  ASSERT_TRUE(app.loaded_game_tags);
  // The expected name is written as UTF-8 bytes, so it must come through unchanged.
  EXPECT_EQ(app.loaded_game_tags->tags.get(PgnTags::White), "M\xC3\xBCller, J\xC3\xBCrgen");
  EXPECT_EQ(app.loaded_game_tags->result, "0-1");
  EXPECT_EQ(app.loaded_game_tags->position_keys, app.loaded_games[2].position_hashes);

  (void)load_pgn_games(app, old_collection);
  ASSERT_TRUE(app.loaded_game_tags);
  EXPECT_EQ(app.loaded_game_tags->tags.get(PgnTags::Event), "Tata Steel Masters");

  app.pgn_line_text = "[White \"Pasted\"]\n[Result \"1-0\"]\n\n1. e4 1-0";
  ASSERT_TRUE(load_pgn_line(app));
  ASSERT_TRUE(app.loaded_game_tags);
  EXPECT_EQ(app.loaded_game_tags->tags.get(PgnTags::White), "Pasted");
  EXPECT_EQ(app.loaded_game_tags->result, "1-0");

  // Another game on the board: nothing of the loaded one is kept.
  history_reset(app, chess::Board::start());
  settle_screen_state(app);  // as update does after every message
  EXPECT_FALSE(app.loaded_game_tags);
}

TEST(LoadPgnLine, TheLibraryCountsTheGamesItLeftOut) {
  App app;
  // Stale left-out counts must be replaced by the counts for this file, not added to them.
  app.loaded_games_left_out = {0, 7};
  app.pgn_line_text = old_collection;
  ASSERT_TRUE(load_pgn_line(app));
  EXPECT_EQ(app.loaded_games.size(), 3u);
  EXPECT_EQ(app.loaded_games_left_out, (PgnLeftOut{1, 0}));
}

// Annotated files as the library loads them, through update: the notes the notation shows under each
// move and in each side line, the game's opening text, and the card's words on games cut short.
namespace annotated {

using namespace msg;


// Fixture paths are built from the TALVORIC_FIXTURES directory given at compile time.
std::string fixture(const char* name) { return std::string(TALVORIC_FIXTURES) + "/pgn/" + name; }

// The file opened in the library, as Open File does it.
App library_with(const char* name) {
  // The app is built from board_test_app with the online explorer switched off. The file must open
  // in the library, or the EXPECT fails.
  App app = board_test_app();
  app.explorer_online = false;
  EXPECT_TRUE(open_in_library(app, fixture(name)));
  return app;
}

// What the notation shows under each move: its notes and its side lines, by ply.
struct ShownNotes {
  std::map<std::uint32_t, std::string> notes, side_lines;
};

// A notation row holds a white and a black entry, and either may be absent; notes and side lines
// are keyed by the entry's ply.
ShownNotes shown_notes(const App& app) {
  ShownNotes shown;
  for (const MoveRowView& row : notation_view(app).rows)
    for (const std::optional<MoveEntryView>& e : {row.white, row.black}) {
      if (!e) continue;
      if (e->annotation) shown.notes[e->ply] = *e->annotation;
      if (e->variation) shown.side_lines[e->ply] = *e->variation;
    }
  return shown;
}

TEST(AnnotatedGames, AStudyChapterShowsEachNoteUnderItsMoveAndEachSideLineWithItsOwn) {
  App app = library_with("study_chapter.pgn");
  ASSERT_EQ(app.loaded_games.size(), 1u);
  update(app, ExplorerGameSelected{0});
  const NotationView v = notation_view(app);
  ASSERT_TRUE(v.start_note);
  EXPECT_EQ(*v.start_note, "This chapter shows why 5...Nxd5 is risky in the Two Knights Defense.");
  const ShownNotes shown = shown_notes(app);
  EXPECT_EQ(shown.notes, (std::map<std::uint32_t, std::string>{{9, "Natural, but risky."},
                                                                {10, "The Fried Liver."},
                                                                {12, "And the king is drawn out."},
                                                                {14, "Bringing more pieces.\nWhite threatens Nxd5."}}));
  EXPECT_EQ(shown.side_lines,
            (std::map<std::uint32_t, std::string>{
                {9, "↳ 5... Na5! {The main line.} 6. Bb5+ c6 7. dxc6 bxc6 8. Be2 h6 (8... Bd6 9. d3) 9. Nf3"},
                {10, "↳ 6. d4! {Better: the Lolli attack.} 6... Bb4+ (6... exd4 7. O-O) 7. c3"},
                {13, "↳ 7... Kg8?? {Loses at once.} 8. Bxd5+ Be6 9. Bxe6#"}}));
  // No note may show a "[%" command taken from the file.
  for (const auto& [ply, note] : shown.notes) EXPECT_EQ(note.find("[%"), std::string::npos) << "no command shows, ply " << ply;

  // The opening text belongs to the game: another game on the board takes it away.
  update(app, GoToPly{5});
  EXPECT_TRUE(notation_view(app).start_note) << "it stays while the game is walked through";
  update(app, PgnLineChanged{"1. d4 d5 *"});
  update(app, AnalyzePgnLine{});
  EXPECT_FALSE(notation_view(app).start_note);
}

TEST(AnnotatedGames, SeveralSideLinesOfOneMoveEachShowOnALineOfTheirOwn) {
  App app = board_test_app();
  update(app, GamesLoaded{parse_pgn_games("[Event \"x\"]\n\n1. e4 e5 2. Nf3 (2. f4 {the King's Gambit} exf4) (2. Bc4) Nc6 *\n")});
  update(app, ExplorerGameSelected{0});
  // Two side lines of the same move are joined with a newline under ply 2, each one starting with
  // its own arrow.
  EXPECT_EQ(shown_notes(app).side_lines,
            (std::map<std::uint32_t, std::string>{{2, "↳ 2. f4 {the King's Gambit} exf4\n↳ 2. Bc4"}}));
}

TEST(AnnotatedGames, CommentLinesWrappedNotesAndClocksReadAsWritten) {
  {
    // A comment line beginning "[Diagram]" neither ends the game nor adds one.
    App app = library_with("comment_tag_line.pgn");
    ASSERT_EQ(app.loaded_games.size(), 2u);
    EXPECT_FALSE(library_card_view(app, "2026-01-01").left_out);
    update(app, ExplorerGameSelected{0});
    // The "[Diagram]" line stays inside the comment, so the first game keeps all 15 plies on its
    // redo stack.
    EXPECT_EQ(app.move_texts_redo.size(), 15u);
    EXPECT_EQ(shown_notes(app).notes,
              (std::map<std::uint32_t, std::string>{{5, "The Winawer. Black pins the knight at once and [Diagram] White now has a choice."}}));
  }
  {
    App app = library_with("wrapped_comments.pgn");
    update(app, ExplorerGameSelected{0});
    EXPECT_EQ(shown_notes(app).notes.at(30), "The famous queen sacrifice. The King has no escape.");
    EXPECT_EQ(shown_notes(app).notes.at(17), "Black tries to drive the bishop away, but this move already loses material.");
  }
  {
    // A game with a clock on every move and nothing else to say is a game without comments.
    App app = library_with("clock_commands.pgn");
    ASSERT_EQ(app.loaded_games.size(), 2u);
    update(app, ExplorerGameSelected{0});
    EXPECT_EQ(shown_notes(app).notes.at(12), "(0.12 \u2192 -2.90) Blunder. Nf3 was best.");
    // Only two notes show in the first game: clock commands do not become notes of their own.
    EXPECT_EQ(shown_notes(app).notes.size(), 2u);
    update(app, ExplorerGameSelected{1});
    const ShownNotes clocks_only = shown_notes(app);
    // The clocks-only game counts as having no comments, so it gets book marks, on nine plies
    // here.
    EXPECT_EQ(clocks_only.notes.size(), 9u);
    for (const auto& [ply, note] : clocks_only.notes) EXPECT_EQ(note, "📖 Book") << ply;
  }
  {
    // The byte-order mark takes nothing from the first game.
    App app = library_with("bom_white_first.pgn");
    ASSERT_EQ(app.loaded_games.size(), 2u);
    update(app, ExplorerGameSelected{0});
    EXPECT_EQ(app.white_name, "Petrova, Elena (2210)");
  }
}

// Two games of null_moves.pgn end early at a move that could not be read. The library card and the
// Training database must both give that count in each language.
TEST(AnnotatedGames, TheCardCountsGamesCutShortAtAMoveThatCouldNotBeRead) {
  App app = library_with("null_moves.pgn");
  ASSERT_EQ(app.loaded_games.size(), 3u);
  const struct {
    Language lang;
    const char* text;
  } cases[] = {
      {Language::English, "⚠ Games that end early, at a move that could not be read: 2"},
      {Language::Chinese, "⚠ 在无法读取的着法处提前结束的棋局数：2"},
      {Language::Spanish, "⚠ Partidas que terminan antes de tiempo, en una jugada que no se pudo leer: 2"},
  };
  for (const auto& c : cases) {
    app.ui_lang = c.lang;
    EXPECT_EQ(library_card_view(app, "2026-01-01").left_out, c.text);
    EXPECT_EQ(reference_db_view(app).left_out, c.text) << "the Training database says it too";
  }
  // The first game stops before its null move: the moves before it are loaded.
  update(app, ExplorerGameSelected{0});
  // The first game keeps the 17 plies before its null move.
  EXPECT_EQ(app.move_texts_redo.size(), 17u);
}

}  // namespace annotated
