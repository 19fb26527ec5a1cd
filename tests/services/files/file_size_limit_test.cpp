// A file-size limit (ulimit -f, a quota) set in a child process, which then writes as the program
// does: the process stays up, and every writer fails as on a full disk. An append is cut back and
// said, a whole-file write keeps the old file, the favourites database stays as it was.
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <filesystem>
#include <functional>
#include <string>

#include "chess/uci.h"
#include "services/exports/saved_game.h"
#include "services/explorer/explorer_cache.h"
#include "services/files/appended_file.h"
#include "services/files/atomic_file.h"
#include "services/puzzles/favorites_db.h"
#include "services/report/player_ids_file.h"
#include "services/settings/settings.h"
#include "support/child_process.h"
#include "support/crash_versions.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

// Passed to run_in_child as the file-size limit; every case writes more than this, e.g. long_text
// is 8 * 1024 = 8192 bytes, eight times over.
constexpr rlim_t limit_bytes = 1024;

// Counts names containing ".tmp-", the temporaries the whole-file writer makes beside its target,
// so a failed write can be shown to leave none behind.
std::size_t temporaries_in(const fs::path& folder) {
  std::size_t n = 0;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().find(".tmp-") != std::string::npos) ++n;
  return n;
}

TEST(FileSizeLimit, EveryWriterFailsAsOnAFullDiskAndTheProcessStaysUp) {
  const ScratchFolder scratch("size-limit");
  const fs::path games = scratch.path / "games.pgn";
  const fs::path fresh = scratch.path / "fresh.pgn";
  const fs::path exported = scratch.path / "puzzles.pgn";
  const std::string old_game = "[Event \"Old\"]\n\n1. e4 *\n\n";
  const std::string long_text(8 * 1024, 'x');
  const std::vector<chess::Board> positions = {chess::Board::start()};

  // Each case prepares its file in the test without the limit, writes in the child past the limit
  // and returns the error text the writer gave back, which must equal said; check then inspects
  // what is left.
  struct Case {
    const char* name;
    std::function<void()> before;          // in the test, without the limit
    std::function<std::string()> write;    // in the child, past the limit
    std::string said;
    std::function<void()> check;           // in the test: what is left
  };
  const Case cases[] = {
      {"an append to a file", [&] { write_file(games, old_game); },
       [&] { return append_to_file(games, long_text).error; }, "File too large",
       [&] { EXPECT_EQ(read_text(games), old_game) << "the fragment is cut back"; }},
      {"an append to a file made for it", [&] { fs::remove(fresh); },
       [&] { return append_to_file(fresh, long_text).error; }, "File too large",
       [&] { EXPECT_FALSE(fs::exists(fresh)); }},
      {"a game appended from the board", [&] { write_file(games, old_game); },
       [&] {
         // Knights out and back: a game longer than the limit.
         std::vector<chess::Board> long_game = positions;
         // The knights go out and back every four half-moves, so each move stays legal, and 400 of
         // them make a game text well over 1024 bytes.
         const char* moves[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
         for (int i = 0; i < 400; ++i) {
           chess::Board next = long_game.back();
           next.apply(*chess::parse_uci(next, moves[i % 4]));
           long_game.push_back(next);
         }
         // Fails with the same error as a plain append, prefixed "Game not appended: ", and
         // games.pgn must keep only the old game.
         return append_game_file(long_game, chess::Color::White, games).error;
       },
       "Game not appended: File too large", [&] { EXPECT_EQ(read_text(games), old_game); }},
      {"a whole-file write", [&] { write_file(exported, "old export"); },
       [&] { return write_file_replacing(exported, long_text).error; }, "File too large",
       [&] {
         // The old export is untouched and its temporary was removed after the failed write.
         EXPECT_EQ(read_text(exported), "old export");
         EXPECT_EQ(temporaries_in(scratch.path), 0u);
       }},
      {"settings.json", [] { ASSERT_TRUE(save_settings(default_settings()).ok()); },
       [] { return save_settings(crash_settings(1)).error; }, "File too large",
       [] { EXPECT_EQ(load_settings(), default_settings()); }},
      {"player_ids.txt", [] { ASSERT_TRUE(save_player_ids("kestrel", "owl").ok()); },
       [&] { return save_player_ids(long_text, "owl").error; }, "File too large",
       [] { EXPECT_EQ(per_user_text("player_ids.txt"), "kestrel,owl"); }},
      {"megadatabase.json", [] { ASSERT_TRUE(save_explorer_cache({}, explorer_cache_path())); },
       [] {
         save_explorer_cache(crash_explorer_cache(1), explorer_cache_path());
         // The explorer save reports its outcome separately; value_or("saved") turns a success
         // into text that cannot match the expected error.
         return take_explorer_save_outcome(explorer_cache_path()).failure.value_or("saved");
       },
       "File too large", [] { EXPECT_EQ(per_user_text("megadatabase.json"), "{}"); }},
      {"the favourites", [] { ASSERT_TRUE(establish_connection()); },
       [] { return favorite_toggle_error(toggle_favorite_checked(crash_puzzle(1), false)); },
       "Error saving new favorite: disk I/O error",
       [] {
         // Opened read-write as the program does, so a journal left by the failed write is rolled
         // back before the integrity check; zero rows means the favourite was not added.
         SQLite::Database db(app_data_path("plm.db").string(), SQLite::OPEN_READWRITE);
         EXPECT_EQ(db.execAndGet("PRAGMA integrity_check").getString(), "ok");
         EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM favs").getInt(), 0);
       }},
  };
  // Cases run in order in one scratch folder and the shared per-user files, so each before resets
  // the file its case checks.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.before();
    // A write past RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process; exited
    // asserts the child returned normally instead.
    const ChildEnd end = run_in_child(c.write, limit_bytes);
    ASSERT_TRUE(end.exited) << "ended by signal " << end.signal;
    EXPECT_EQ(end.said, c.said);
    c.check();
  }
}

}  // namespace
