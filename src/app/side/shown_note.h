#pragma once
// A note as the move list shows it. A move's notes are laid out in its cell on every look at the
// list, so one without bounds (a megabyte comment, 100,000 comments on a move) would hold up the
// window: past these bounds the list shows its start, ended with "…", and the whole of it is read
// apart (the notation panel's note reader).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::size_t note_shown_bytes = 4000;
inline constexpr std::size_t note_shown_lines = 100;

// The start of a note longer than note_shown_bytes or note_shown_lines lines: cut at a blank where
// one is near (never inside a character), then "…" (on a line of its own when whole lines were
// left out). None when the note is shown whole.
std::optional<std::string> cut_note(std::string_view note);
