/*
 * Tests the game file reader: is_scrambled_game_file picks files by a lower-cased last extension
 * of .dat, load_game_file unscrambles those and reads the rest as plain text before parsing the
 * games. A Limited read stops at 2000 games, a WholeFile read takes them all. Missing, folder or
 * unreadable paths give no games, and read_whole_file gives nullopt for a missing file or a
 * folder. A Latin-1 file opens with its text given back as UTF-8.
 */
#include "services/library/game_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "services/scrambled_file.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

// Game i has Event E<i> and White W<i>, so the parsed order can be checked, e.g. games[2].white is
// W2.
std::string games_text(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += "[Event \"E" + std::to_string(i) + "\"]\n[White \"W" + std::to_string(i) + "\"]\n\n1. e4 e5 *\n\n";
  return out;
}

TEST(GameFiles, ScrambledFilesByTheirLowerCasedExtension) {
  // Only the last extension counts, in any letter case: games.pgn.dat is scrambled, games.dat.pgn
  // is not, and ".dat" counts while "dat" without a dot does not.
  const std::pair<const char*, bool> cases[] = {
      {"ChessComWhite.dat", true}, {"games.DAT", true}, {"games.pgn.dat", true}, {"games.pgn", false},
      {"games.dat.pgn", false},    {"dat", false},      {".dat", true},          {"", false},
  };
  for (const auto& [path, scrambled] : cases) EXPECT_EQ(is_scrambled_game_file(path), scrambled) << path;
}

TEST(GameFiles, ScrambledAndPlainFilesGiveTheirGames) {
  // The mixed-case name mine.PGN.Dat still ends in .dat once lower-cased, so it is written and
  // read scrambled.
  const fs::path dat = scratch_path("game_files", "mine.PGN.Dat");
  ASSERT_TRUE(write_scrambled_file(dat, games_text(3)).ok());
  const fs::path pgn = scratch_path("game_files", "mine.pgn");
  write_file(pgn, games_text(3));
  for (const fs::path& p : {dat, pgn})
    for (GameFileRead read : {GameFileRead::Limited, GameFileRead::WholeFile}) {
      const auto games = load_game_file(p.string(), read).games;
      ASSERT_EQ(games.size(), 3u) << p;
      EXPECT_EQ(games[2].white, "W2");
    }
  // The plain file read as if scrambled would be garbage: the extension decides.
  EXPECT_EQ(read_game_file_text(pgn.string(), GameFileRead::WholeFile), games_text(3));
}

TEST(GameFiles, LimitedReadStopsAtTheFileReadersLimit) {
  const fs::path big = scratch_path("game_files", "big.pgn");
  write_file(big, games_text(2100));
  // 2100 games are written so the Limited read stops at 2000 and the WholeFile read returns all
  // 2100.
  EXPECT_EQ(load_game_file(big.string(), GameFileRead::Limited).games.size(), 2000u);
  EXPECT_EQ(load_game_file(big.string(), GameFileRead::WholeFile).games.size(), 2100u);
}

TEST(GameFiles, UnreadableFilesGiveNoGames) {
  const fs::path garbage = scratch_path("game_files", "garbage.dat");
  // Four bytes under a .dat name give garbage once unscrambled, and must give no games;
  // scratch_path with an empty name is the folder itself.
  write_file(garbage, std::string("\xff\xfe\x00\x01", 4));
  for (const std::string& p :
       {scratch_path("game_files", "missing.pgn").string(), scratch_path("game_files", "").string(), garbage.string()})
    for (GameFileRead read : {GameFileRead::Limited, GameFileRead::WholeFile})
      EXPECT_TRUE(load_game_file(p, read).games.empty()) << p;
  EXPECT_EQ(read_whole_file(scratch_path("game_files", "missing.pgn")), std::nullopt);
  EXPECT_EQ(read_whole_file(scratch_path("game_files", "")), std::nullopt) << "a folder is not a file";
}

TEST(GameFiles, Latin1CollectionStillOpens) {
  const std::string text = std::string(TALVORIC_FIXTURES) + "/pgn/latin1.pgn";
  const auto whole = read_whole_file(text);
  ASSERT_TRUE(whole);
  const auto games = load_game_file(text, GameFileRead::WholeFile).games;
  ASSERT_FALSE(games.empty());
  // The expected texts are UTF-8, so bytes read from the Latin-1 file must be converted, in both
  // the tags and the comments.
  EXPECT_EQ(games[0].white, "M\xC3\xBCller") << "the Latin-1 line is read as Latin-1";
  EXPECT_EQ(games[0].comments.at(0), "gut gespielt \xC3\xA9");
}

}  // namespace
