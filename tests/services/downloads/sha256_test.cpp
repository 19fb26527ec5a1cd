/*
 * Checks sha256_hex against two reference digests, and checks that the incremental Sha256 object
 * gives the same digest when fed in pieces, including an empty piece. It also checks that
 * sha256_of_file hashes a file needing several reads and returns nullopt once the file is gone,
 * and which published checksum texts parse_sha256_text accepts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "services/downloads/sha256.h"

namespace {

// The digests the first checks expect from sha256_hex of the empty string and of "abc".
constexpr const char* empty_digest = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
constexpr const char* abc_digest = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

}  // namespace

TEST(Sha256, KnownDigestsWholeInPiecesAndOfAFile) {
  EXPECT_EQ(sha256_hex(""), empty_digest);
  EXPECT_EQ(sha256_hex("abc"), abc_digest);

  Sha256 pieces;
  pieces.update("a");
  pieces.update("");
  pieces.update("bc");
  EXPECT_EQ(pieces.hex(), abc_digest);

  // Larger than one read, so the file is hashed in several pieces.
  const std::string big(200'000, 'x');
  // The process id in the name keeps concurrent test runs from sharing one temporary file.
  const auto path = std::filesystem::temp_directory_path() / ("sha256-test-" + std::to_string(::getpid()));
  std::ofstream(path, std::ios::binary) << big;
  EXPECT_EQ(sha256_of_file(path), sha256_hex(big));
  std::filesystem::remove(path);
  // Once the file is removed, hashing it must give nullopt rather than a digest.
  EXPECT_EQ(sha256_of_file(path), std::nullopt);
}

TEST(Sha256, PublishedChecksumTexts) {
  struct Case {
    const char* name;
    std::string text;
    std::optional<std::string> digest;
  };
  const std::string upper = "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";
  // Accepted texts may have leading spaces, a line end, or a file name after two spaces or a space
  // and an asterisk, and upper case reads as lower case; anything but exactly 64 hex digits up
  // front, including the empty text, gives nullopt.
  const Case cases[] = {
      {"bare digest", abc_digest, abc_digest},
      {"digest with a line end", std::string(abc_digest) + "\n", abc_digest},
      {"sha256sum form with the file name", std::string(abc_digest) + "  stockfish.exe\n", abc_digest},
      {"binary-mode sha256sum form", std::string(abc_digest) + " *stockfish.exe", abc_digest},
      {"upper case reads as lower case", "  " + upper, abc_digest},
      {"one digit short", std::string(abc_digest).substr(1), std::nullopt},
      {"one digit too many", std::string(abc_digest) + "0", std::nullopt},
      {"not hex", std::string(63, '0') + "g", std::nullopt},
      {"an error page", "<html>Not Found</html>", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const auto& c : cases) { EXPECT_EQ(parse_sha256_text(c.text), c.digest) << c.name; }
}
