// Save and Update after each way a game reaches the board (puzzles with either side to move, a
// solved puzzle, a pasted line, a set-up with Black to move), read back by pgn-extract.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "app/setup/setup_editor.h"
#include "app/update.h"
#include "board_test_support.h"
#include "support/export_peers.h"
#include "support/test_files.h"

using namespace msg;
namespace fs = std::filesystem;

namespace {

constexpr const char* pgn_extract = "/usr/games/pgn-extract";

// pgn-extract's report on the file and the games it wrote back out.
struct ReadBack {
  PeerRun run;
  std::string games;
};

ReadBack read_back(const fs::path& path) {
  const fs::path out = path.string() + ".read.pgn";
  fs::remove(out);
  ReadBack r{run_peer(pgn_extract, {"-o", qt_path(out), qt_path(path)}), {}};
  r.games = read_text(out);
  return r;
}

void set_up(App& app, const char* fen) {
  update(app, OpenSetup{});
  load_editor_fen(app.setup_editor, fen);
  update(app, SetupPage{setup_msg::ApplySetup{}});
}

}  // namespace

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
         update(app, SquareClicked{sq("h5")});
         update(app, SquareClicked{sq("f7")});
       },
       "3... Nf6 4. Qxf7# *", {"Nf6", "Qxf7#"}},
      {"a puzzle with White to move",
       [](App& app) { update(app, PuzzlesFound{std::vector<Puzzle>{opening_puzzle()}}); }, "1. e4 *", {"e4"}},
      {"a pasted line with an en-passant capture, stepped to its end",
       [](App& app) {
         update(app, PgnLineChanged{"1. e4 Nf6 2. e5 d5 3. exd6 exd6 *"});
         update(app, AnalyzePgnLine{});
         update(app, GoToPly{6});
       },
       "1. e4 Nf6 2. e5 d5 3. exd6 exd6 *", {"exd6", "exd6"}},
      {"a set-up with Black to move and a move played",
       [](App& app) {
         set_up(app, "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1");
         update(app, PlaySanMove{"Kd7"});
       },
       "1... Kd7 *", {"Kd7"}},
  };
  const fs::path collection = test_home_file("collection.pgn");
  fs::remove(collection);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App app = board_test_app();
    app.explorer_online = false;
    c.reach(app);
    const fs::path saved = test_home_file("saved.pgn");
    update(app, SaveGameChosen{saved.string()});
    EXPECT_EQ(app.status_text.find("Game not"), std::string::npos) << app.status_text;
    EXPECT_NE(read_text(saved).find(c.movetext), std::string::npos) << read_text(saved);
    const ReadBack back = read_back(saved);
    EXPECT_EQ(back.run.exit_code, 0);
    EXPECT_NE(back.run.output.find("1 game matched out of 1."), std::string::npos) << back.run.output;
    EXPECT_EQ(back.run.output.find("Failed"), std::string::npos) << back.run.output;
    for (const char* move : c.moves) EXPECT_NE(back.games.find(move), std::string::npos) << back.games;

    update(app, AppendGameChosen{collection.string()});
    EXPECT_EQ(app.status_text.find("Game not"), std::string::npos) << app.status_text;
  }
  const ReadBack all = read_back(collection);
  EXPECT_NE(all.run.output.find("5 games matched out of 5."), std::string::npos) << all.run.output;
  EXPECT_EQ(all.run.output.find("Failed"), std::string::npos) << all.run.output;
}
