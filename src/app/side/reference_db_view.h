#pragma once
// The reference-database panel: the PGN database's moves at the position with their
// win/draw/loss bars, and the database games that reached it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "app/shell/theme_palette.h"

struct ResultShares {
  float win = 0, draw = 0, loss = 0;
  friend bool operator==(const ResultShares&, const ResultShares&) = default;
};

// Each letter's number between its ":" and the next "%"; 0 when the letter or number is missing.
ResultShares parse_result_shares(std::string_view stats);

struct BarSegment {
  std::string text;  // "W:{:.0f}%"
  float width = 0;   // share / 100 · 240, at least the segment's minimum
  friend bool operator==(const BarSegment&, const BarSegment&) = default;
};

struct ReferenceMoveRow {
  std::string san;  // sent when the row is pressed
  std::string games;
  BarSegment win, draw, loss;
  friend bool operator==(const ReferenceMoveRow&, const ReferenceMoveRow&) = default;
};

struct ReferenceGameRow {
  std::string label;
  std::uint32_t game_index = 0;
  friend bool operator==(const ReferenceGameRow&, const ReferenceGameRow&) = default;
};

ReferenceMoveRow reference_move_row(const PgnExplorerRow& row);

struct ReferenceDbView {
  std::optional<std::string> opening;  // "📖 {}"
  Rgba opening_colour, games_colour, heading_colour;
  std::string database_title;  // "🌐 Mega Database {year}" while online
  std::optional<std::string> left_out;  // which games of the database's file it lacks, and why
  Rgba left_out_colour;                 // the failure red, made readable on the background
  std::optional<std::string> explorer_problem;  // megadatabase.json could not be read or saved; left_out_colour
  std::vector<ReferenceMoveRow> moves;
  std::string no_moves_text = "No evaluations loaded in active context.";
  std::string games_heading = "Historical Match Database (Click to Analyze):";
  std::vector<ReferenceGameRow> games;
  std::string no_games_text = "No matches tracked in active memory buffers.";
  friend bool operator==(const ReferenceDbView&, const ReferenceDbView&) = default;
};

// The title with the given year.
std::string database_title(bool online, int year);

ReferenceDbView reference_db_view(const App& app, int year);
// The same with the local clock's year.
ReferenceDbView reference_db_view(const App& app);
