#pragma once
// The JSON reader's error in words the window can show.
#include <cstddef>
#include <string>
#include <string_view>

// "line 3, column 5: syntax error while parsing object key - unexpected '}'; expected string
// literal" from the reader's message: its prefix and the token it last read (which may be long, or
// not text at all) go; the rest is made valid UTF-8 and cut to a readable length.
std::string json_parse_problem(std::string_view reader_message);

// At most `max` bytes, cut between characters, with "..." when something was cut.
std::string shortened_text(std::string text, std::size_t max);
