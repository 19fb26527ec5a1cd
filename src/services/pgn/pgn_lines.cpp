/*
 * Turns raw PGN bytes into the lines the readers take. Each "\r\n" and each lone "\r" becomes
 * "\n", byte-order marks at a line's start are dropped, and a line that is not valid UTF-8 is
 * converted from Windows-1252. The `after_cr` flag carries a trailing "\r" from one block to the
 * next.
 */
#include "services/pgn/pgn_lines.h"

#include <string.h>

#include "services/utf8_text.h"

void append_with_lf_line_ends(std::string_view bytes, std::string& out, bool& after_cr) {
  // A "\r\n" split across two blocks: the "\r" already gave its "\n", so this "\n" is dropped.
  if (after_cr && bytes.starts_with('\n')) bytes.remove_prefix(1);
  after_cr = false;
  for (std::size_t at = 0; at < bytes.size();) {
    const void* cr = memchr(bytes.data() + at, '\r', bytes.size() - at);
    const std::size_t end = cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - bytes.data()) : bytes.size();
    out.append(bytes.substr(at, end - at));
    if (end == bytes.size()) break;
    out.push_back('\n');
    at = end + 1;
    // A "\r" as the last byte may be the start of a "\r\n"; the next call decides.
    if (at == bytes.size()) after_cr = true;
    else if (bytes[at] == '\n') ++at;
  }
}

std::optional<std::string> repaired_pgn_lines(std::string_view text) {
  const bool crs = memchr(text.data(), '\r', text.size()) != nullptr;
  const bool marks = text.find(utf8_byte_order_mark) != std::string_view::npos;
  const bool utf8 = is_valid_utf8(text);
  // Returning nullopt when nothing needs changing lets the caller keep the text without a copy.
  if (!crs && !marks && utf8) return std::nullopt;
  std::string lf;
  if (crs) {
    bool after_cr = false;
    lf.reserve(text.size());
    append_with_lf_line_ends(text, lf, after_cr);
    text = lf;
  }
  std::string out;
  out.reserve(text.size() + (utf8 ? 0 : text.size() / 8));
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t nl = text.find('\n', at);
    const std::size_t end = nl == std::string_view::npos ? text.size() : nl + 1;
    const std::string_view line = without_line_marks(text.substr(at, end - at));
    // When the whole text was valid UTF-8, the check for each line is skipped.
    if (utf8 || is_valid_utf8(line)) out.append(line);
    else append_windows1252_as_utf8(line, out);
    at = end;
  }
  return out;
}
