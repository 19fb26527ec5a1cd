#pragma once
// The opening trainer that fills the side column in Course mode: the book pick list, the book's
// candidate moves with their weights and shares, and the moves played so far.
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/shell/theme_palette.h"

struct CandidateRow {
  std::string uci;  // sent when the row is pressed
  std::string move_text;
  Rgba move_colour;
  std::string weight_text;
  std::string share_text;  // "{:.1f}%"
  Rgba share_colour;
  friend bool operator==(const CandidateRow&, const CandidateRow&) = default;
};

struct TrainerView {
  std::optional<std::string> opening_text;  // "📖 {}"
  std::vector<std::string> book_names;
  int selected_book = -1;  // index in book_names, -1 for none
  // A chosen book the list does not hold (one loaded from elsewhere): its file name, shown in
  // the pick list instead of an empty box.
  std::string unlisted_book;
  std::string total_text;  // "Total variations loaded: {}"
  std::vector<CandidateRow> candidates;
  bool end_of_theory = false;
  std::string current_line;  // "1. e4 e5 " or "Start"
  Rgba title_colour, opening_colour, muted_colour, faint_colour;
  friend bool operator==(const TrainerView&, const TrainerView&) = default;
};

// weight / total · 100, 0 when the total is 0.
float candidate_share(std::uint32_t weight, std::uint64_t total);
// Green from 50, orange from 15, red below (the Part's fixed colours).
Rgba share_colour(float share);
// "{n}. {white} {black} " for the played moves, "Start" before the first.
std::string current_line_text(const std::vector<std::string>& move_texts);

TrainerView trainer_view(const App& app);
