#pragma once
// What a puzzle export or a game save tells its caller: nothing on success, otherwise one line
// for the status bar.
#include <cstddef>
#include <string>

struct ExportResult {
  std::string error;        // empty when the file was written
  std::size_t written = 0;  // puzzles (or games) in the file
  bool ok() const { return error.empty(); }
};
