/*
 * Turns App's move history, annotations and variations into notation rows, plus the opening, the
 * start note and, in Classroom, a per-side review summary. move_rows builds one entry per ply
 * through entry, sharing one MoveColours per view, then pairs entries into numbered rows.
 * NotationInputs snapshots the fields read here so matches can tell whether notation_view needs
 * rerunning.
 */
#include "app/side/notation_view.h"

#include <algorithm>
#include <fmt/format.h>

#include "app/shell/theme.h"
#include "app/shell/contrast.h"
#include "app/side/shown_note.h"
#include "services/engine/review_result.h"

namespace {

bool contains(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

Rgba to_rgba(const MoveClassColor& c) { return {c.r, c.g, c.b, c.a}; }

// The list's colours, worked out once per view rather than once per move.
struct MoveColours {
  Rgba played, current, upcoming, variation;
  Rgba background;
  std::vector<std::pair<MoveClassColor, Rgba>> annotations;  // class colour -> shown colour

  explicit MoveColours(const Rgba& bg) : background(bg) {
    // In the dark themes played moves turn white and moves to come stay a dimmer grey.
    played = side_text_on({0, 0, 0, 1}, bg, 21.0f);
    current = side_text_on({0.506f, 0.714f, 0.298f, 1}, bg);
    upcoming = side_text_on({0.6f, 0.6f, 0.6f, 1}, bg, 3.0f);
    // A side line's blue, read on the dark themes as on the light ones.
    variation = side_text_on({0.35f, 0.55f, 0.75f, 1}, bg);
  }
  // Looks the class colour up in the cache and calls side_text_on only on a class's first sight,
  // so a game of many annotations but few classes adapts each colour once.
  Rgba annotation(const std::string& text) {
    const MoveClassColor c = move_class_color(text);
    for (const auto& [from, to] : annotations)
      if (from == c) return to;
    annotations.emplace_back(c, side_text_on(to_rgba(c), background));
    return annotations.back().second;
  }
};

MoveEntryView entry(const App& app, std::uint32_t ply, const std::string& text, bool upcoming, MoveColours& colours) {
  MoveEntryView e;
  e.ply = ply;
  e.go_to = ply + 1;
  e.text = text;
  e.upcoming = upcoming;
  // Only the last played entry is current; with three played moves that is ply 2, and upcoming
  // entries never are.
  e.current = !upcoming && ply + 1 == app.move_texts.size();
  e.colour = e.current ? colours.current : upcoming ? colours.upcoming : colours.played;
  const std::string* notes = nullptr;
  std::string side_lines;
  if (!app.move_annotations.empty())
    if (auto it = app.move_annotations.find(ply); it != app.move_annotations.end()) {
      notes = &it->second;
      e.annotation_colour = colours.annotation(it->second);
    }
  if (!app.move_variations.empty())
    if (auto it = app.move_variations.find(ply); it != app.move_variations.end()) {
      // Each side line of the move on a line of its own.
      constexpr std::string_view mark = "↳ ";
      const std::string& lines = it->second;
      // Room for the text plus one mark per line: two '\n' mean three lines and three marks.
      side_lines.reserve(lines.size() + mark.size() * (1 + static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n'))));
      // The loop runs once past the last '\n', so "a\nb" gives "↳ a\n↳ b" and a trailing '\n' ends
      // in a bare "↳ "; setting at to end + 1 past the size stops it.
      for (std::size_t at = 0; at <= lines.size();) {
        const std::size_t end = std::min(lines.find('\n', at), lines.size());
        if (at) side_lines += '\n';
        side_lines += mark;
        side_lines.append(lines, at, end - at);
        at = end + 1;
      }
      e.variation_colour = colours.variation;
    }
  // Notes and side lines are cut apart; whole_notes is filled only when at least one was cut, and
  // then holds both whole, joined by a line break.
  std::optional<std::string> cut_notes = notes ? cut_note(*notes) : std::nullopt;
  std::optional<std::string> cut_side_lines = side_lines.empty() ? std::nullopt : cut_note(side_lines);
  if (cut_notes || cut_side_lines) {
    std::string& whole = e.whole_notes.emplace(notes ? *notes : std::string());
    if (!side_lines.empty()) whole += (whole.empty() ? "" : "\n") + side_lines;
  }
  if (notes) e.annotation = cut_notes ? std::move(*cut_notes) : *notes;
  if (!side_lines.empty()) e.variation = cut_side_lines ? std::move(*cut_side_lines) : std::move(side_lines);
  return e;
}

constexpr std::string_view black_placeholder = "...";

// The history starts with Black to move (a set-up, a puzzle position kept as a game, a puzzle).
bool black_moves_first(const App& app) {
  // Reads the side to move of the first stored position; an empty history counts as White first.
  return !app.positions.empty() && app.positions.front().side_to_move() == chess::Color::Black;
}

SideSummaryView side_summary(const char* name, const SideCounts& c) {
  SideSummaryView s;
  s.name = name;
  // On the summary's light card: the fixed colours read in every theme.
  s.lines = {
      {fmt::format("Accuracy: {:.1f}%", c.accuracy), {0.5f, 0.6f, 0.1f, 1}},
      {fmt::format("Best/Book: {}", c.best_book), {0.1f, 0.6f, 0.1f, 1}},
      {fmt::format("Excellent: {}", c.excellent), {0.2f, 0.7f, 0.2f, 1}},
      {fmt::format("Good: {}", c.good), {0.4f, 0.6f, 0.4f, 1}},
      {fmt::format("Inacc: {}", c.inaccuracies), {0.8f, 0.7f, 0.1f, 1}},
      {fmt::format("Mistakes: {}", c.mistakes), {0.9f, 0.4f, 0.0f, 1}},
      {fmt::format("Blunders: {}", c.blunders), {0.8f, 0.1f, 0.1f, 1}},
  };
  return s;
}

}  // namespace

// Each annotation counts once towards its side's moves; the checks run in order so the first
// matching word wins, e.g. "Good move, but a Blunder" counts as a blunder, and a text matching
// none counts only in moves.
std::array<SideCounts, 2> review_counts(const std::map<std::uint32_t, std::string>& annotations) {
  std::array<SideCounts, 2> sides{};
  for (const auto& [ply, text] : annotations) {
    SideCounts& s = sides[ply % 2];
    ++s.moves;
    if (contains(text, "Blunder"))
      ++s.blunders;
    else if (contains(text, "Mistake"))
      ++s.mistakes;
    else if (contains(text, "Inaccuracy"))
      ++s.inaccuracies;
    else if (contains(text, "Excellent") || contains(text, "Great"))
      ++s.excellent;
    else if (contains(text, "Good"))
      ++s.good;
    else if (contains(text, "Best") || contains(text, "Book") || contains(text, "Brilliant"))
      ++s.best_book;
  }
  for (SideCounts& s : sides) {
    // Blunders weigh 20, mistakes 10, inaccuracies 4, averaged over the side's annotated moves: 1
    // blunder, 2 mistakes and 1 inaccuracy over 20 moves give (20+20+4)/20 = 2.2, so accuracy 100
    // − 4.4 = 95.6. No annotated moves divide by 1 and give 100.
    const float penalty = (20.0f * static_cast<float>(s.blunders) + 10.0f * static_cast<float>(s.mistakes) +
                           4.0f * static_cast<float>(s.inaccuracies)) /
                          static_cast<float>(std::max<std::uint32_t>(s.moves, 1));
    s.accuracy = std::clamp(100.0f - 2.0f * penalty, 0.0f, 100.0f);
  }
  return sides;
}

NotationInputs NotationInputs::of(const App& app) {
  return {app.opening_name,   app.move_texts,     app.move_texts_redo,          app.move_annotations,
          app.move_variations, app.mode,          app.review_running,           app.show_review_details,
          app.game_result,    app.pgn_line_text, app.settings_tab.board_theme, black_moves_first(app),
          app.start_note};
}

// Cheap scalar fields come first so the && chain usually stops before comparing the vectors and
// maps; black_first is recomputed from App's positions, which is all App holds of it.
bool NotationInputs::matches(const App& app) const {
  return mode == app.mode && review_running == app.review_running && show_review_details == app.show_review_details &&
         board_theme == app.settings_tab.board_theme && move_texts == app.move_texts &&
         move_texts_redo == app.move_texts_redo && move_annotations == app.move_annotations &&
         move_variations == app.move_variations && opening_name == app.opening_name && game_result == app.game_result &&
         pgn_line_text == app.pgn_line_text && black_first == black_moves_first(app) && start_note == app.start_note;
}

std::vector<MoveRowView> move_rows(const App& app, const Rgba& background) {
  MoveColours colours(background);
  std::vector<MoveEntryView> entries;
  entries.reserve(app.move_texts.size() + app.move_texts_redo.size());
  for (std::size_t i = 0; i < app.move_texts.size(); ++i)
    entries.push_back(entry(app, static_cast<std::uint32_t>(i), app.move_texts[i], false, colours));
  // The redo stack's top is the next ply.
  for (auto it = app.move_texts_redo.rbegin(); it != app.move_texts_redo.rend(); ++it)
    entries.push_back(entry(app, static_cast<std::uint32_t>(entries.size()), *it, true, colours));

  std::vector<MoveRowView> rows;
  rows.reserve(entries.size() / 2 + 1);
  std::size_t i = 0;
  // When Black moves first, the first row holds only Black's entry as "1..."; a "..." placeholder
  // first entry is dropped and the next entry takes its place, and a lone placeholder gives no
  // rows at all.
  if (black_moves_first(app) && !entries.empty()) {
    // Black's first move sits in Black's column; a puzzle's placeholder ply only held that place.
    const bool placeholder = entries.front().text == black_placeholder;
    if (placeholder && entries.size() < 2) return rows;
    rows.push_back(MoveRowView{"1...", std::nullopt, std::move(entries[placeholder ? 1 : 0])});
    i = placeholder ? 2 : 1;
  }
  // Numbering goes on from the "1..." row: Black-first entries e5, Nf3, Nc6 give "1..." e5 then
  // "2." Nf3 Nc6.
  for (std::uint32_t number = static_cast<std::uint32_t>(rows.size()) + 1; i < entries.size(); i += 2, ++number) {
    MoveRowView row{std::to_string(number) + ".", std::move(entries[i]), std::nullopt};
    if (i + 1 < entries.size()) row.black = std::move(entries[i + 1]);
    rows.push_back(std::move(row));
  }
  return rows;
}

NotationView notation_view(const App& app) {
  NotationView v;
  const Rgba background = theme(app).background;
  if (!app.opening_name.empty() && app.opening_name != "Starting Position") v.opening = app.opening_name;
  v.opening_colour = side_text_on({0.1f, 0.5f, 0.8f, 1}, background);
  v.number_colour = side_text_on({0.5f, 0.5f, 0.5f, 1}, background);
  v.rows = move_rows(app, background);
  if (!app.start_note.empty()) {
    // A start note that cut_note shortens shows its start, with the whole kept for the reader;
    // otherwise it shows whole.
    if (std::optional<std::string> cut = cut_note(app.start_note)) {
      v.start_note = std::move(*cut);
      v.whole_start_note = app.start_note;
    } else {
      v.start_note = app.start_note;
    }
    v.start_note_colour = side_text_on(to_rgba(move_class_color(app.start_note)), background);
  }
  // The summary appears only in Classroom once no review is running, from the counts over every
  // annotation.
  if (app.mode == AppMode::Classroom && !app.review_running) {
    const std::array<SideCounts, 2> counts = review_counts(app.move_annotations);
    ReviewSummaryView s;
    s.title = fmt::format("📊 Pro Game Analysis Report ({})", app.game_result);
    s.details = app.show_review_details;
    s.toggle = s.details ? "▲ Hide Details" : "▼ View Report";
    s.sides = {side_summary("White", counts[0]), side_summary("Black", counts[1])};
    v.summary = std::move(s);
  }
  v.pgn_text = app.pgn_line_text;
  return v;
}
