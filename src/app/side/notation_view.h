#pragma once
// The notation panel: the opening name, the move list with review classes and variations (played
// moves, then the moves stepped back over), the review summary of a finished review, and the PGN
// box with its buttons.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/shell/theme_palette.h"

struct MoveEntryView {
  std::uint32_t ply = 0;  // 0 = White's first move
  // What a press sends: GoToPly counts plies from the start, so showing the position after this move
  // takes ply + 1 (sending the index itself would show the position before the clicked move).
  std::uint32_t go_to = 1;
  std::string text;
  Rgba colour;
  bool current = false;  // the move that led to the position on the board
  bool upcoming = false;
  std::optional<std::string> annotation;  // the move's notes, one a line ("\n" between them)
  Rgba annotation_colour;
  std::optional<std::string> variation;  // "↳ {}", one a line for each side line of the move
  Rgba variation_colour;
  // When the notes or the side lines are too long to show whole (cut_note): both whole, for the reader.
  std::optional<std::string> whole_notes;
  friend bool operator==(const MoveEntryView&, const MoveEntryView&) = default;
};

struct MoveRowView {
  std::string number;  // "{}."
  std::optional<MoveEntryView> white;  // none: a game that starts with Black to move ("1...")
  std::optional<MoveEntryView> black;  // none: the right half stays empty
  friend bool operator==(const MoveRowView&, const MoveRowView&) = default;
};

// One side's counts over the annotations.
struct SideCounts {
  std::uint32_t moves = 0, best_book = 0, excellent = 0, good = 0, inaccuracies = 0, mistakes = 0, blunders = 0;
  float accuracy = 100;
  friend bool operator==(const SideCounts&, const SideCounts&) = default;
};

// White's counts then Black's, from every annotation (even plies White, odd Black).
std::array<SideCounts, 2> review_counts(const std::map<std::uint32_t, std::string>& annotations);

struct SummaryLine {
  std::string text;
  Rgba colour;
  friend bool operator==(const SummaryLine&, const SummaryLine&) = default;
};

struct SideSummaryView {
  std::string name;
  std::vector<SummaryLine> lines;
  friend bool operator==(const SideSummaryView&, const SideSummaryView&) = default;
};

struct ReviewSummaryView {
  std::string title;   // "📊 Pro Game Analysis Report ({})"
  std::string toggle;  // "▼ View Report" / "▲ Hide Details"
  bool details = false;
  std::array<SideSummaryView, 2> sides;
  friend bool operator==(const ReviewSummaryView&, const ReviewSummaryView&) = default;
};

struct NotationView {
  std::optional<std::string> opening;
  Rgba opening_colour;
  Rgba number_colour;  // the move numbers
  // The game's comments before its first move, one a line: shown where the notation begins.
  std::optional<std::string> start_note;
  Rgba start_note_colour;
  std::optional<std::string> whole_start_note;  // when start_note is cut (cut_note): the whole of it
  std::vector<MoveRowView> rows;
  std::optional<ReviewSummaryView> summary;  // Classroom only, not while a review runs
  std::string pgn_text;
  std::string pgn_placeholder = "📝 Paste PGN text here to analyze...";
  std::string analyze_text = "🚀 Analyze";
  std::string save_text = "📥 Save";
  std::string update_text = "➕ Update";
  friend bool operator==(const NotationView&, const NotationView&) = default;
};

// The App fields the panel is computed from. Comparing them is much cheaper than computing the view
// of a long game, so engine output (20 messages a second) does not rebuild the view at all.
struct NotationInputs {
  std::string opening_name;
  std::vector<std::string> move_texts, move_texts_redo;
  std::map<std::uint32_t, std::string> move_annotations, move_variations;
  AppMode mode = AppMode::Puzzle;
  bool review_running = false, show_review_details = false;
  std::string game_result, pgn_line_text;
  BoardTheme board_theme = BoardTheme::Blue;
  bool black_first = false;
  std::string start_note;

  static NotationInputs of(const App& app);
  bool matches(const App& app) const;
};

// The list's entries: the played moves, then the redo stack from the next ply on.
std::vector<MoveRowView> move_rows(const App& app, const Rgba& background);

NotationView notation_view(const App& app);
