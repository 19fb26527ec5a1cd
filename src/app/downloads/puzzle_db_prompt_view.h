#pragma once
// What the puzzle-database prompt shows: the offer, the download's progress or its failure with a
// retry, and where the puzzle file is expected (so a user with the file can put it there).
#include <string>

#include "app/app.h"

struct PuzzleDbPromptView {
  std::string title;
  std::string question;
  std::string size_info;
  std::string button_text;
  bool button_enabled = true;
  std::string progress_text;  // empty: hidden
  std::string error_text;     // empty: hidden
  std::string location_caption;
  std::string location_path;
};

PuzzleDbPromptView puzzle_db_prompt_view(const App& app);
