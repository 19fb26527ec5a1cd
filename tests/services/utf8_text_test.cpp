#include "services/utf8_text.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8Text, ValidationAndRepair) {
  struct Case {
    const char* name;
    std::string bytes;
    bool valid;
    std::string repaired;
  };
  const Case cases[] = {
      {"ascii", "plain text, long enough for the word loop", true, "plain text, long enough for the word loop"},
      {"two to four byte characters", "M\xc3\xbcller \xe6\x9d\x8e \xf0\x9f\x93\x96", true, "M\xc3\xbcller \xe6\x9d\x8e \xf0\x9f\x93\x96"},
      {"latin-1 byte", "M\xfcller", false, "M\xef\xbf\xbdller"},
      {"cut sequence at the end", "ab\xe6\x9d", false, "ab\xef\xbf\xbd\xef\xbf\xbd"},
      {"overlong form", "\xc0\xaf", false, "\xef\xbf\xbd\xef\xbf\xbd"},
      {"surrogate", "\xed\xa0\x80", false, "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
      {"above U+10FFFF", "\xf4\x90\x80\x80", false, "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
      {"lone continuation byte after ascii words", "01234567890123456\x80", false, "01234567890123456\xef\xbf\xbd"},
      {"empty", "", true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(is_valid_utf8(c.bytes), c.valid);
    EXPECT_EQ(utf8_lossy(c.bytes), c.repaired);
    EXPECT_TRUE(is_valid_utf8(utf8_lossy(c.bytes)));
  }
}

TEST(Utf8Text, CutPoints) {
  const std::string text = "a\xc3\xa9z";  // a, e-acute (2 bytes), z
  const bool expected[] = {true, true, false, true, true, false};
  for (std::size_t pos = 0; pos < std::size(expected); ++pos) { EXPECT_EQ(is_utf8_boundary(text, pos), expected[pos]) << pos; }
}

}  // namespace
