/*
 * Turns App's opening-book state into a TrainerView for drawing. The view holds text colours
 * fitted to the theme background, the book pick list, one row per displayable book move with its
 * weight and share, and the line played so far. The share helpers are pure functions that feed the
 * row text and colours, and trainer_view only reads App.
 */
#include "app/side/trainer_view.h"

#include <filesystem>

#include <fmt/format.h>

#include "app/shell/theme.h"
#include "app/shell/contrast.h"
#include "services/i18n/move_text.h"

namespace {
// Hides the opening label for an unnamed position and for the start position's name.
bool shows_opening(const std::string& name) { return !name.empty() && name != "Starting Position"; }
}  // namespace

float candidate_share(std::uint32_t weight, std::uint64_t total) {
  if (total == 0) return 0;
  // Example: a weight of 30 out of a total of 120 gives 25.0, which share_colour shows in orange.
  return static_cast<float>(static_cast<double>(weight) / static_cast<double>(total) * 100.0);
}

Rgba share_colour(float share) {
  if (share >= 50) return {0.1f, 0.6f, 0.1f, 1};
  if (share >= 15) return {0.7f, 0.5f, 0.0f, 1};
  return {0.7f, 0.2f, 0.2f, 1};
}

std::string current_line_text(const std::vector<std::string>& move_texts) {
  if (move_texts.empty()) return "Start";
  std::string out;
  for (std::size_t i = 0; i < move_texts.size(); ++i) {
    // Even indices are White's moves and open a numbered pair: ["e4", "e5", "Nf3"] gives "1. e4 e5
    // 2. Nf3 ".
    if (i % 2 == 0)
      out += fmt::format("{}. {} ", i / 2 + 1, move_texts[i]);
    else
      out += fmt::format("{} ", move_texts[i]);
  }
  return out;
}

TrainerView trainer_view(const App& app) {
  TrainerView v;
  const Rgba background = theme(app).background;
  v.title_colour = side_text_on({0.1f, 0.4f, 0.8f, 1}, background);
  v.opening_colour = side_text_on({0.2f, 0.5f, 0.2f, 1}, background);
  v.muted_colour = side_text_on({0.4f, 0.4f, 0.4f, 1}, background);
  v.faint_colour = side_text_on({0.5f, 0.5f, 0.5f, 1}, background);
  if (shows_opening(app.opening_name)) v.opening_text = fmt::format("📖 {}", app.opening_name);
  v.book_names = app.book_names;
  // The loop does not break, so if a name appears twice the last match is selected.
  if (app.selected_book)
    for (std::size_t i = 0; i < app.book_names.size(); ++i)
      if (app.book_names[i] == *app.selected_book) v.selected_book = static_cast<int>(i);
  if (app.selected_book && v.selected_book < 0) v.unlisted_book = std::filesystem::path(*app.selected_book).filename().string();
  v.total_text = fmt::format("Total variations loaded: {}", app.book_moves.size());

  std::uint64_t total = 0;
  // The weights of every book move are summed in 64 bits, including moves skipped below, so the
  // shown shares need not add up to 100.
  for (const BookCandidate& c : app.book_moves) total += c.weight;
  const chess::Board& position = app.game.board();
  for (std::size_t i = 0; i < app.book_moves.size(); ++i) {
    const BookCandidate& c = app.book_moves[i];
    const std::optional<std::string> text = move_display_text(position, c.uci, app.ui_lang);
    if (!text) continue;
    const float share = candidate_share(c.weight, total);
    // The rows are buttons with a light face in every theme: the fixed colours read on it.
    v.candidates.push_back(CandidateRow{
        c.uci, *text, i == 0 ? Rgba{0.0f, 0.3f, 0.7f, 1} : Rgba{0, 0, 0, 1}, std::to_string(c.weight),
        fmt::format("{:.1f}%", share), share_colour(share)});
  }
  v.end_of_theory = app.book_moves.empty();
  v.current_line = current_line_text(app.move_texts);
  return v;
}
