// What the side column's engine block, opening trainer, notation and reference-database panels show,
// computed from App without Qt.
#include <gtest/gtest.h>

#include <functional>

#include "app/chess_test_support.h"
#include "app/setup/setup_editor.h"
#include "app/shell/contrast.h"
#include "app/side/engine_lines_view.h"
#include "app/side/notation_view.h"
#include "app/side/reference_db_view.h"
#include "app/side/trainer_view.h"
#include "app/update.h"

namespace {
// Expected colours, compared with EXPECT_EQ against what the views return, so each channel must
// match exactly. red marks evaluations and share_red marks low book shares; they are separate
// values with different channels.
const Rgba green{0.1f, 0.6f, 0.1f, 1};
const Rgba red{0.8f, 0.2f, 0.1f, 1};
const Rgba orange{0.7f, 0.5f, 0.0f, 1};
const Rgba share_red{0.7f, 0.2f, 0.2f, 1};
// The colour of the move the board currently shows, used in NotationView rows.
const Rgba current_green{0.506f, 0.714f, 0.298f, 1};
// The colour of moves still on the redo stack, which are shown but not yet played.
const Rgba upcoming_grey{0.6f, 0.6f, 0.6f, 1};

// Several views depend on mode: the engine block is hidden in Course mode, and the report summary
// appears only in Classroom. Tests start from Classroom so both are visible.
App classroom() {
  App app;
  app.mode = AppMode::Classroom;
  return app;
}
}  // namespace

// Positive numbers gain a "+" and turn green, while zero and negatives stay red. Any "Mate in"
// text is green whatever its sign. Text that does not parse is shown unchanged and coloured red.
TEST(EngineLinesView, EvaluationSignAndColour) {
  struct Case {
    const char* text;
    const char* shown;
    Rgba colour;
  };
  const Case cases[] = {
      {"-0.45", "-0.45", red},          {"0.00", "0.00", red},        {"1.20", "+1.20", green},
      {"Mate in 3", "Mate in 3", green}, {"Mate in -2", "Mate in -2", green}, {"abc", "abc", red},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(engine_eval_label(c.text), c.shown);
    EXPECT_EQ(engine_eval_colour(c.text), c.colour);
  }
}

// The block needs engine evaluation text and a mode other than Course. The same App switches from
// shown to hidden when only the mode changes.
TEST(EngineLinesView, NoOutputOrCourseModeShowsNoBlock) {
  App app = classroom();
  EXPECT_FALSE(engine_lines_view(app).shown);
  app.engine_eval_text = "0.30";
  EXPECT_TRUE(engine_lines_view(app).shown);
  app.mode = AppMode::Course;
  EXPECT_FALSE(engine_lines_view(app).shown);
}

// Numbering follows the position in engine_lines, including empty entries. The empty second entry
// is dropped, yet "0.10 | g1f3 d7d5" is still numbered 3.
TEST(EngineLinesView, LinesAreNumberedOverAllEntriesAndCarryTheirFirstMove) {
  App app = classroom();
  app.engine_eval_text = "0.30";
  app.engine_best_move = "e2e4";
  // Each line's first UCI move is turned into SAN on the current board: e2e4 gives e4 and g1f3
  // gives Nf3. e7e5 has no SAN because White is to move.
  app.engine_lines = {"0.30 | e2e4 e7e5 g1f3", "", "0.10 | g1f3 d7d5", "0.05 | e7e5"};
  const EngineLinesView v = engine_lines_view(app);
  // The best move is shown in UCI form behind a "Best: " prefix.
  EXPECT_EQ(v.best_text, "Best: e2e4");
  ASSERT_EQ(v.lines.size(), 3u);
  EXPECT_EQ(v.lines[0].text, "1. 0.30 | e2e4 e7e5 g1f3");
  EXPECT_EQ(v.lines[0].san, "e4");
  EXPECT_EQ(v.lines[1].text, "3. 0.10 | g1f3 d7d5");
  EXPECT_EQ(v.lines[1].san, "Nf3");
  // A line of another position (Black's move with White to move) cannot be played.
  EXPECT_EQ(v.lines[2].san, std::nullopt);

  // In Puzzle mode no line offers a SAN move and lines_playable is false, so engine lines cannot
  // be played on the board.
  app.mode = AppMode::Puzzle;
  EXPECT_EQ(engine_lines_view(app).lines[0].san, std::nullopt);
  EXPECT_FALSE(engine_lines_view(app).lines_playable);
}

// Shares are each move's weight over the total weight, with one decimal: 3 of 4 is 75.0% and 1 of
// 4 is 25.0%. Only the first candidate gets the blue move colour. total_text counts candidates,
// not weights.
TEST(TrainerView, SharesAndTheirColours) {
  App app;
  app.mode = AppMode::Course;
  app.book_moves = {{"e2e4", 3}, {"d2d4", 1}};
  TrainerView v = trainer_view(app);
  ASSERT_EQ(v.candidates.size(), 2u);
  EXPECT_EQ(v.candidates[0].share_text, "75.0%");
  EXPECT_EQ(v.candidates[0].share_colour, green);
  EXPECT_EQ(v.candidates[0].move_colour, (Rgba{0.0f, 0.3f, 0.7f, 1}));
  EXPECT_EQ(v.candidates[1].share_text, "25.0%");
  EXPECT_EQ(v.candidates[1].share_colour, orange);
  EXPECT_EQ(v.candidates[1].move_colour, opaque_black);
  EXPECT_EQ(v.candidates[1].uci, "d2d4");
  EXPECT_EQ(v.total_text, "Total variations loaded: 2");
  EXPECT_FALSE(v.end_of_theory);

  // When every weight is zero, the shares come out as 0.0% and share_red, with no division by
  // zero.
  app.book_moves = {{"e2e4", 0}, {"d2d4", 0}, {"g1f3", 0}};
  v = trainer_view(app);
  ASSERT_EQ(v.candidates.size(), 3u);
  for (const CandidateRow& row : v.candidates) {
    EXPECT_EQ(row.share_text, "0.0%");
    EXPECT_EQ(row.share_colour, share_red);
  }
}

// A share of 50 or more is green, from 15 up to 50 is orange, and below 15 is share_red.
// candidate_share(1, 0) returns 0 when the total is zero.
TEST(TrainerView, ShareBoundaries) {
  EXPECT_EQ(share_colour(50.0f), green);
  EXPECT_EQ(share_colour(49.9f), orange);
  EXPECT_EQ(share_colour(15.0f), orange);
  EXPECT_EQ(share_colour(14.9f), share_red);
  EXPECT_EQ(candidate_share(1, 0), 0.0f);
}

// A move with no display text is dropped from the list, but its weight stays in the total: 5 of 5
// + 5 gives 50.0%. The blue colour goes to the first book entry, here the dropped one, so the row
// that remains is black. An empty book sets end_of_theory.
TEST(TrainerView, CandidatesWithoutDisplayTextAreSkippedAndNoneMeansEndOfTheory) {
  App app;
  app.mode = AppMode::Course;
  app.book_moves = {{"e3e4", 5}, {"e2e4", 5}};  // e3 is empty at the start
  TrainerView v = trainer_view(app);
  ASSERT_EQ(v.candidates.size(), 1u);
  EXPECT_EQ(v.candidates[0].uci, "e2e4");
  EXPECT_EQ(v.candidates[0].share_text, "50.0%");  // the skipped move still counts in the total
  EXPECT_EQ(v.candidates[0].move_colour, opaque_black);   // blue belongs to the list's first entry

  app.book_moves.clear();
  v = trainer_view(app);
  EXPECT_TRUE(v.candidates.empty());
  EXPECT_TRUE(v.end_of_theory);
}

// A move number comes before each White move and every move is followed by a space; no moves gives
// "Start". selected_book is the index of the chosen name in book_names, or -1. "Starting Position"
// produces no opening line. A path that is not in the list gives -1, and its file name goes into
// unlisted_book.
TEST(TrainerView, CurrentPositionLineAndBookSelection) {
  EXPECT_EQ(current_line_text({}), "Start");
  EXPECT_EQ(current_line_text({"e4", "e5"}), "1. e4 e5 ");
  EXPECT_EQ(current_line_text({"e4", "e5", "Nf3"}), "1. e4 e5 2. Nf3 ");

  App app;
  app.book_names = {"gm2001", "komodo"};
  app.selected_book = "komodo";
  app.opening_name = "Starting Position";
  TrainerView v = trainer_view(app);
  EXPECT_EQ(v.selected_book, 1);
  EXPECT_TRUE(v.unlisted_book.empty());
  EXPECT_EQ(v.opening_text, std::nullopt);
  app.opening_name = "Italian Game";
  app.selected_book.reset();
  v = trainer_view(app);
  EXPECT_EQ(v.selected_book, -1);
  EXPECT_TRUE(v.unlisted_book.empty());
  EXPECT_EQ(v.opening_text, "📖 Italian Game");
  // A book loaded from outside the book folder is not in the list but still named.
  app.selected_book = "/usr/share/games/gnuchess/book.bin";
  v = trainer_view(app);
  EXPECT_EQ(v.selected_book, -1);
  EXPECT_EQ(v.unlisted_book, "book.bin");
}

// Plies pair into numbered rows. The last played ply is current and green. An odd count leaves the
// second row's black entry empty.
TEST(NotationView, RowsPairTheMovesAndAnOddCountLeavesTheRightHalfEmpty) {
  App app = classroom();
  app.move_texts = {"e4", "e5", "Nf3"};
  const std::vector<MoveRowView> rows = notation_view(app).rows;
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].number, "1.");
  EXPECT_EQ(rows[0].white->text, "e4");
  ASSERT_TRUE(rows[0].black);
  EXPECT_EQ(rows[0].black->text, "e5");
  EXPECT_EQ(rows[1].number, "2.");
  EXPECT_EQ(rows[1].white->text, "Nf3");
  EXPECT_TRUE(rows[1].white->current);
  EXPECT_EQ(rows[1].white->colour, current_green);
  EXPECT_FALSE(rows[1].black);
}

// When the game starts with Black to move, the first row is numbered "1...", has no white entry
// and holds Black's move. The next row starts White's column at "2.".
TEST(NotationView, AGameThatStartsWithBlackToMovePutsBlacksFirstMoveInBlacksColumn) {
  struct Case {
    const char* name;
    std::function<void(App&)> reach;
    const char* first;  // Black's first move
    std::size_t first_ply;  // a puzzle holds a placeholder ply before it
  };
  // The set-up case shows castling as "0-0", as in this case's first field.
  const Case cases[] = {
      {"a set-up with Black to move",
       [](App& app) {
         update(app, msg::OpenSetup{});
         load_editor_fen(app.setup_editor, "4k2r/8/8/8/8/8/8/4K3 b k - 0 1");
         update(app, msg::SetupPage{setup_msg::ApplySetup{}});
         // Black castles, White plays Kd2 and Black plays Rd8, which gives two rows.
         for (const char* san : {"O-O", "Kd2", "Rd8"}) update(app, msg::PlaySanMove{san});
       },
       "0-0", 0},
      {"a puzzle with Black to move",
       [](App& app) {
         Puzzle p;
         p.puzzle_id = "b1";
         p.fen = "r1bqkbnr/pppp1ppp/2n5/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 3 3";
         // The puzzle plays g8f6 itself. The solver then answers h5f7 with the two square clicks
         // below.
         p.moves = "g8f6 h5f7";
         update(app, msg::PuzzlesFound{std::vector<Puzzle>{p}});
         update(app, msg::SquareClicked{sq("h5")});
         update(app, msg::SquareClicked{sq("f7")});
       },
       "Nf6", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App app = classroom();
    // These two settings keep the board limited to the moves this test plays: the explorer is
    // offline, and no next puzzle loads automatically.
    app.explorer_online = false;
    app.settings_tab.config.auto_load_next = false;
    c.reach(app);
    const std::vector<MoveRowView> rows = notation_view(app).rows;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].number, "1...");
    EXPECT_FALSE(rows[0].white);
    ASSERT_TRUE(rows[0].black);
    EXPECT_EQ(rows[0].black->text, c.first);
    EXPECT_EQ(rows[0].black->ply, c.first_ply);
    EXPECT_EQ(rows[1].number, "2.");
    ASSERT_TRUE(rows[1].white);
  }
}

// move_texts_redo is a stack whose back is the next ply. With {"Nc6", "Nf3"}, Nf3 comes next (ply
// 2) and Nc6 follows (ply 3). e5, the last played ply, stays current.
TEST(NotationView, StepsBackShowTheNextMovesGreyInOrder) {
  App app = classroom();
  // Two plies stepped back from 1. e4 e5 2. Nf3 Nc6: the redo stack's top is the next ply.
  app.move_texts = {"e4", "e5"};
  app.move_texts_redo = {"Nc6", "Nf3"};
  const std::vector<MoveRowView> rows = notation_view(app).rows;
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].white->colour, opaque_black);
  EXPECT_FALSE(rows[0].white->current);
  EXPECT_TRUE(rows[0].black->current);
  EXPECT_EQ(rows[0].black->colour, current_green);
  EXPECT_EQ(rows[1].white->text, "Nf3");
  EXPECT_EQ(rows[1].white->ply, 2u);
  // go_to is ply + 1, the number of plies played once the move is on the board.
  EXPECT_EQ(rows[1].white->go_to, 3u) << "the position after the move: three plies played";
  EXPECT_TRUE(rows[1].white->upcoming);
  EXPECT_EQ(rows[1].white->colour, upcoming_grey);
  EXPECT_EQ(rows[1].black->text, "Nc6");
  EXPECT_EQ(rows[1].black->ply, 3u);
  EXPECT_EQ(rows[1].black->colour, upcoming_grey);
}

// Annotations and variations are looked up by ply index: 0 is White's e4 and 1 is Black's e5. A
// variation is shown behind "↳ ", and "Blunder" gets a red annotation colour.
TEST(NotationView, AnnotationsAndVariationsSitUnderTheirMove) {
  App app = classroom();
  app.move_texts = {"e4", "e5"};
  app.move_annotations = {{1, "Blunder"}};
  app.move_variations = {{0, "d4 d5"}};
  const std::vector<MoveRowView> rows = notation_view(app).rows;
  EXPECT_EQ(rows[0].white->annotation, std::nullopt);
  EXPECT_EQ(rows[0].white->variation, "↳ d4 d5");
  EXPECT_EQ(rows[0].black->annotation, "Blunder");
  EXPECT_EQ(rows[0].black->annotation_colour, (Rgba{0.8f, 0.1f, 0.1f, 1}));
}

// A light theme keeps the blue side-line colour. On each dark theme, both comment and side-line
// colours reach a contrast of at least 4.5 against that theme's palette background.
TEST(NotationView, CommentsAndSideLinesReadOnTheDarkThemes) {
  App light = classroom();
  light.move_texts = {"e4", "e5"};
  light.move_variations = {{1, "1... c5"}};
  EXPECT_EQ(notation_view(light).rows.at(0).black->variation_colour, (Rgba{0.35f, 0.55f, 0.75f, 1})) << "a light theme keeps the blue";
  for (BoardTheme board_theme : {BoardTheme::BlueDark, BoardTheme::GreenDark}) {
    SCOPED_TRACE(static_cast<int>(board_theme));
    App app = classroom();
    app.settings_tab.board_theme = board_theme;
    app.move_texts = {"e4", "e5"};
    app.move_annotations = {{0, "a plain note"}};
    app.move_variations = {{1, "1... c5"}};
    const MoveRowView row = notation_view(app).rows.at(0);
    const Rgba background = theme_palette(board_theme).background;
    EXPECT_GE(contrast_ratio(row.white->annotation_colour, background), 4.5f);
    EXPECT_GE(contrast_ratio(row.black->variation_colour, background), 4.5f);
  }
}

// Dark themes replace opaque black for played moves so they reach 4.5 contrast. An upcoming move
// needs only 3.0 and stays dimmer than played moves. The light Blue theme keeps opaque black.
TEST(NotationView, DarkThemesLightenTheBlackMoveText) {
  App app = classroom();
  app.settings_tab.board_theme = BoardTheme::BlueDark;
  app.move_texts = {"e4", "e5"};
  const MoveEntryView white = *notation_view(app).rows[0].white;
  EXPECT_NE(white.colour, opaque_black);
  const Rgba background = theme_palette(BoardTheme::BlueDark).background;
  EXPECT_GE(contrast_ratio(white.colour, background), 4.5f);
  const MoveEntryView current = notation_view(app).rows[0].black.value();
  EXPECT_GE(contrast_ratio(current.colour, background), 4.5f);
  // A move to come stays dimmer than the played ones.
  app.move_texts_redo = {"Nf3"};
  const MoveEntryView next = *notation_view(app).rows[1].white;
  EXPECT_GE(contrast_ratio(next.colour, background), 3.0f);
  EXPECT_LT(contrast_ratio(next.colour, background), contrast_ratio(white.colour, background));
  app.settings_tab.board_theme = BoardTheme::Blue;
  EXPECT_EQ(notation_view(app).rows[0].white->colour, opaque_black);
}

// Even plies count for White and odd plies for Black. In the expected values, fields run: moves,
// best/book, excellent, good, inaccuracies, mistakes, blunders, accuracy. "Book" and "Brilliant"
// count as best/book and "Great" as excellent. Unknown comments count only as moves. In the case
// figures, accuracy is 100 minus twice the penalty per move, with penalties of 20 per blunder, 10
// per mistake and 4 per inaccuracy. A side with no moves has 100.
TEST(NotationView, SummaryCountsAndAccuracies) {
  struct Case {
    const char* name;
    std::map<std::uint32_t, std::string> annotations;
    SideCounts white, black;
  };
  const Case cases[] = {
      {"no moves: both 100 and no counts", {}, {0, 0, 0, 0, 0, 0, 0, 100}, {0, 0, 0, 0, 0, 0, 0, 100}},
      {"a comment naming no class only counts as a move",
       {{0, "a sharp idea"}, {1, "Book"}},
       {1, 0, 0, 0, 0, 0, 0, 100},
       {1, 1, 0, 0, 0, 0, 0, 100}},
      {"classes by side and their penalties",
       {{0, "Blunder"}, {2, "Best Move"}, {4, "Great"}, {6, "Good Move"}, {1, "Mistake"}, {3, "Inaccuracy"}, {5, "Brilliant"}},
       // White: 4 moves, one blunder: 100 - 2 * 20 / 4 = 90. Black: 3 moves, 10 + 4: 100 - 2 * 14 / 3.
       {4, 1, 1, 1, 0, 0, 1, 90.0f},
       {3, 1, 0, 0, 1, 1, 0, 100.0f - 28.0f / 3.0f}},
      {"nothing but blunders gives the lowest accuracy, 60", {{1, "Blunder"}, {3, "Blunder"}, {5, "Blunder"}}, {0, 0, 0, 0, 0, 0, 0, 100}, {3, 0, 0, 0, 0, 0, 3, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Index 0 holds White's counts and index 1 holds Black's.
    const auto counts = review_counts(c.annotations);
    EXPECT_EQ(counts[0].moves, c.white.moves);
    EXPECT_EQ(counts[0].blunders, c.white.blunders);
    EXPECT_EQ(counts[0].best_book, c.white.best_book);
    EXPECT_EQ(counts[0].excellent, c.white.excellent);
    EXPECT_EQ(counts[0].good, c.white.good);
    EXPECT_FLOAT_EQ(counts[0].accuracy, c.white.accuracy);
    EXPECT_EQ(counts[1].moves, c.black.moves);
    EXPECT_EQ(counts[1].mistakes, c.black.mistakes);
    EXPECT_EQ(counts[1].inaccuracies, c.black.inaccuracies);
    EXPECT_EQ(counts[1].best_book, c.black.best_book);
    EXPECT_EQ(counts[1].blunders, c.black.blunders);
    EXPECT_FLOAT_EQ(counts[1].accuracy, c.black.accuracy);
  }
}

// The report title ends with the game result, "(*)" when none is set. show_review_details decides
// the toggle text. The summary disappears while a review runs and in every mode other than
// Classroom.
TEST(NotationView, SummaryOnlyInClassroomWhenNoReviewRuns) {
  App app = classroom();
  NotationView v = notation_view(app);
  ASSERT_TRUE(v.summary);
  EXPECT_EQ(v.summary->title, "📊 Pro Game Analysis Report (*)");
  EXPECT_EQ(v.summary->sides[0].lines[0].text, "Accuracy: 100.0%");
  EXPECT_EQ(v.summary->sides[1].lines[6].text, "Blunders: 0");
  EXPECT_TRUE(v.summary->details);
  EXPECT_EQ(v.summary->toggle, "▲ Hide Details");
  app.show_review_details = false;
  EXPECT_EQ(notation_view(app).summary->toggle, "▼ View Report");
  app.review_running = true;
  EXPECT_FALSE(notation_view(app).summary);
  app.review_running = false;
  for (AppMode mode : {AppMode::Puzzle, AppMode::Engine, AppMode::Training, AppMode::Course}) {
    app.mode = mode;
    EXPECT_FALSE(notation_view(app).summary) << display_name(mode);
  }
}

// The opening line is hidden for "Starting Position" and shown for a named opening.
TEST(NotationView, OpeningLineAndFileButtons) {
  App app = classroom();
  app.opening_name = "Starting Position";
  EXPECT_FALSE(notation_view(app).opening);
  app.opening_name = "Sicilian Defense";
  EXPECT_EQ(notation_view(app).opening, "Sicilian Defense");
}

// Bar widths are 2.4 per percent, with a floor of 32 for win and loss and 22 for draw. For example
// 50% gives 120, 10% gives 24, and 0% gives 32 or 22. Parts that are missing or malformed count as
// 0%.
TEST(ReferenceDbView, StatsGiveTheBarSegments) {
  struct Case {
    const char* stats;
    ResultShares shares;
    float win_width, draw_width, loss_width;
    const char* draw_text;
  };
  const Case cases[] = {
      {"W:100% D:0% L:0%", {100, 0, 0}, 240, 22, 32, "D:0%"},
      {"W:50% D:25% L:25%", {50, 25, 25}, 120, 60, 60, "D:25%"},
      {"W:60% L:40%", {60, 0, 40}, 144, 22, 96, "D:0%"},
      {"W:x% D:10% L", {0, 10, 0}, 32, 24, 32, "D:10%"},
      {"", {0, 0, 0}, 32, 22, 32, "D:0%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stats);
    EXPECT_EQ(parse_result_shares(c.stats), c.shares);
    // The game count is shown as text.
    const ReferenceMoveRow row = reference_move_row({"e4", 12, c.stats});
    EXPECT_FLOAT_EQ(row.win.width, c.win_width);
    EXPECT_FLOAT_EQ(row.draw.width, c.draw_width);
    EXPECT_FLOAT_EQ(row.loss.width, c.loss_width);
    EXPECT_EQ(row.draw.text, c.draw_text);
    EXPECT_EQ(row.games, "12");
  }
}

// The year passed in goes into the title, and online mode adds the globe. Explorer rows become bar
// rows, and each game keeps its database index.
TEST(ReferenceDbView, TitleRowsAndGames) {
  App app;
  app.explorer_online = false;
  ReferenceDbView v = reference_db_view(app, 2026);
  EXPECT_EQ(v.database_title, "Mega Database 2026");
  EXPECT_TRUE(v.moves.empty());
  EXPECT_TRUE(v.games.empty());
  app.explorer_online = true;
  app.explorer_rows = {{"e4", 3, "W:67% D:0% L:33%"}};
  app.explorer_games = {{"A vs B (1-0) [2020]", 4711}};
  v = reference_db_view(app, 2026);
  EXPECT_EQ(v.database_title, "🌐 Mega Database 2026");
  ASSERT_EQ(v.moves.size(), 1u);
  EXPECT_EQ(v.moves[0].win.text, "W:67%");
  ASSERT_EQ(v.games.size(), 1u);
  EXPECT_EQ(v.games[0].game_index, 4711u);
}

// No warning shows while loaded_games_left_out holds nothing. With a first count of 1, the text
// says one game starts from a set-up position, and its colour meets text_contrast on both light
// and dark themes.
TEST(ReferenceDbView, SaysWhichGamesOfTheDatabaseWereLeftOut) {
  App app;
  EXPECT_EQ(reference_db_view(app, 2026).left_out, std::nullopt);
  app.loaded_games_left_out = {1, 0};
  for (BoardTheme board_theme : {BoardTheme::Blue, BoardTheme::BlueDark}) {
    app.settings_tab.board_theme = board_theme;
    const ReferenceDbView v = reference_db_view(app, 2026);
    EXPECT_EQ(v.left_out, "⚠ Left out: 1 game starts from a set-up position");
    EXPECT_GE(contrast_ratio(v.left_out_colour, theme(app).background), text_contrast) << static_cast<int>(board_theme);
  }
}

// NotationInputs::of records what the notation panel reads, and matches compares a later App with
// that record. Engine output does not count, so it causes no rebuild. Each change below is applied
// to a fresh copy so that it is measured alone against the same record.
TEST(NotationView, InputsNoticeEveryFieldThePanelReadsAndNothingElse) {
  App app = classroom();
  app.move_texts = {"e4"};
  const NotationInputs inputs = NotationInputs::of(app);
  EXPECT_TRUE(inputs.matches(app));
  app.engine_eval_text = "0.31";
  app.engine_lines = {"0.31 | e7e5"};
  EXPECT_TRUE(inputs.matches(app)) << "engine output alone";
  struct Change {
    const char* name;
    void (*apply)(App&);
  };
  const Change changes[] = {
      {"a move played", [](App& a) { a.move_texts.push_back("e5"); }},
      {"a move to come", [](App& a) { a.move_texts_redo.push_back("e5"); }},
      {"an annotation", [](App& a) { a.move_annotations[0] = "Best Move"; }},
      {"a variation", [](App& a) { a.move_variations[0] = "d4"; }},
      {"the mode", [](App& a) { a.mode = AppMode::Engine; }},
      {"a review running", [](App& a) { a.review_running = true; }},
      {"the details toggle", [](App& a) { a.show_review_details = !a.show_review_details; }},
      {"the result", [](App& a) { a.game_result = "1-0"; }},
      {"the opening", [](App& a) { a.opening_name = "King's Pawn Game"; }},
      {"the PGN box", [](App& a) { a.pgn_line_text = "1. e4"; }},
      {"the theme", [](App& a) { a.settings_tab.board_theme = BoardTheme::GreenDark; }},
  };
  for (const Change& c : changes) {
    App changed = app;
    c.apply(changed);
    EXPECT_FALSE(inputs.matches(changed)) << c.name;
  }
}
