#pragma once
// What the current puzzle page shows: the puzzle's training address, position, numbers, themes and
// game address, or only the no-puzzle text.
#include <string>

#include "app/app.h"

struct CurrentPuzzleView {
  bool has_puzzle = false;
  std::string no_puzzle_text;
  std::string link_label, training_url;
  std::string fen_label, fen;
  std::string rating_text, rd_text, popularity_text, plays_text;
  std::string themes_label, themes;
  std::string url_label, game_url;
  std::string copy_text, open_text;
  std::string screenshot_text, export_pdf_text, export_pgn_text;
};

CurrentPuzzleView current_puzzle_view(const App& app);
