// The API token at rest: only readable back with the user's own key.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "services/files/data_folder.h"
#include "services/settings/token_protection.h"

namespace {

namespace fs = std::filesystem;

// Only the permission bits are kept. The stat result is not checked and the struct starts zeroed,
// so a missing file gives 0.
unsigned mode_of(const fs::path& p) {
  struct stat st {};
  stat(p.c_str(), &st);
  return st.st_mode & 0777;
}

TEST(TokenProtection, RoundTripsWithoutClearText) {
  // The cases are a 1-byte token, a 500-byte token, non-ASCII bytes, and a token holding a
  // newline, tab, quote and backslash.
  const std::string tokens[] = {"lip_AbCdEf0123456789", "x", std::string(500, 'k'), "jeton-\xc3\xa9t\xc3\xa9\n\t\"\\"};
  for (const auto& token : tokens) {
    const auto stored = protect_token(token);
    ASSERT_TRUE(stored.has_value());
    if (token.size() > 3) {  // a short one may occur in the text by chance
      EXPECT_EQ(stored->find(token), std::string::npos);
    }
    // The stored form uses only the base64 alphabet, so it goes into a JSON string with no
    // escapes.
    EXPECT_EQ(stored->find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    EXPECT_EQ(unprotect_token(*stored), token);
  }
  // A fresh nonce each time: the same token never gives the same text twice.
  EXPECT_NE(protect_token("lip_same"), protect_token("lip_same"));
  // An empty token maps to an empty text both ways, which keeps an empty token empty in the
  // settings file.
  EXPECT_EQ(protect_token(""), "");
  EXPECT_EQ(unprotect_token(""), "");
}

TEST(TokenProtection, KeyFileBelongsToTheUserAlone) {
  ASSERT_TRUE(protect_token("lip_t").has_value());
  EXPECT_EQ(token_key_path(), app_data_path("token.key"));
  ASSERT_TRUE(fs::exists(token_key_path()));
  // The key file is made on first use: 32 bytes, readable and writable by the owner alone.
  EXPECT_EQ(mode_of(token_key_path()), 0600u);
  EXPECT_EQ(fs::file_size(token_key_path()), 32u);

  // After the mode is widened, the next protect sets it back to 0600. The earlier stored text
  // still decodes, so the key is kept, not made again.
  chmod(token_key_path().c_str(), 0644);
  const auto stored = protect_token("lip_t");
  EXPECT_EQ(mode_of(token_key_path()), 0600u);
  EXPECT_EQ(unprotect_token(*stored), "lip_t");
}

TEST(TokenProtection, UnreadableValuesComeBackAsWritten) {
  const fs::path other_key = app_data_path("other.key");
  const auto foreign = protect_token("lip_foreign", other_key);
  ASSERT_TRUE(foreign.has_value());
  auto tampered = *protect_token("lip_mine");
  // Flipping the middle character between 'A' and 'B' always changes exactly one character.
  tampered[tampered.size() / 2] = tampered[tampered.size() / 2] == 'A' ? 'B' : 'A';

  const std::string values[] = {"lip_written_in_clear", "AAAA", "not base64 at all!", *foreign, tampered};
  // Whatever fails to decode comes back unchanged, never as an error or an empty string. That
  // holds for clear text, bad base64, a text made with another key and a damaged one.
  for (const auto& v : values) { EXPECT_EQ(unprotect_token(v), v); }
  EXPECT_EQ(unprotect_token(*foreign, other_key), "lip_foreign");
}

TEST(TokenProtection, DamagedKeyFileIsReplaced) {
  // Five bytes instead of 32: protect must replace the key and still decode what it just wrote.
  std::ofstream(token_key_path(), std::ios::binary) << "short";
  const auto stored = protect_token("lip_again");
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(fs::file_size(token_key_path()), 32u);
  EXPECT_EQ(mode_of(token_key_path()), 0600u);
  EXPECT_EQ(unprotect_token(*stored), "lip_again");
}

}  // namespace
