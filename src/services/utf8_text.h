#pragma once
// UTF-8 checks for untrusted text: validation, lossy repair and safe cut points.
#include <cstddef>
#include <string>
#include <string_view>

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view bytes);

// The text with every invalid sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// True when a cut at byte `pos` does not split a character (pos == size counts).
bool is_utf8_boundary(std::string_view text, std::size_t pos);
