#pragma once
// Lower-casing of UTF-8 text for the library's search: ASCII, Latin-1, Latin Extended-A and
// Additional, Greek and Cyrillic (the scripts player names come in); other characters are kept.
#include <string>
#include <string_view>

// Appends the lower-cased text to `out` (a reused buffer keeps the filter free of allocations).
void append_lower(std::string_view text, std::string& out);
std::string lower_text(std::string_view text);
