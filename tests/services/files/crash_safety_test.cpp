// A writer killed at any moment leaves the old or the new file, whole: a child process rewrites each
// file in a loop and is killed with SIGKILL at random points.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "services/files/atomic_file.h"
#include "services/files/data_folder.h"
#include "services/explorer/explorer_cache.h"
#include "services/puzzles/favorites_db.h"
#include "services/report/player_ids_file.h"
#include "services/settings/settings.h"
#include "support/crash_versions.h"
#include "support/test_files.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Starts the writer, waits until it runs, lets it write for a random while and kills it.
void run_and_kill(const char* kind, const std::string& path, std::mt19937& rng) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string program = TALVORIC_CRASH_WRITER;
  std::string kind_arg = kind, path_arg = path;
  char* argv[] = {program.data(), kind_arg.data(), path_arg.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  char ready[6] = {};
  ASSERT_GT(read(out[0], ready, 5), 0);
  close(out[0]);
  std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 60000)(rng)));
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status));
}

constexpr int rounds = 20;

TEST(CrashSafety, SettingsFileIsAlwaysOneWholeVersion) {
  save_settings(crash_settings(0));
  std::mt19937 rng(1);
  for (int round = 0; round < rounds; ++round) {
    run_and_kill("settings", settings_path().string(), rng);
    const auto read = parse_settings_text(read_text(settings_path()));
    ASSERT_TRUE(read) << "round " << round << ": settings.json does not read";
    EXPECT_TRUE(*read == crash_settings(0) || *read == crash_settings(1)) << "round " << round;
  }
}

// A kill at any moment of the keeping and the write: settings.json is one whole file, every kept
// copy is one whole unreadable file, and none of them is lost: the copies are those of the saves
// 1..K, and settings.json is the K-th or the next unreadable file, or the whole record of save K.
TEST(CrashSafety, KeptUnreadableSettingsAreNeverLost) {
  std::mt19937 rng(5);
  const fs::path folder = settings_path().parent_path();
  const auto number_in = [](const std::string& text) -> std::optional<unsigned long> {
    const std::string head = "{\"broken\": ";
    if (text.rfind(head, 0) != 0 || text.back() != ',') return std::nullopt;
    const std::string digits = text.substr(head.size(), text.size() - head.size() - 1);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    return std::stoul(digits);
  };
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(write_file_replacing(settings_path(), write_settings_text(crash_settings(0))).ok());
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().filename().string().rfind("settings.json.unreadable", 0) == 0) fs::remove(entry.path());
    run_and_kill("settings-kept", settings_path().string(), rng);
    std::set<unsigned long> kept;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().filename().string().rfind("settings.json.unreadable", 0) != 0) continue;
      const auto n = number_in(read_text(entry.path()));
      ASSERT_TRUE(n) << entry.path() << " is not one whole kept file";
      kept.insert(*n);
    }
    const unsigned long copies = kept.size();
    if (copies > 0) { EXPECT_EQ(*kept.rbegin(), copies) << "a kept file is missing"; }
    const std::string now = read_text(settings_path());
    if (const auto n = number_in(now)) {
      EXPECT_TRUE(*n == copies || *n == copies + 1) << "settings.json holds unreadable file " << *n;
    } else {
      const auto read = parse_settings_text(now);
      ASSERT_TRUE(read) << "settings.json is neither a whole record nor a whole unreadable file";
      if (read->engine_limit.rfind("save ", 0) != 0) continue;  // the writer was killed before its first write
      const unsigned long saved = std::stoul(read->engine_limit.substr(5));
      EXPECT_EQ(*read, crash_numbered_settings(saved));
      EXPECT_EQ(copies, saved) << "the files replaced by saves 1.." << saved << " are not all kept";
    }
  }
}

// The number a whole kept file says, as the crash writer made it (`head` + n + `tail`).
std::optional<unsigned long> number_between(const std::string& text, const std::string& head, const std::string& tail) {
  if (text.size() < head.size() + tail.size() || text.rfind(head, 0) != 0 || text.substr(text.size() - tail.size()) != tail)
    return std::nullopt;
  const std::string digits = text.substr(head.size(), text.size() - head.size() - tail.size());
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return std::stoul(digits);
}

// After a kill of a -kept writer of `path`: every kept copy is one whole unreadable file and none
// is lost (they are those of the saves 1..K); the file is the K-th or the next unreadable one, or
// what save K wrote (`saved` gives K from the file's text, none when it is not a whole save).
void expect_nothing_lost(const fs::path& path, const std::string& head, const std::string& tail,
                         const std::function<std::optional<unsigned long>(const std::string&)>& saved) {
  const std::string kept_prefix = path.filename().string() + ".unreadable";
  std::set<unsigned long> kept;
  for (const auto& entry : fs::directory_iterator(path.parent_path())) {
    if (entry.path().filename().string().rfind(kept_prefix, 0) != 0) continue;
    const auto n = number_between(read_text(entry.path()), head, tail);
    ASSERT_TRUE(n) << entry.path() << " is not one whole kept file";
    kept.insert(*n);
  }
  const unsigned long copies = kept.size();
  if (copies > 0) { EXPECT_EQ(*kept.rbegin(), copies) << "a kept file is missing"; }
  const std::string now = read_text(path);
  if (const auto n = number_between(now, head, tail)) {
    EXPECT_TRUE(*n == copies || *n == copies + 1) << path.filename() << " holds unreadable file " << *n;
    return;
  }
  const auto k = saved(now);
  ASSERT_TRUE(k) << path.filename() << " is neither a whole save nor a whole unreadable file";
  EXPECT_EQ(copies, *k) << "the files replaced by saves 1.." << *k << " are not all kept";
}

void remove_kept_copies(const fs::path& path) {
  for (const auto& entry : fs::directory_iterator(path.parent_path()))
    if (entry.path().filename().string().rfind(path.filename().string() + ".unreadable", 0) == 0) fs::remove(entry.path());
}

// Save IDs over an unreadable player_ids.txt, killed at any moment.
TEST(CrashSafety, KeptUnreadablePlayerIdsAreNeverLost) {
  std::mt19937 rng(6);
  const fs::path path = player_ids_path();
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE(round);
    remove_kept_copies(path);
    ASSERT_TRUE(write_file_replacing(path, "start,x").ok());
    run_and_kill("ids-kept", path.string(), rng);
    expect_nothing_lost(path, "\xff ids ", ",", [](const std::string& text) -> std::optional<unsigned long> {
      if (text == "start,x") return 0;  // killed before its first write
      const auto [lichess, chesscom] = parse_player_ids(text);
      if (chesscom != "x") return std::nullopt;
      return number_between(lichess, "save ", "");
    });
  }
}

// Explorer saves over an unreadable megadatabase.json, killed at any moment: its kept copies are
// whole and none is lost, and the file is one whole version.
TEST(CrashSafety, KeptUnreadableExplorerCachesAreNeverLost) {
  std::mt19937 rng(7);
  const fs::path path = app_data_path("crash-kept-megadatabase.json");
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE(round);
    remove_kept_copies(path);
    ASSERT_TRUE(write_file_replacing(path, "{}").ok());
    run_and_kill("explorer-kept", path.string(), rng);
    expect_nothing_lost(path, "{\"broken ", "\":{", [](const std::string& text) -> std::optional<unsigned long> {
      const auto read = deserialize_explorer_cache(text);
      if (!read) return std::nullopt;
      if (read->empty()) return 0;
      for (const auto& [fen, answer] : *read)
        if (const auto n = number_between(fen, "save ", "")) {
          if (*read != crash_numbered_cache(*n)) return std::nullopt;
          return n;
        }
      return std::nullopt;
    });
  }
}

// Files kept as links to a dotfiles folder, written through the link and killed at any moment: the
// link stays, the file it leads to is one whole version, and the unreadable files that Save IDs
// replaces there are kept beside it, whole, none lost.
TEST(CrashSafety, FilesKeptAsLinksStayLinksToOneWholeVersion) {
  const fs::path dotfiles = test_home() / "crash-dotfiles";
  fs::remove_all(dotfiles);
  fs::create_directories(dotfiles);
  const auto linked = [&](const fs::path& link, const std::string& name) {
    fs::remove(link);
    fs::create_symlink(dotfiles / name, link);
    return dotfiles / name;
  };
  const auto settings_version = [](const std::string& text) -> std::optional<int> {
    const auto read = parse_settings_text(text);
    for (int v : {0, 1})
      if (read && *read == crash_settings(v)) return v;
    return std::nullopt;
  };
  const auto cache_version = [](const std::string& text) -> std::optional<int> {
    const auto read = deserialize_explorer_cache(text);
    for (int v : {0, 1})
      if (read && *read == crash_explorer_cache(v)) return v;
    return std::nullopt;
  };
  struct Case {
    const char* kind;
    fs::path link;
    std::string start;
    std::function<std::optional<int>(const std::string&)> version;
  };
  const Case cases[] = {
      {"settings", settings_path(), write_settings_text(crash_settings(0)), settings_version},
      {"explorer", app_data_path("crash-linked-megadatabase.json"), serialize_explorer_cache(crash_explorer_cache(0)),
       cache_version},
  };
  std::mt19937 rng(9);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const fs::path target = linked(c.link, std::string(c.kind) + ".json");
    ASSERT_TRUE(write_file_replacing(target, c.start).ok());
    for (int round = 0; round < rounds; ++round) {
      SCOPED_TRACE(round);
      run_and_kill(c.kind, c.link.string(), rng);
      ASSERT_TRUE(fs::is_symlink(c.link));
      EXPECT_EQ(fs::read_symlink(c.link), target);
      EXPECT_TRUE(c.version(read_text(target))) << "not one whole version";
    }
    fs::remove(c.link);
  }

  const fs::path ids = linked(player_ids_path(), "player_ids.txt");
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE(round);
    remove_kept_copies(ids);
    ASSERT_TRUE(write_file_replacing(ids, "start,x").ok());
    run_and_kill("ids-kept", player_ids_path().string(), rng);
    ASSERT_TRUE(fs::is_symlink(player_ids_path()));
    expect_nothing_lost(ids, "\xff ids ", ",", [](const std::string& text) -> std::optional<unsigned long> {
      if (text == "start,x") return 0;
      const auto [lichess, chesscom] = parse_player_ids(text);
      if (chesscom != "x") return std::nullopt;
      return number_between(lichess, "save ", "");
    });
  }
  fs::remove(player_ids_path());
  fs::remove_all(dotfiles);
}

TEST(CrashSafety, ExplorerCacheIsAlwaysOneWholeVersion) {
  const auto path = app_data_path("crash-megadatabase.json");
  for (const char* kind : {"explorer", "explorer-store"}) {
    SCOPED_TRACE(kind);
    ASSERT_TRUE(save_explorer_cache(crash_explorer_cache(0), path));
    std::mt19937 rng(2);
    for (int round = 0; round < rounds; ++round) {
      run_and_kill(kind, path.string(), rng);
      const auto read = deserialize_explorer_cache(read_text(path));
      ASSERT_TRUE(read) << "round " << round << ": the cache does not read";
      EXPECT_TRUE(*read == crash_explorer_cache(0) || *read == crash_explorer_cache(1)) << "round " << round;
    }
  }
}

TEST(CrashSafety, FavouritesDatabaseStaysIntact) {
  ASSERT_TRUE(establish_connection()) << "no favourites database (plm.db template in the working folder)";
  std::mt19937 rng(3);
  for (int round = 0; round < rounds; ++round) {
    run_and_kill("favorites", app_data_path("plm.db").string(), rng);
    // Opened for writing, as the program opens it: a journal left by the kill is rolled back on open.
    SQLite::Database db(app_data_path("plm.db").string(), SQLite::OPEN_READWRITE);
    EXPECT_EQ(db.execAndGet("PRAGMA integrity_check").getString(), "ok") << "round " << round;
    EXPECT_GE(db.execAndGet("SELECT COUNT(*) FROM favs").getInt(), 0);
  }
}

// An emptied plm.db gets its table on the next Fav; a kill in the middle leaves an empty file or a
// whole database, which the next connection makes (or keeps) one with the table.
TEST(CrashSafety, AnEmptiedFavouritesDatabaseGetsItsTableWhole) {
  std::mt19937 rng(8);
  const fs::path path = app_data_path("plm.db");
  for (int round = 0; round < rounds; ++round) {
    run_and_kill("favorites-empty", path.string(), rng);
    ASSERT_TRUE(establish_connection()) << "round " << round;
    SQLite::Database db(path.string(), SQLite::OPEN_READWRITE);
    EXPECT_EQ(db.execAndGet("PRAGMA integrity_check").getString(), "ok") << "round " << round;
    EXPECT_TRUE(db.tableExists("favs")) << "round " << round;
  }
}

TEST(CrashSafety, ExportedFileIsAlwaysOneWholeVersion) {
  const auto path = app_data_path("crash-export.pgn");
  ASSERT_TRUE(write_file_replacing(path, crash_export_text(0)).ok());
  std::mt19937 rng(4);
  for (int round = 0; round < rounds; ++round) {
    run_and_kill("export", path.string(), rng);
    const std::string text = read_text(path);
    EXPECT_TRUE(text == crash_export_text(0) || text == crash_export_text(1))
        << "round " << round << ": " << text.size() << " bytes";
  }
}

}  // namespace
