#pragma once
// Why the PGN reader finds no games in a file's bytes when the cause is the file itself, so the user
// can be told instead of shown an empty library.
#include <cstdint>
#include <string_view>

enum class PgnTextIssue : std::uint8_t {
  none,
  utf16,          // UTF-16 text: the reader takes UTF-8 (and keeps other bytes as U+FFFD)
  line_too_long,  // a line past the read's limit: not PGN text from there on
  not_a_file,     // a FIFO, a device or a folder at the path: never opened for reading
  no_access,      // the file (or a folder on its way) may not be read by this user
  link_loop,      // its symbolic links lead round in a loop
  cannot_open,    // the system refused the open for another reason (an I/O error, too many open files)
};

// Every issue that is said (all but none).
inline constexpr PgnTextIssue said_pgn_text_issues[] = {PgnTextIssue::utf16,     PgnTextIssue::line_too_long,
                                                        PgnTextIssue::not_a_file, PgnTextIssue::no_access,
                                                        PgnTextIssue::link_loop,  PgnTextIssue::cannot_open};

// UTF-16 is told by its byte-order mark, or by a NUL beside each of the first ASCII characters.
PgnTextIssue pgn_text_issue(std::string_view head);
