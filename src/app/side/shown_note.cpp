#include "app/side/shown_note.h"

#include "services/utf8_text.h"

namespace {

constexpr std::string_view ellipsis = "…";
// How far back from the byte bound a blank is looked for, so the cut falls between words.
constexpr std::size_t word_reach = 120;

}  // namespace

std::optional<std::string> cut_note(std::string_view note) {
  // The end of the last line shown: `at` comes to the start of the line after the last one shown,
  // or npos when the note has no more lines than that.
  std::size_t end = note.size();
  std::size_t at = 0;
  for (std::size_t line = 0; line < note_shown_lines && at != std::string_view::npos; ++line) {
    const std::size_t br = note.find('\n', at);
    at = br == std::string_view::npos ? br : br + 1;
  }
  bool lines_left_out = at != std::string_view::npos;
  if (lines_left_out) end = at - 1;
  bool cut_in_line = false;
  if (end > note_shown_bytes) {
    end = note_shown_bytes;
    while (end > 0 && !is_utf8_boundary(note, end)) --end;
    const std::size_t blank = note.find_last_of(" \n", end);
    if (blank != std::string_view::npos && blank > 0 && blank + word_reach >= end) end = blank;
    // Cut at a line's end: the lines after it are what is left out.
    cut_in_line = note[end] != '\n';
    lines_left_out = lines_left_out || !cut_in_line;
  }
  if (!lines_left_out && !cut_in_line) return std::nullopt;
  std::string shown(note.substr(0, end));
  while (!shown.empty() && (shown.back() == ' ' || shown.back() == '\n')) shown.pop_back();
  shown += cut_in_line ? "" : "\n";
  shown += ellipsis;
  return shown;
}
