/*
 * Checks how the shown opening name and related board state follow the moves played. Names come
 * two ways: `opening_name_for_moves` reads a move-list table for the longest matching line, while
 * `after_move_update` names the positions reached from a FEN-keyed map. `refresh_opening_name`
 * also resets explorer state and the last move's square, and `after_move_update` sends the
 * position to the engine and queues an explorer or training lookup depending on the mode. Each
 * case starts from a fresh `App` driven by `play_line` or `update` messages.
 */
#include "app/explorer/opening_name.h"

#include <gtest/gtest.h>

#include <functional>

#include "app/board/after_move.h"
#include "app/update.h"
#include "board_test_support.h"
#include "book_file_support.h"
#include "app/board/board_helpers.h"
#include "played_line.h"
#include "services/explorer/openings.h"

using namespace msg;

namespace {

// Each line is space-separated moves, '|', a name and an optional '|' variation. The rows exercise
// an empty variation, a partial move "Nf" that never matches a whole move, a line with no '|', a
// CRLF end and a repeated key whose later line wins.
constexpr const char* table =
    "e4|King's Pawn game\n"
    "e4 e5|Open game|Main\n"
    "e4 e5 Nf3|King's Knight opening|\n"
    "e4 e5 Nf3 Nc6|Four moves\n"
    "e4 e5 Nf|Broken line\n"
    "no fields here\n"
    "e4 c5|Sicilian defense\r\n"
    "e4 c5|Sicilian Defense|Later line wins\n"
    "d4|Queen's Pawn\n";

// Turns string literals into the move vectors the cases hold.
std::vector<std::string> words(std::initializer_list<const char*> w) { return {w.begin(), w.end()}; }

}  // namespace

TEST(OpeningNameForMoves, LongestMatchingLineWins) {
  struct Case { const char* name; std::vector<std::string> moves; chess::Color side; const char* text; };
  // White's names get "Opening: " and Black's "Defense: ". Fully lower-case words of the name are
  // dropped ("Open game" → "Open"), while capitalised ones stay. No moves give "", and moves no
  // line starts with give "Starting Position".
  const Case cases[] = {
      {"no moves", {}, chess::Color::White, ""},
      {"three-move line beats the shorter ones and not a longer one", words({"e4", "e5", "Nf3"}),
       chess::Color::White, "Opening: King's Knight"},
      {"longer game still matches by prefix", words({"e4", "e5", "Nf3", "Nf6"}), chess::Color::White,
       "Opening: King's Knight"},
      {"variation field", words({"e4", "e5"}), chess::Color::Black, "Defense: Open | Variation: Main"},
      {"word prefix is no match", words({"e4", "e5", "Nf3", "Nc"}), chess::Color::White, "Opening: King's Knight"},
      {"later line wins on equal length, capitals kept", words({"e4", "c5"}), chess::Color::White,
       "Opening: Sicilian Defense | Variation: Later line wins"},
      {"unknown moves", words({"a3"}), chess::Color::White, "Starting Position"},
      {"lower-case words removed", words({"e4"}), chess::Color::Black, "Defense: King's Pawn"},
  };
  for (const auto& c : cases) { EXPECT_EQ(opening_name_for_moves(c.moves, table, c.side), c.text) << c.name; }
}

TEST(RefreshOpeningName, FollowsTheMovesWithTheEmbeddedTable) {
  App app;
  app.mode = AppMode::Classroom;
  // With no moves played the name is empty.
  refresh_opening_name(app);
  EXPECT_EQ(app.opening_name, "");
  ASSERT_TRUE(play_line(app, {"e4", "e5", "Nf3"}));
  refresh_opening_name(app);
  EXPECT_EQ(app.opening_name, "Opening: King's Knight Opening");
  // Only the side changes here, and the next refresh swaps the prefix without replaying.
  app.user_side = chess::Color::Black;
  refresh_opening_name(app);
  EXPECT_EQ(app.opening_name, "Defense: King's Knight Opening");
}

TEST(RefreshOpeningName, LastMoveSquareFromThePositions) {
  // Squares count from a1 = 0 along ranks: e4 = 3·8 + 4 = 28, d5 = 35, g1 = 6, c1 = 2, c8 = 58.
  // Castling reports the king's square.
  struct Case { std::initializer_list<const char*> line; std::optional<SquareIndex> to; };
  const Case cases[] = {
      {{}, std::nullopt},
      {{"e4"}, 28},
      {{"e4", "e5", "Nf3", "Nc6", "Bc4", "Bc5", "O-O"}, 6},  // the king's square wins over the rook's
      {{"e4", "d5", "exd5"}, 35},
      {{"d4", "d5", "Nc3", "Nc6", "Bf4", "Bf5", "Qd2", "Qd7", "O-O-O"}, 2},
      {{"d4", "d5", "Nc3", "Nc6", "Bf4", "Bf5", "Qd2", "Qd7", "O-O-O", "O-O-O"}, 58},
  };
  for (const auto& c : cases) {
    App app;
    // Set beforehand, so every case proves the refresh overwrites or clears it.
    app.last_move_to = 63;
    ASSERT_TRUE(play_line(app, c.line));
    refresh_opening_name(app);
    EXPECT_EQ(app.last_move_to, c.to) << c.line.size();
  }
}

TEST(RefreshOpeningName, ExplorerResetAndPuzzleModeLeavesTheDatabaseMove) {
  // Arrows, explorer rows and games, and the database move text are cleared in both modes. Only
  // Classroom clears the next database move; Puzzle keeps it.
  for (AppMode mode : {AppMode::Puzzle, AppMode::Classroom}) {
    App app;
    app.mode = mode;
    app.pgn_arrows = {{1, 2}};
    app.explorer_rows = {PgnExplorerRow{"e4", 1, "x"}};
    app.explorer_games = {ExplorerGame{"a", 0}};
    app.db_moves_text = "e4 (1)";
    app.db_next_move = "e4";
    refresh_opening_name(app);
    EXPECT_TRUE(app.pgn_arrows.empty());
    EXPECT_TRUE(app.explorer_rows.empty());
    EXPECT_TRUE(app.explorer_games.empty());
    EXPECT_TRUE(app.db_moves_text.empty());
    EXPECT_EQ(app.db_next_move, mode == AppMode::Puzzle ? "e4" : "");
  }
}

TEST(AfterMoveUpdate, OpeningNameFromThePositionsReached) {
  // Names here are keyed by the position reached, written as "name | variation" with no side
  // prefix.
  const FenOpeningMap map = build_fen_opening_map_from("e4 e5|Open|Main\nd4 Nf6 Nf3|Indian\n");
  struct Case { const char* name; std::initializer_list<const char*> line; const char* before; const char* after; };
  // After leaving the book, the last named position stays. Nf3 Nf6 d4 reaches the keyed d4 Nf6 Nf3
  // position, so it gets that name. With no position known, the earlier name is kept, except at
  // the start, which becomes "Starting Position".
  const Case cases[] = {
      {"start only", {}, "", "Starting Position"},
      {"exact position", {"e4", "e5"}, "from moves", "Open | Main"},
      {"newest known position wins after leaving the book", {"e4", "e5", "a3", "a6"}, "from moves", "Open | Main"},
      {"transposition", {"Nf3", "Nf6", "d4"}, "from moves", "Indian"},
      {"nothing known keeps the move-list name", {"a3"}, "from moves", "from moves"},
  };
  for (const auto& c : cases) {
    App app;
    app.fen_openings = map;
    ASSERT_TRUE(play_line(app, c.line)) << c.name;
    app.opening_name = c.before;
    (void)after_move_update(app);
    EXPECT_EQ(app.opening_name, c.after) << c.name;
  }
}

TEST(AfterMoveUpdate, ThePositionGoesToTheEngineAtOnceAndTheExplorerLater) {
  struct Case { const char* name; AppMode mode; bool engine; bool online; std::size_t effects; bool sent; };
  // The engine gets the position only when running, and only in Engine and Classroom mode.
  // Classroom and Training add one ready lookup: ExplorerLookup when online, TrainingReply
  // otherwise. Engine, Puzzle and Course add none.
  const Case cases[] = {
      {"engine stopped in Engine mode", AppMode::Engine, false, true, 0, false},
      {"engine running in Engine mode", AppMode::Engine, true, true, 0, true},
      {"Classroom with engine", AppMode::Classroom, true, true, 1, true},
      {"Training, local database", AppMode::Training, false, false, 1, false},
      {"Puzzle", AppMode::Puzzle, false, true, 0, false},
      {"Course", AppMode::Course, false, false, 0, false},
  };
  for (const auto& c : cases) {
    App app;
    app.mode = c.mode;
    app.explorer_online = c.online;
    app.engine_stopped = !c.engine;
    app.engine_channel = std::make_shared<runtime::BoundedChannel<std::string>>(2);
    ASSERT_TRUE(play_line(app, {"e4"}));
    Task task = after_move_update(app);
    ASSERT_EQ(task.effects.size(), c.effects) << c.name;
    for (auto& effect : task.effects) {
      auto* ready = std::get_if<Task::Ready>(&effect);
      ASSERT_TRUE(ready) << c.name << ": nothing waits on the pool";
      if (c.online) { EXPECT_TRUE(std::holds_alternative<msg::ExplorerLookup>(ready->message)) << c.name; }
      else { EXPECT_TRUE(std::holds_alternative<msg::TrainingReply>(ready->message)) << c.name; }
    }
    if (c.sent) {
      EXPECT_EQ(app.engine_channel->try_receive(), fix_fen_en_passant(app.game.board().fen())) << c.name;
    }
    // A second receive finding nothing proves the position went out at most once.
    EXPECT_EQ(app.engine_channel->try_receive(), std::nullopt) << c.name << ": sent once";
  }
}

// Whatever brought the board to a position (a move on the board, the book's move after a side
// change, the end of a review), the position carries one name.
TEST(OpeningName, OneNameWhicheverWayTheBoardGotThere) {
  const FenOpeningMap map = build_fen_opening_map();
  // A book with one entry for the start position, e2 to e4, so the book answers the user's switch
  // to Black with e4.
  const auto book = write_book("named.bin", {{key_after({}), "e2", "e4", 5}});
  struct Case {
    const char* name;
    std::vector<std::string> line;
    std::function<void(App&)> reach;  // brings the board along `line` its own way
  };
  const Case cases[] = {
      {"the book's move after a side change", {"e4"},
       [&](App& app) {
         app.trainer_book_path = book.string();
         update(app, ModeSelected{AppMode::Course});
         update(app, PlayAsSelected{PlayAs::Black});
       }},
      {"the end of a review, the user playing Black", {"e4", "e5", "d4"},
       [](App& app) {
         update(app, ModeSelected{AppMode::Classroom});
         update(app, PlayAsSelected{PlayAs::Black});
         for (const char* san : {"e4", "e5", "d4"}) update(app, PlaySanMove{san});
         ReviewResult result;
         result.accuracy = {90.0f, 90.0f};
         review_shown_line(app, result);
       }},
  };
  // Each case is compared with an app that reached the same line by plain moves in Classroom.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App moved = board_test_app();
    moved.explorer_online = false;
    moved.fen_openings = map;
    update(moved, ModeSelected{AppMode::Classroom});
    for (const std::string& san : c.line) update(moved, PlaySanMove{san});

    App app = board_test_app();
    app.explorer_online = false;
    app.fen_openings = map;
    c.reach(app);
    // The lines must match first, so both names belong to the same position.
    ASSERT_EQ(app.san_moves, c.line);
    EXPECT_EQ(app.opening_name, moved.opening_name);
  }
  // The named line itself.
  App app = board_test_app();
  app.fen_openings = map;
  cases[1].reach(app);
  EXPECT_EQ(app.opening_name, "Center Game");
}
