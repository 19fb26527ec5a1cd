#pragma once
// A game's termination marker, as the standard writes it ("1-0", "0-1", "1/2-1/2", "*") and as text
// typeset by a word processor or a web page writes it: an en dash, an em dash or a minus sign for the
// hyphen, "½" for one half ("1–0", "½–½", "½-½").
#include <optional>
#include <string_view>

// The standard form of the result the text writes; none when it writes none.
std::optional<std::string_view> read_termination(std::string_view text);

// A Result tag's value in the standard form when it is a result, else as written.
inline std::string_view standard_result(std::string_view value) { return read_termination(value).value_or(value); }
