#pragma once
// A PGN comment's words as a reader sees them. Commands for programs ("[%clk 0:01:00]", "[%eval 0.17]",
// "[%csl Rg2]") are no words; a line break, like every run of blanks, reads as one space.
#include <string>
#include <string_view>

// Appends the words of the comment's text (between its "{" and "}", or after its ";") to `out`, one
// space between them; false when it holds none (blank, or commands only), and nothing is appended.
bool append_comment_words(std::string_view comment, std::string& out);
