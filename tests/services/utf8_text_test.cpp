/*
 * These tests check the UTF-8 helpers: validation, lossy repair, decoding Windows-1252, repair
 * line by line, and finding character boundaries. Each repair puts the three-byte replacement
 * character in place of bad input. Every converted result must itself pass the validator.
 */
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
  // Each bad byte becomes one replacement character. So the cut two-byte tail gives two, the
  // overlong pair two, the surrogate three and the four bytes above the range four.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(is_valid_utf8(c.bytes), c.valid);
    EXPECT_EQ(utf8_lossy(c.bytes), c.repaired);
    // Repair must always give valid UTF-8, whatever the input.
    EXPECT_TRUE(is_valid_utf8(utf8_lossy(c.bytes)));
  }
}

TEST(Utf8Text, Windows1252) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string utf8;
  };
  const Case cases[] = {
      {"ascii stays", "plain text, long enough for the word loop", "plain text, long enough for the word loop"},
      {"Latin-1 letters", "M\xfcller, J\xfcrgen \xe9\xff", "M\xc3\xbcller, J\xc3\xbcrgen \xc3\xa9\xc3\xbf"},
      {"no-break space and the signs of 0xA0-0xBF", "\xa0\xa9\xbf", "\xc2\xa0\xc2\xa9\xc2\xbf"},
      {"the letters and signs Windows-1252 adds", "\x80\x8a\x9a\x9f\x93\x94\x96",
       "\xe2\x82\xac\xc5\xa0\xc5\xa1\xc5\xb8\xe2\x80\x9c\xe2\x80\x9d\xe2\x80\x93"},
      {"the five bytes that are no character", "\x81\x8d\x8f\x90\x9d",
       "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
      {"empty", "", ""},
  };
  // The five bytes Windows-1252 leaves undefined become replacement characters, and all others map
  // to a character.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(windows1252_to_utf8(c.bytes), c.utf8);
    EXPECT_TRUE(is_valid_utf8(windows1252_to_utf8(c.bytes)));
  }
  // Line by line: UTF-8 lines stay, the others are read as Windows-1252, line ends kept.
  EXPECT_EQ(utf8_by_line("M\xc3\xbcller\nM\xfcller\r\n\xe9"), "M\xc3\xbcller\nM\xc3\xbcller\r\n\xc3\xa9");
  // Empty lines stay, so the line breaks between them are neither merged nor dropped.
  EXPECT_EQ(utf8_by_line("a\n\nb"), "a\n\nb");
}

TEST(Utf8Text, CutPoints) {
  const std::string text = "a\xc3\xa9z";  // a, e-acute (2 bytes), z
  const bool expected[] = {true, true, false, true, true, false};
  // The text is 4 bytes, so positions 0 to 5 are tested. Position 2 falls inside the two-byte
  // character and gives false. Position 4 is the end of the text and counts as a boundary.
  // Position 5 is past the end and gives false.
  for (std::size_t pos = 0; pos < std::size(expected); ++pos) { EXPECT_EQ(is_utf8_boundary(text, pos), expected[pos]) << pos; }
}

}  // namespace
