// Scrambled game files: the same XOR both ways, and nothing but valid UTF-8 comes back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "services/scrambled_file.h"
#include "services/scrambler.h"

namespace {

namespace fs = std::filesystem;

fs::path scratch() {
  const fs::path dir = fs::path(std::getenv("TALVORIC_TEST_HOME")) / "scrambled";
  fs::create_directories(dir);
  return dir;
}

void write_raw(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

TEST(ScrambledFile, TextsRoundTrip) {
  const std::string texts[] = {
      "",
      "[Event \"Live Chess\"]\n1. e4 e5 2. Nf3 *\n",
      "Jos\xc3\xa9 \xe6\xa3\x8b \xf0\x9f\x98\x80",  // two-, three- and four-byte characters
      std::string(1000, 'x'),
  };
  for (const auto& text : texts) {
    const fs::path file = scratch() / "ChessComWhite.dat";
    ASSERT_TRUE(write_scrambled_file(file, text).ok());
    EXPECT_EQ(read_scrambled_file(file), text);
    std::ifstream in(file, std::ios::binary);
    const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(stored.size(), text.size());
    if (!text.empty()) {
      EXPECT_NE(stored, text);
    }
  }
}

TEST(ScrambledFile, StoredBytesAreTheKeyedXor) {
  const fs::path file = scratch() / "xor.dat";
  ASSERT_TRUE(write_scrambled_file(file, std::string(16, '\0')).ok());
  std::ifstream in(file, std::ios::binary);
  const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(stored, std::string(scrambler::key) + scrambler::key[0]);
}

TEST(ScrambledFile, UnreadableOrForeignFilesGiveNone) {
  const fs::path dir = scratch();
  // "é" stored unscrambled: descrambling turns its lead byte into a stray continuation byte.
  write_raw(dir / "plain.dat", "\xc3\xa9");
  // Valid scrambling of bytes that are not UTF-8 (an overlong NUL).
  write_raw(dir / "overlong.dat", scrambler::apply("ok\xc0\x80"));
  // A truncated three-byte character at the end.
  write_raw(dir / "truncated.dat", scrambler::apply("ok\xe6\xa3"));

  EXPECT_EQ(read_scrambled_file(dir / "plain.dat"), std::nullopt);
  EXPECT_EQ(read_scrambled_file(dir / "overlong.dat"), std::nullopt);
  EXPECT_EQ(read_scrambled_file(dir / "truncated.dat"), std::nullopt);
  EXPECT_EQ(read_scrambled_file(dir / "missing.dat"), std::nullopt);
  EXPECT_EQ(read_scrambled_file(dir), std::nullopt);
}

}  // namespace
