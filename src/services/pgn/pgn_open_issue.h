#pragma once
// Why a game file could not be opened, in the words the library card and the status line use.
#include <filesystem>

#include "services/pgn/pgn_text_issue.h"

// The issue for errno after open_regular_file failed; none for a missing file (nothing to say).
PgnTextIssue pgn_open_issue(int err);

// The issue that stops `path` from being opened for reading now; none when it opens or is missing.
PgnTextIssue pgn_file_open_issue(const std::filesystem::path& path);
