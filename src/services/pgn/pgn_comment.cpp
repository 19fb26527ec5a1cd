/*
 * Copies a comment's words into a string in one pass. A pending-space flag is set by blanks and by
 * skipped "[%...]" commands, and it puts one space only between words this call appends.
 */
#include "services/pgn/pgn_comment.h"

#include "services/ascii_text.h"

bool append_comment_words(std::string_view comment, std::string& out) {
  const std::size_t start = out.size();
  bool space = false;
  for (std::size_t at = 0; at < comment.size();) {
    const char c = comment[at];
    if (is_ascii_blank(c)) {
      space = true;
      ++at;
      continue;
    }
    if (c == '[' && at + 1 < comment.size() && comment[at + 1] == '%') {
      // A command runs to its "]"; without one it is text.
      const std::size_t close = comment.find(']', at + 2);
      if (close != std::string_view::npos) {
        space = true;
        at = close + 1;
        continue;
      }
    }
    // A run of the word's characters at once.
    std::size_t word_end = at + 1;
    while (word_end < comment.size() && !is_ascii_blank(comment[word_end]) && comment[word_end] != '[') ++word_end;
    // No space goes before the first word appended, even when `out` already held text: "{ [%clk
    // 1:00] good  move }" appends "good move".
    if (space && out.size() > start) out += ' ';
    space = false;
    out.append(comment.substr(at, word_end - at));
    at = word_end;
  }
  return out.size() > start;
}
