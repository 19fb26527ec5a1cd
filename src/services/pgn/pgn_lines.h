#pragma once
// Lines as the PGN readers take them, from text as programs and systems write it: a line ends at
// "\n", at "\r\n" or at a lone "\r" (old Mac files); a byte-order mark at the start of a line is no part
// of it (a file joined from several with `cat` holds one at the start of each); a line that is not
// valid UTF-8 is read as Windows-1252 (older collections are Latin-1). Handed on, lines end in "\n".
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::string_view utf8_byte_order_mark = "\xEF\xBB\xBF";

// The line without the byte-order marks at its start.
inline std::string_view without_line_marks(std::string_view line) {
  while (line.starts_with(utf8_byte_order_mark)) line.remove_prefix(utf8_byte_order_mark.size());
  return line;
}

// Appends `bytes` to `out` with "\r\n" and a lone "\r" as "\n". `after_cr`: the bytes before ended in
// "\r", so a "\n" first is that line end's; on return, whether these end in "\r".
void append_with_lf_line_ends(std::string_view bytes, std::string& out, bool& after_cr);

// The text as the readers take it; none when it is so already.
std::optional<std::string> repaired_pgn_lines(std::string_view text);
