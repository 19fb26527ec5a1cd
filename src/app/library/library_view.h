#pragma once
// What the game library shows: the card's lines, which games the search lists (by their position
// in the library), each row's texts and badge, and the text of an empty table.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "app/shell/theme_palette.h"
#include "services/pgn/pgn_game.h"

// The ECO code guessed from the first two moves.
std::string eco_guess(const SanList& moves);

// The searched fields of every game, lower-cased once into one block, so a search over a big
// library scans contiguous memory instead of visiting every game.
struct LibrarySearchIndex {
  std::string text;                 // per game: white, black, result, date, each ended by "\n"
  std::vector<std::size_t> starts;  // game i is text[starts[i], starts[i + 1]); one more than games
};
LibrarySearchIndex library_search_index(const std::vector<PgnGame>& games);

// Positions in the library of the listed games, in library order: all for an empty search, else
// those whose lower-cased white, black, result or date contains the lower-cased search text.
std::vector<std::uint32_t> filter_library(const LibrarySearchIndex& index, std::string_view search);
std::vector<std::uint32_t> filter_library(const std::vector<PgnGame>& games, std::string_view search);

enum class ResultBadge { Green, Red, Grey };
ResultBadge result_badge(std::string_view result);
const char* result_badge_style(ResultBadge badge);

struct LibraryRow {
  std::string number;  // "{position + 1}."
  std::string date;
  std::string white;
  std::string result;
  ResultBadge badge = ResultBadge::Grey;
  std::string black;
  std::string eco;
  friend bool operator==(const LibraryRow&, const LibraryRow&) = default;
};
LibraryRow library_row(const PgnGame& game, std::uint32_t position);

struct LibraryCardView {
  std::string event = "📋 Event: Game Browser Library";
  std::string date_track;  // "📅 Date Track: %Y-%m-%d", today's local date
  std::string source = "🌐 Library Source: Chess.com / Lichess";
  std::string file_name;  // "📂 File Name: {}" or "... No file loaded"
  std::string loaded;     // "📊 Loaded Games: {}"
  std::optional<std::string> left_out;  // which games of the file the library lacks, and why
  Rgba left_out_colour = {0.75f, 0.15f, 0.15f, 1};  // the failure red, on the card's light face
  friend bool operator==(const LibraryCardView&, const LibraryCardView&) = default;
};
// `today` is the local date as "%Y-%m-%d". The file named is the one the games were read from,
// else the PGN database of the settings.
LibraryCardView library_card_view(const App& app, std::string_view today);
std::string today_local_date();

// The last path component of the database path, or "No file loaded".
std::string library_file_name(const std::optional<std::string>& pgn_database_path);

// The text the table shows instead of rows, if any.
std::optional<std::string> library_empty_text(std::size_t loaded, std::size_t listed, std::string_view search);
