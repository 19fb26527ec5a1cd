/*
 * Tests how a Stockfish program is found. find_on_path scans a colon-separated list, and
 * find_system_engine uses the places set by set_system_engine_locations. The test programs are
 * tiny shell scripts in a scratch folder, and LocationsGuard puts the real locations back after a
 * test changes them.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "services/engine/system_engine.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

// Only the executable bit decides, so the test files differ just in mode, 0755 against 0644.
void write_program(const fs::path& path, bool executable) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << "#!/bin/sh\n";
  fs::permissions(path, executable ? fs::perms(0755) : fs::perms(0644));
}

// Restores the real places after a test replaced them.
struct LocationsGuard {
  SystemEngineLocations saved = system_engine_locations();
  ~LocationsGuard() { set_system_engine_locations(saved); }
};

}  // namespace

TEST(SystemEngine, PathLookupTakesTheFirstExecutableFileOfAnAbsoluteEntry) {
  ScratchFolder tmp("system-engine");
  const fs::path plain = tmp.path / "plain";         // not executable
  const fs::path folder = tmp.path / "folder";       // "stockfish" is a folder there
  const fs::path first = tmp.path / "first";
  const fs::path second = tmp.path / "second";
  write_program(plain / "stockfish", false);
  fs::create_directories(folder / "stockfish");
  write_program(first / "stockfish", true);
  write_program(second / "stockfish", true);

  struct Case {
    const char* name;
    std::string path_list;
    std::optional<fs::path> found;
  };
  // Only absolute entries count, and only a regular file with the executable bit matches. The
  // first such entry wins, and an empty list finds nothing.
  const Case cases[] = {
      {"skips a file without the executable bit and a folder", plain.string() + ":" + folder.string() + ":" + second.string(),
       second / "stockfish"},
      {"the first match wins", first.string() + ":" + second.string(), first / "stockfish"},
      {"empty and relative entries are not searched", "::.:" + fs::relative(first, fs::current_path()).string(),
       std::nullopt},
      {"a trailing slash is fine", first.string() + "/", first / "stockfish"},
      {"nothing there", plain.string(), std::nullopt},
      {"empty list", "", std::nullopt},
  };
  for (const auto& c : cases) { EXPECT_EQ(find_on_path(c.path_list, "stockfish"), c.found) << c.name; }

  // A name with a folder in it is not a program name.
  EXPECT_EQ(find_on_path(first.string(), "../first/stockfish"), std::nullopt);
}

TEST(SystemEngine, FixedPlacesAreTriedWhenThePathHasNone) {
  LocationsGuard guard;
  ScratchFolder tmp("system-engine");
  const fs::path games = tmp.path / "games" / "stockfish";
  write_program(games, true);

  // With search_path false, only the fixed list is tried, in order. The missing first entry is
  // passed over.
  set_system_engine_locations({.program = "stockfish", .fixed = {(tmp.path / "missing").string(), games.string()},
                               .search_path = false});
  EXPECT_EQ(find_system_engine(), games);

  // Nothing to try means nothing found, rather than an error.
  set_system_engine_locations({.program = "stockfish", .fixed = {}, .search_path = false});
  EXPECT_EQ(find_system_engine(), std::nullopt);
}

TEST(SystemEngine, FindsDebiansStockfish) {
  if (!fs::exists("/usr/games/stockfish")) GTEST_SKIP() << "Debian's stockfish is not installed";
  const auto found = find_system_engine();
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->filename(), "stockfish");
  // The found path must be executable by this process, not merely present.
  EXPECT_EQ(::access(found->c_str(), X_OK), 0);
}
