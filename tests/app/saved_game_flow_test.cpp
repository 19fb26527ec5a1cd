// Save and Update after each way a game reaches the board (puzzles with either side to move, a
// solved puzzle, a pasted line, a set-up with Black to move), read back by pgn-extract.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include <QRegularExpression>
#include <QString>

#include "app/board/player_bars_view.h"
#include "app/library/library_view.h"
#include "app/setup/setup_editor.h"
#include "app/side/reference_db_view.h"
#include "app/update.h"
#include "board_test_support.h"
#include "engine_app_support.h"
#include "support/export_peers.h"
#include "services/pgn/pgn.h"
#include "support/test_files.h"

using namespace msg;
namespace fs = std::filesystem;

namespace {

// The tests skip when nothing exists at this exact path, so pgn-extract must be installed here for
// any of them to run.
constexpr const char* pgn_extract = "/usr/games/pgn-extract";

// pgn-extract's report on the file and the games it wrote back out.
struct ReadBack {
  // The exit code and the printed report of pgn-extract, as run_peer returns them; the checks
  // search this text for the match count and for words of complaint.
  PeerRun run;
  // The games pgn-extract wrote to its output file, which the tag checks scan instead of the
  // program's own file.
  std::string games;
};

// With "-s", pgn-extract says nothing about a file it reads cleanly.
ReadBack read_back(const fs::path& path, QStringList options = {}) {
  // Written in the test's own folder: the file read may be a fixture of the source tree.
  const fs::path out = fs::path(std::getenv("TALVORIC_TEST_HOME")) / (path.filename().string() + ".read.pgn");
  // The output name comes from the input's file name, so repeated reads of the same saved file
  // reuse it; removing it first means a run that writes nothing leaves no earlier games to be read
  // back.
  fs::remove(out);
  // The caller's options come first, then "-o" with the output path, then the file read; options
  // is taken by value, so appending to it here leaves the caller's list as it was.
  ReadBack r{run_peer(pgn_extract, options << "-o" << qt_path(out) << qt_path(path)), {}};
  r.games = read_text(out);
  return r;
}

// The value of every `[Name "value"]` line of the text, in order.
std::vector<std::string> tag_values(const std::string& text, const char* name) {
  std::vector<std::string> values;
  // MultilineOption anchors the pattern to each line, so only a tag standing alone on its line
  // matches; %1 becomes the tag name and group 1 takes the text between the quotes, so with name
  // "Site" the line [Site "A"] gives A.
  const QRegularExpression line(QString(R"re(^\[%1 "(.*)"\]$)re").arg(name), QRegularExpression::MultilineOption);
  // globalMatch walks the matches in text order, so the values keep the order of the games in the
  // file, which the collection checks compare list against list.
  for (auto it = line.globalMatch(QString::fromStdString(text)); it.hasNext();)
    values.push_back(it.next().captured(1).toStdString());
  return values;
}

// pgn-extract found nothing to say against the file's games.
void expect_clean_read(const ReadBack& back, std::size_t games) {
  EXPECT_EQ(back.run.exit_code, 0);
  // The summary must name the same count twice, in the singular for one game: with games 3 the
  // text sought is "3 games matched out of 3.".
  const std::string count = std::to_string(games);
  EXPECT_NE(back.run.output.find(count + (games == 1 ? " game" : " games") + " matched out of " + count + "."),
            std::string::npos)
      << back.run.output;
  // "rror" is found in both "Error" and "error", so either spelling fails the read, as do the
  // other three words.
  for (const char* word : {"Warning", "inconsistent", "Failed", "rror"})
    EXPECT_EQ(back.run.output.find(word), std::string::npos) << back.run.output;
}

// Reaches a set-up position the way the window does: open the editor, load the FEN into it, then
// apply it.
void set_up(App& app, const char* fen) {
  update(app, OpenSetup{});
  load_editor_fen(app.setup_editor, fen);
  update(app, SetupPage{setup_msg::ApplySetup{}});
}

}  // namespace

// Each case reaches a game its own way and saves it; pgn-extract must read that file as one game
// holding the listed moves, and the appends of all five cases must read as one collection of five
// games.
TEST(SavedGameFlow, EveryGameOnTheBoardSavesAndAppendsAsAGamePgnExtractReads) {
  if (!fs::exists(pgn_extract)) GTEST_SKIP() << "pgn-extract is not installed";
  struct Case {
    const char* name;
    std::function<void(App&)> reach;
    const char* movetext;  // as the saved file writes it
    std::vector<const char*> moves;  // as pgn-extract writes them back
  };
  const Case cases[] = {
      {"a puzzle with Black to move",
       [](App& app) { update(app, PuzzlesFound{std::vector<Puzzle>{scholars_mate_puzzle()}}); }, "3... Nf6 *",
       {"Nf6"}},
      {"that puzzle solved",
       [](App& app) {
         app.settings_tab.config.auto_load_next = false;  // the solved puzzle stays on the board
         update(app, PuzzlesFound{std::vector<Puzzle>{scholars_mate_puzzle()}});
         // Clicking h5 and then f7 plays the queen's capture on f7, which the expected movetext
         // shows as 4. Qxf7# with the result 1-0.
         update(app, SquareClicked{sq("h5")});
         update(app, SquareClicked{sq("f7")});
       },
       "3... Nf6 4. Qxf7# 1-0", {"Nf6", "Qxf7#"}},  // the result the mate shows
      {"a puzzle with White to move",
       [](App& app) { update(app, PuzzlesFound{std::vector<Puzzle>{opening_puzzle()}}); }, "1. e4 *", {"e4"}},
      {"a pasted line with an en-passant capture, stepped to its end",
       [](App& app) {
         // The line is typed, analyzed and stepped to ply 6, its last move, so the board holds the
         // whole line, including the capture on d6 right after 2... d5.
         update(app, PgnLineChanged{"1. e4 Nf6 2. e5 d5 3. exd6 exd6 *"});
         update(app, AnalyzePgnLine{});
         update(app, GoToPly{6});
       },
       "1. e4 Nf6 2. e5 d5 3. exd6 exd6 *", {"exd6", "exd6"}},
      {"a set-up with Black to move and a move played",
       [](App& app) {
         // The FEN gives Black the move, so the first saved move is numbered "1... Kd7".
         set_up(app, "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1");
         update(app, PlaySanMove{"Kd7"});
       },
       "1... Kd7 *", {"Kd7"}},
  };
  const fs::path collection = test_home_file("collection.pgn");
  // Removed once, before the loop, so the appends of the five cases build one file; games left
  // from an earlier run would raise the count above five.
  fs::remove(collection);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh App with the online explorer switched off, so no case sees the
    // state of the one before.
    App app = board_test_app();
    app.explorer_online = false;
    c.reach(app);
    const fs::path saved = test_home_file("saved.pgn");
    update(app, SaveGameChosen{saved.string()});
    // A status line holding "Game not" is taken as a failed save; the same check follows the
    // append.
    EXPECT_EQ(app.status_text.find("Game not"), std::string::npos) << app.status_text;
    // The movetext is checked in the program's own file, before pgn-extract lays the game out
    // again in its output.
    EXPECT_NE(read_text(saved).find(c.movetext), std::string::npos) << read_text(saved);
    const ReadBack back = read_back(saved);
    EXPECT_EQ(back.run.exit_code, 0);
    EXPECT_NE(back.run.output.find("1 game matched out of 1."), std::string::npos) << back.run.output;
    EXPECT_EQ(back.run.output.find("Failed"), std::string::npos) << back.run.output;
    for (const char* move : c.moves) EXPECT_NE(back.games.find(move), std::string::npos) << back.games;

    // The same game is then appended to the shared collection that is read after the loop.
    update(app, AppendGameChosen{collection.string()});
    EXPECT_EQ(app.status_text.find("Game not"), std::string::npos) << app.status_text;
  }
  const ReadBack all = read_back(collection);
  EXPECT_NE(all.run.output.find("5 games matched out of 5."), std::string::npos) << all.run.output;
  EXPECT_EQ(all.run.output.find("Failed"), std::string::npos) << all.run.output;
}

TEST(SavedGameFlow, AnOldCollectionOpensWithEveryGameAndSavesThemAsTheyWere) {
  // Four games in the file, of which three load, since the study from a set-up position is left
  // out.
  if (!fs::exists(pgn_extract)) GTEST_SKIP() << "pgn-extract is not installed";
  // An ordinary game, a study from a set-up position, an under-promotion and a Latin-1 game.
  const std::string file = std::string(TALVORIC_FIXTURES) + "/pgn/old_collection.pgn";
  App app = board_test_app();
  app.explorer_online = false;
  ASSERT_TRUE(open_in_library(app, file));
  // Exactly three games load from the four in the file.
  ASSERT_EQ(app.loaded_games.size(), 3u);
  const LibraryCardView card = library_card_view(app, "2026-12-17");
  EXPECT_EQ(card.loaded, "📊 Loaded Games: 3");
  // The card names the one game left out and why, and the reference database view reports the same
  // text.
  EXPECT_EQ(card.left_out, "⚠ Left out: 1 game starts from a set-up position");
  EXPECT_EQ(reference_db_view(app, 2026).left_out, card.left_out);

  struct Expected {
    const char* white;
    const char* black;
    const char* result;
    const char* moves;  // as the saved file writes them
  };
  const Expected games[] = {
      {"Carlsen, Magnus", "Giri, Anish", "1/2-1/2", "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 1/2-1/2"},
      {"Promoter, Paula", "Defender, Dan", "1-0", "1. a4 b5 2. axb5 a6 3. bxa6 Bb7 4. axb7 Nc6 5. bxa8=N Qxa8 6. e3 1-0"},
      {"M\xC3\xBCller, J\xC3\xBCrgen", "\xC5\xA0imkov\xC3\xA1, Zo\xC3\xAB", "0-1", "1. f3 e5 2. g4 Qh4# 0-1"},
  };
  const fs::path collection = test_home_file("collection_again.pgn");
  fs::remove(collection);
  // The index i is both the library row chosen and the row of expected values, so the table must
  // follow the order of the games in the file.
  for (std::uint32_t i = 0; i < std::size(games); ++i) {
    SCOPED_TRACE(games[i].white);
    update(app, ExplorerGameSelected{i});
    EXPECT_EQ(app.white_name, app.loaded_games[i].white);
    // Stepping to the ply equal to the move count shows the last position, so positions holds the
    // start board plus one board after each move: a game of 5 moves gives 6.
    update(app, GoToPly{static_cast<std::uint32_t>(app.loaded_games[i].moves.size())});
    ASSERT_EQ(app.positions.size(), app.loaded_games[i].moves.size() + 1);
    const fs::path saved = test_home_file("again.pgn");
    update(app, SaveGameChosen{saved.string()});
    EXPECT_EQ(app.status_text.find("Game not"), std::string::npos) << app.status_text;
    const std::string text = read_text(saved);
    EXPECT_NE(text.find(games[i].moves), std::string::npos) << text;
    const ReadBack back = read_back(saved);
    expect_clean_read(back, 1);
    // Each tag must appear exactly once, with the expected value, in pgn-extract's rewrite of the
    // saved game.
    EXPECT_EQ(tag_values(back.games, "White"), std::vector<std::string>{games[i].white}) << back.games;
    EXPECT_EQ(tag_values(back.games, "Black"), std::vector<std::string>{games[i].black}) << back.games;
    EXPECT_EQ(tag_values(back.games, "Result"), std::vector<std::string>{games[i].result}) << back.games;
    update(app, AppendGameChosen{collection.string()});
    EXPECT_EQ(app.status_text.find("Game not"), std::string::npos) << app.status_text;
  }
  const ReadBack all = read_back(collection);
  // The three appended games, read together, must also draw no complaint.
  expect_clean_read(all, 3);
  EXPECT_EQ(tag_values(all.games, "Event"),
            (std::vector<std::string>{"Tata Steel Masters", "Casual game", "Offene Meisterschaft"}));
  EXPECT_EQ(tag_values(all.games, "Site"), (std::vector<std::string>{"Wijk aan Zee NED", "Berlin GER", "M\xC3\xBCnchen GER"}));
  EXPECT_EQ(tag_values(all.games, "Date"), (std::vector<std::string>{"2023.01.14", "2024.03.09", "1998.05.02"}));
  // Three games but only two WhiteElo values: one game carries no WhiteElo tag, so its place is
  // simply absent from the list.
  EXPECT_EQ(tag_values(all.games, "WhiteElo"), (std::vector<std::string>{"2859", "2100"}));
  // Read again by the program, the saved collection is the one it came from, left-out study aside.
  const PgnFileGames again = parse_pgn_collection(read_text(collection));
  ASSERT_EQ(again.games.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(again.games[i].white, app.loaded_games[i].white);
    EXPECT_EQ(again.games[i].moves, app.loaded_games[i].moves);
  }
}

// Each case ends a game on the board in mate or stalemate; the Result tag pgn-extract reads from
// the saved file must be the result that end gives.
TEST(SavedGameFlow, AGamePlayedToMateOrStalemateIsSavedWithTheResultItShows) {
  if (!fs::exists(pgn_extract)) GTEST_SKIP() << "pgn-extract is not installed";
  struct Case {
    const char* name;
    std::function<void(App&)> reach;
    const char* result;
  };
  const Case cases[] = {
      {"Black mates",
       [](App& app) {
         // In Classroom mode the four moves are played straight through to 2... Qh4#, a mate by
         // Black, saved as 0-1.
         update(app, ModeSelected{AppMode::Classroom});
         for (const char* san : {"f3", "e5", "g4", "Qh4#"}) update(app, PlaySanMove{san});
       },
       "0-1"},
      {"White stalemates from a set-up",
       [](App& app) {
         // After Kh6, Black's king on h8 is not in check and has no legal move, a stalemate saved
         // as the draw 1/2-1/2.
         set_up(app, "7k/5Q2/6K1/8/8/8/8/8 w - - 0 1");
         update(app, PlaySanMove{"Kh6"});
       },
       "1/2-1/2"},
      {"a loaded game played on past its end to mate",
       [](App& app) {
         // The pasted game stops at ply 3 with Result "*"; stepping to ply 3 and playing Qh4# goes
         // past its end, so the saved result is the mate's 0-1 and not the text's "*".
         app.pgn_line_text = "[White \"A\"]\n[Black \"B\"]\n[Result \"*\"]\n\n1. f3 e5 2. g4 *";
         update(app, AnalyzePgnLine{});
         update(app, GoToPly{3});
         update(app, PlaySanMove{"Qh4#"});
       },
       "0-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App app = board_test_app();
    app.explorer_online = false;
    c.reach(app);
    const fs::path saved = test_home_file("mate.pgn");
    update(app, SaveGameChosen{saved.string()});
    const ReadBack back = read_back(saved);
    expect_clean_read(back, 1);
    EXPECT_EQ(tag_values(back.games, "Result"), std::vector<std::string>{c.result}) << read_text(saved);
  }
}

namespace {

// The text after the tag section of a saved game's file.
std::string movetext_of(const std::string& saved) {
  // Everything after the first blank line, trailing newlines included, which is why the expected
  // movetexts end in "\n\n"; "[A \"b\"]\n\n1. e4 *\n\n" gives "1. e4 *\n\n", and text with no
  // blank line gives an empty string.
  const std::size_t blank = saved.find("\n\n");
  return blank == std::string::npos ? std::string() : saved.substr(blank + 2);
}

}  // namespace

TEST(SavedGameFlow, ALoadedGameSavedPartWayOrPlayedOnClaimsOnlyWhatItHolds) {
  if (!fs::exists(pgn_extract)) GTEST_SKIP() << "pgn-extract is not installed";
  const std::string file = std::string(TALVORIC_FIXTURES) + "/pgn/decided_game.pgn";
  using Steps = std::vector<Message>;
  // Turns a list of SAN moves into one PlaySanMove message each, in order.
  const auto play = [](std::initializer_list<const char*> sans) {
    Steps steps;
    for (const char* san : sans) steps.emplace_back(PlaySanMove{san});
    return steps;
  };
  // Joins two step lists; a is taken by value, so neither argument changes.
  const auto then = [](Steps a, const Steps& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const Steps played_on = then({GoToPly{2}}, play({"Nc3", "Nf6"}));  // 2. Nc3 instead of 2. Nf3
  struct Case {
    const char* name;
    Steps steps;
    bool loaded_game;  // saved under its tags and shown with its names; else a game of the board
    const char* result;
    const char* movetext;
  };
  // Only the two cases where the record is the game's whole line claim its 1-0; a part-way record
  // saves "*", and the case with nothing shown saves no move at all.
  const Case cases[] = {
      {"chosen, no move shown yet", {}, true, "*", "*\n\n"},
      {"stepped to ply 4 of 8", {GoToPly{4}}, true, "*", "1. e4 e5 2. Nf3 Nc6 *\n\n"},
      {"stepped to its last move", {GoToPly{8}}, true, "1-0", "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 1-0\n\n"},
      {"another move at ply 2, then more", played_on, false, "*", "1. e4 e5 2. Nc3 Nf6 *\n\n"},
      {"played on, then stepped back before the new move", then(played_on, {GoToPly{1}}), false, "*", "1. e4 *\n\n"},
      {"played on, then the main line restored", then(played_on, {Toolbar{toolbar_msg::MainLinePressed{}}}), true,
       "1-0", "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 1-0\n\n"},
      {"played on, then the game's own move played again", then(then(played_on, {GoToPly{2}}), play({"Nf3"})), true,
       "*", "1. e4 e5 2. Nf3 *\n\n"},
      {"played on past its last move", then({GoToPly{8}}, play({"O-O"})), false, "*",
       "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O *\n\n"},
  };
  const fs::path collection = test_home_file("decided_collection.pgn");
  fs::remove(collection);
  std::vector<std::string> events, sites, results;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App app = board_test_app();
    app.explorer_online = false;
    // Each case opens the file and chooses the game anew, so its steps start from the game at its
    // first position.
    ASSERT_TRUE(open_in_library(app, file));
    update(app, ExplorerGameSelected{0});
    for (const Message& m : c.steps) update(app, Message(m));

    // The bars: the loaded game's players while the record is within its moves.
    const PlayerBarsView bars = player_bars_view(app);
    // The bottom bar shows White; for the loaded game its name carries a parenthesised part that
    // the saved White tag does not.
    EXPECT_EQ(bars.bottom.name, c.loaded_game ? "Visser, Anna (2105)" : "White Player");
    EXPECT_EQ(bars.top.name, c.loaded_game ? "Berg, Ida" : "Black Player");
    // game_result follows the loaded game even where the save claims none: stepped to ply 4 it is
    // "1-0", while the saved Result is "*".
    EXPECT_EQ(app.game_result, c.loaded_game ? "1-0" : "*") << "the review's title names the game's result";

    const fs::path saved = test_home_file("decided_saved.pgn");
    update(app, SaveGameChosen{saved.string()});
    EXPECT_EQ(app.status_text.find("Game not"), std::string::npos) << app.status_text;
    const std::string text = read_text(saved);
    // The whole movetext is compared exactly, so a stray move, number or result would fail it.
    EXPECT_EQ(movetext_of(text), c.movetext) << text;
    // With "-s" pgn-extract reports nothing on a clean file, so any output at all counts as a
    // complaint.
    const ReadBack back = read_back(saved, {"-s"});
    EXPECT_EQ(back.run.exit_code, 0);
    EXPECT_EQ(back.run.output, "") << "pgn-extract has something to say against:\n" << text;
    EXPECT_EQ(tag_values(back.games, "Event"), std::vector<std::string>{c.loaded_game ? "Club Championship" : "Vs Engine"});
    EXPECT_EQ(tag_values(back.games, "White"), std::vector<std::string>{c.loaded_game ? "Visser, Anna" : "Human"});
    EXPECT_EQ(tag_values(back.games, "Black"), std::vector<std::string>{c.loaded_game ? "Berg, Ida" : "Engine"});
    EXPECT_EQ(tag_values(back.games, "Date"),
              c.loaded_game ? std::vector<std::string>{"2019.11.02"} : std::vector<std::string>{"????.??.??"});
    EXPECT_EQ(tag_values(back.games, "Result"), std::vector<std::string>{c.result});

    update(app, AppendGameChosen{collection.string()});
    EXPECT_EQ(app.status_text.find("Game not"), std::string::npos) << app.status_text;
    // The expected tags of the collection are gathered case by case, so the combined file is
    // compared in the order the games were appended.
    events.push_back(c.loaded_game ? "Club Championship" : "Vs Engine");
    sites.push_back(c.loaded_game ? "Utrecht NED" : "Pellumar");
    results.push_back(c.result);
  }
  const ReadBack all = read_back(collection, {"-s"});
  EXPECT_EQ(all.run.exit_code, 0);
  EXPECT_EQ(all.run.output, "") << read_text(collection);
  EXPECT_EQ(tag_values(all.games, "Event"), events);
  EXPECT_EQ(tag_values(all.games, "Site"), sites);
  EXPECT_EQ(tag_values(all.games, "Result"), results);
}

TEST(SavedGameFlow, EachGameOfAFileSavesAsPgnExtractReadsItInTheFile) {
  if (!fs::exists(pgn_extract)) GTEST_SKIP() << "pgn-extract is not installed";
  // Files of the reading faults: tags without Event, glyphs apart from moves, comments and side lines,
  // names with escapes. Each game, saved at its last move and appended, is the game pgn-extract reads
  // in the file: the same players as written (escapes and all), result and plies, without a word against it.
  const QStringList plies{"-s", "--plycount"};
  // And the annotated files as other programs write them: comment lines that begin with a bracket, a
  // byte-order mark, brackets inside comments, a study chapter, clocks, notes wrapped at 80 columns.
  for (const char* name : {"no_event_tags.pgn", "glyphs_apart.pgn", "commented.pgn", "escaped_names.pgn",
                           "comment_tag_line.pgn", "bom_white_first.pgn", "comment_brackets.pgn", "study_chapter.pgn",
                           "clock_commands.pgn", "wrapped_comments.pgn"}) {
    SCOPED_TRACE(name);
    const std::string file = std::string(TALVORIC_FIXTURES) + "/pgn/" + name;
    // The fixture as pgn-extract reads it gives the expected values: the program's saved games
    // must match what pgn-extract finds in the original file.
    const ReadBack source = read_back(file, plies);
    App app = board_test_app();
    app.explorer_online = false;
    ASSERT_TRUE(open_in_library(app, file));
    // The number of White tags in pgn-extract's output stands for the number of games it read in
    // the file.
    ASSERT_EQ(app.loaded_games.size(), tag_values(source.games, "White").size());
    const fs::path collection = test_home_file("each_game_collection.pgn");
    // Removed for each file, so each collection holds only that file's games and is compared with
    // that file alone.
    fs::remove(collection);
    for (std::uint32_t i = 0; i < app.loaded_games.size(); ++i) {
      update(app, ExplorerGameSelected{i});
      update(app, GoToPly{static_cast<std::uint32_t>(app.loaded_games[i].moves.size())});
      const fs::path saved = test_home_file("each_game.pgn");
      update(app, SaveGameChosen{saved.string()});
      const ReadBack back = read_back(saved, plies);
      EXPECT_EQ(back.run.output, "") << read_text(saved);
      for (const char* tag : {"White", "Black", "Result", "PlyCount"})
        EXPECT_EQ(tag_values(back.games, tag), std::vector<std::string>{tag_values(source.games, tag).at(i)}) << tag;
      update(app, AppendGameChosen{collection.string()});
    }
    const ReadBack all = read_back(collection, plies);
    EXPECT_EQ(all.run.exit_code, 0);
    EXPECT_EQ(all.run.output, "") << read_text(collection);
    // The collection must match the source tag by tag, Event included, list against list.
    for (const char* tag : {"Event", "White", "Black", "Result", "PlyCount"})
      EXPECT_EQ(tag_values(all.games, tag), tag_values(source.games, tag)) << tag;
  }
}

TEST(SavedGameFlow, AGameCutShortAtANullMoveSavesWhatItHoldsAndClaimsNoResult) {
  if (!fs::exists(pgn_extract)) GTEST_SKIP() << "pgn-extract is not installed";
  // The file's games stop at a null move ("Z0", "--"): saved whole as loaded, they hold the moves
  // before it, and the file's result is not theirs to claim.
  const std::string file = std::string(TALVORIC_FIXTURES) + "/pgn/null_moves.pgn";
  App app = board_test_app();
  app.explorer_online = false;
  ASSERT_TRUE(open_in_library(app, file));
  ASSERT_EQ(app.loaded_games.size(), 3u);
  const struct {
    const char* result;
    const char* plies;
  } expected[] = {{"*", "17"}, {"*", "9"}, {"1/2-1/2", "10"}};
  const fs::path collection = test_home_file("cut_short_collection.pgn");
  fs::remove(collection);
  for (std::uint32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    update(app, ExplorerGameSelected{i});
    update(app, GoToPly{static_cast<std::uint32_t>(app.loaded_games[i].moves.size())});
    const fs::path saved = test_home_file("cut_short.pgn");
    update(app, SaveGameChosen{saved.string()});
    const ReadBack back = read_back(saved, {"-s", "--plycount"});
    EXPECT_EQ(back.run.output, "") << read_text(saved);
    EXPECT_EQ(tag_values(back.games, "Result"), std::vector<std::string>{expected[i].result});
    EXPECT_EQ(tag_values(back.games, "PlyCount"), std::vector<std::string>{expected[i].plies});
    // The saved game keeps the file's Event, so it is still saved as the loaded game and not as a
    // game of the board.
    EXPECT_EQ(tag_values(back.games, "Event"), std::vector<std::string>{"Training analysis"}) << "still the file's game";
    update(app, AppendGameChosen{collection.string()});
  }
  const ReadBack all = read_back(collection, {"-s", "--plycount"});
  EXPECT_EQ(all.run.output, "") << read_text(collection);
  EXPECT_EQ(tag_values(all.games, "Result"), (std::vector<std::string>{"*", "*", "1/2-1/2"}));
}
