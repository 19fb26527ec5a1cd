// Library > Open File on files far larger than what the library shows: it keeps the games it shows,
// at most the parse limit of them, never the file's text, and its memory stays far below the file's
// size; a line longer than the line limit is said in the words the Training database uses.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/board/board_view.h"
#include "app/library/library_view.h"
#include "app/shell/contrast.h"
#include "app/shell/theme.h"
#include "app/task_support.h"
#include "app/update.h"
#include "services/i18n/lang.h"
#include "services/pgn/pgn.h"
#include "support/test_files.h"

extern char** environ;

namespace {

using namespace msg;
namespace fs = std::filesystem;

// One game as a tournament's export writes it: a full roster of tags and forty plies, the round
// numbered so that no two games of the file are alike.
std::string tournament_game(std::size_t round) {
  return "[Event \"Club Championship\"]\n[Site \"Lille FRA\"]\n[Date \"2023.03.11\"]\n[Round \"" + std::to_string(round) +
         "\"]\n[White \"Durand, Paul\"]\n[Black \"Lefebvre, Anne\"]\n[Result \"1/2-1/2\"]\n[WhiteElo \"2104\"]\n"
         "[BlackElo \"2087\"]\n[ECO \"C95\"]\n\n"
         "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 7. Bb3 d6 8. c3 O-O 9. h3 Nb8\n"
         "10. d4 Nbd7 11. Nbd2 Bb7 12. Bc2 Re8 13. Nf1 Bf8 14. Ng3 g6 15. a4 c5 16. d5 c4 17. Bg5 h6\n"
         "18. Be3 Nc5 19. Qd2 h5 20. Bg5 Be7 1/2-1/2\n\n";
}

// A file of `games` such games, written a block at a time.
fs::path write_tournament(const char* name, std::size_t games) {
  const fs::path path = scratch_path("open_file", name);
  std::ofstream out(path, std::ios::binary);
  std::string block;
  for (std::size_t round = 1; round <= games; ++round) {
    block += tournament_game(round);
    if (block.size() >= (std::size_t{1} << 20) || round == games) {
      out << block;
      block.clear();
    }
  }
  return path;
}

TEST(OpenFileMemory, AFileOfMoreGamesThanTheLimitKeepsTheLimitAndSaysTheRest) {
  const std::size_t games = pgn_parse_game_limit + 1234;
  const fs::path path = write_tournament("limit.pgn", games);
  App app;
  run_every_task(app, update(app, PgnFileChosen{path.string()}));
  ASSERT_EQ(app.loaded_games.size(), pgn_parse_game_limit);
  EXPECT_EQ(app.loaded_games.back().tags.get(PgnTags::Round), std::to_string(pgn_parse_game_limit)) << "the first ones, in order";
  EXPECT_EQ(app.loaded_games.back().moves.size(), 40u);
  EXPECT_EQ(app.loaded_games_left_out, (PgnLeftOut{.set_up = 0, .no_moves = 0, .past_limit = 1234}));
  EXPECT_TRUE(app.pgn_text.empty()) << "the file's text is not held";
  const LibraryCardView card = library_card_view(app, "2026-12-16");
  EXPECT_EQ(card.file_name, "📂 File Name: limit.pgn");
  EXPECT_EQ(card.left_out, "⚠ Only the first 3000 of 4,234 games were read.");
}

// The helper's line: "games G text T rise R".
struct OpenedApart {
  std::size_t games = 0, text = 0, rise = 0;
};

// Opens the file in a process of its own, with the sanitizer's store of freed memory off: it holds
// freed blocks for a while, which would count as memory the read holds.
OpenedApart open_in_own_process(const fs::path& path) {
  int out[2];
  EXPECT_EQ(pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (!std::string_view(*e).starts_with("ASAN_OPTIONS=")) env.emplace_back(*e);
  const char* asan = std::getenv("ASAN_OPTIONS");
  env.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") +
                "quarantine_size_mb=0:thread_local_quarantine_size_kb=0");
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = TALVORIC_OPEN_FILE_MEMORY, path_arg = path.string();
  char* argv[] = {program.data(), path_arg.data(), nullptr};
  pid_t pid = 0;
  EXPECT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string said;
  char buffer[256];
  for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(got));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
  OpenedApart opened;
  EXPECT_EQ(std::sscanf(said.c_str(), "games %zu text %zu rise %zu", &opened.games, &opened.text, &opened.rise), 3) << said;
  return opened;
}

TEST(OpenFileMemory, ReadingAFileFarLargerThanItsShownGamesTakesAFractionOfItsSize) {
  // About 128 MB, of which the 3000 games shown are 1.3.
  const fs::path path = write_tournament("large.pgn", 300'000);
  const std::size_t size = fs::file_size(path);
  ASSERT_GT(size, std::size_t{120} << 20);
  const OpenedApart opened = open_in_own_process(path);
  EXPECT_EQ(opened.games, pgn_parse_game_limit);
  EXPECT_EQ(opened.text, 0u);
  // A read that held the file would rise by its size at least; this one rises by what the games it
  // keeps take, and its buffers.
  EXPECT_LT(opened.rise, size / 3) << "rose by " << opened.rise << " bytes for a file of " << size;
  fs::remove(path);
}

TEST(OpenFileMemory, ALineLongerThanTheLimitIsSaidAsTheDatabaseSaysIt) {
  // A file that is no PGN text: one line of 5 MB without a line end.
  const fs::path path = scratch_path("open_file", "one_line.pgn");
  write_file(path, tournament_game(1) + std::string(pgn_line_limit + (std::size_t{1} << 20), 'x'));
  for (Language lang : {Language::English, Language::Chinese}) {
    SCOPED_TRACE(lang == Language::English ? "English" : "Chinese");
    const std::string why = tr(lang, "games_file_not_text");
    ASSERT_NE(why, "games_file_not_text") << "the text is translated";
    for (const bool database : {true, false}) {
      SCOPED_TRACE(database ? "the Training database" : "Library > Open File");
      App app;
      app.ui_lang = lang;
      if (database) {
        app.settings_tab.config.pgn_database_path = path.string();
        run_every_task(app, update(app, PgnDatabaseChosen{path.string()}));
      } else {
        run_every_task(app, update(app, PgnFileChosen{path.string()}));
      }
      EXPECT_EQ(app.status_text, why);
      EXPECT_EQ(board_view(app, theme(app), 60).status_colour, error_text_on(theme(app), theme(app).background));
      EXPECT_TRUE(app.pgn_text.empty());
    }
  }
}

}  // namespace
