#pragma once
// Tag pairs as a line writes them: `[Name "value"]`, one or several on a line (some club files set a
// game's roster on one line: `[Event "X"] [Site "Lille"][Date "2023.03.11"]`). A line that opens with a
// bracket and a letter is a tag line even when its pairs are not well formed; then it holds one tag, the
// rest of the line its value (`[White "Dr. "Q" [GM]"]`).
#include <cstddef>
#include <string_view>

inline bool is_tag_line_start(std::string_view text, std::size_t at) {
  if (at + 1 >= text.size() || text[at] != '[') return false;
  const char c = text[at + 1];
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// One well-formed tag pair: its name, the inside of its PGN string (escapes unread) and where the
// pair ends, just after its "]".
struct TagPair {
  std::string_view name;
  std::string_view value;
  std::size_t end = 0;
};

// Walks the well-formed tag pairs at the start of a tag line, one after another with blanks between.
class TagPairs {
 public:
  explicit TagPairs(std::string_view line) : line_(line) {}
  // The next pair; false at the line's end or at what is no pair (end() tells where).
  bool next(TagPair& pair);
  // Where the pairs read so far end: the line after them is movetext, or what no pair reads.
  std::size_t end() const { return end_; }

 private:
  std::string_view line_;
  std::size_t end_ = 0;
};

// The line (without its "\n") holds tag pairs and nothing else.
bool is_tag_pair_line(std::string_view line);

// Where the movetext of a tag line begins: after its last well-formed pair, or, when the line opens
// with no well-formed pair, after its last "]" (the line's end without one).
std::size_t tag_line_end(std::string_view line);
