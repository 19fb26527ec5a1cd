#pragma once
// UTF-8 checks for untrusted text: validation, lossy repair, old single-byte encodings and safe cut
// points.
#include <cstddef>
#include <string>
#include <string_view>

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view bytes);

// The text with every invalid sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// The bytes read as Windows-1252 (Latin-1 with letters and signs in 0x80-0x9F), as UTF-8. The five
// bytes that are no character there become U+FFFD.
std::string windows1252_to_utf8(std::string_view bytes);
void append_windows1252_as_utf8(std::string_view bytes, std::string& out);

// Text from a file of unknown age: each line (up to and with its "\n") that is not valid UTF-8 is read
// as Windows-1252, so a collection written in Latin-1, or partly, keeps its names and comments.
std::string utf8_by_line(std::string_view bytes);

// True when a cut at byte `pos` does not split a character (pos == size counts).
bool is_utf8_boundary(std::string_view text, std::size_t pos);
