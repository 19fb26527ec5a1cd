#pragma once
// The status line's words for a puzzle file that could not be searched: what stands at the path,
// then on a line of its own the path, and the system's or the header row's reason where there is one.
#include <string>

#include "services/puzzles/puzzle_file_check.h"
#include "services/settings/enums.h"

std::string puzzle_file_failure_text(Language lang, const PuzzleFileFailure& failure);
