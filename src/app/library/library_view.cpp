/*
 * Builds the library's display data and its search. eco_guess reads a fixed table keyed on the
 * first two moves. library_search_index lower-cases each game's white, black, result and date
 * fields into one block. filter_library scans that block once per search and maps each hit back to
 * a game through the start offsets. The row, card and empty-table helpers turn games and app state
 * into display text.
 */
#include "app/library/library_view.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fmt/format.h>

#include "app/library/fold_case.h"
#include "app/library/left_out_text.h"
#include "services/i18n/lang.h"

namespace {

// One reply to a first move and the code it leads to.
struct EcoReply {
  const char* second;
  const char* code;
};

struct EcoOpening {
  const char* first;
  const char* alone;  // the first move without a second
  std::vector<EcoReply> replies;
  const char* other;  // any other second move
};

// The table is built once, on first use, and shared by every later call.
const std::vector<EcoOpening>& eco_table() {
  static const std::vector<EcoOpening> table = {
      {"e4", "B00",
       {{"c5", "B20"}, {"e5", "C20"}, {"e6", "C00"}, {"c6", "B10"}, {"d6", "B07"}, {"g6", "B06"}, {"Nf6", "B02"},
        {"d5", "B01"}},
       "B00"},
      {"d4", "D00", {{"Nf6", "A45"}, {"d5", "D00"}, {"f5", "A80"}, {"e6", "A40"}, {"c5", "A43"}}, "D00"},
      {"c4", "A10", {{"e5", "A20"}, {"c5", "A30"}, {"Nf6", "A15"}}, "A10"},
      {"Nf3", "A04", {{"d5", "A06"}, {"Nf6", "A05"}}, "A04"},
      {"f4", "A02", {}, "A02"},
      {"b3", "A01", {}, "A01"},
  };
  return table;
}

}  // namespace

// Only exact SAN strings match. For example, e4 c5 gives "B20", e4 alone gives "B00", and d4 Nf3
// falls to the "other" code "D00". An empty list or an unknown first move gives "A00".
std::string eco_guess(const SanList& moves) {
  if (moves.empty()) return "A00";
  auto it = moves.begin();
  const std::string_view first = *it;
  for (const EcoOpening& o : eco_table()) {
    if (first != o.first) continue;
    if (moves.size() < 2) return o.alone;
    // This is reached only when at least two moves exist, so the increment stays in range.
    const std::string_view second = *++it;
    for (const EcoReply& r : o.replies)
      if (second == r.second) return r.code;
    return o.other;
  }
  return "A00";
}

// starts gets one entry per game plus a final end offset, so game i spans starts[i] to
// starts[i+1]. The text reserve assumes about 48 bytes per game, which only affects allocation.
LibrarySearchIndex library_search_index(const std::vector<PgnGame>& games) {
  LibrarySearchIndex index;
  index.starts.reserve(games.size() + 1);
  index.text.reserve(games.size() * 48);
  for (const PgnGame& g : games) {
    index.starts.push_back(index.text.size());
    for (const std::string* field : {&g.white, &g.black, &g.result, &g.date}) {
      // Each field is folded and then ended by a newline. The newline is what keeps a match from
      // crossing field or game borders.
      append_lower(*field, index.text);
      index.text.push_back('\n');
    }
  }
  index.starts.push_back(index.text.size());
  return index;
}

std::vector<std::uint32_t> filter_library(const LibrarySearchIndex& index, std::string_view search) {
  // An index with no starts counts as zero games and is not read out of range.
  const std::size_t games = index.starts.empty() ? 0 : index.starts.size() - 1;
  std::vector<std::uint32_t> listed;
  if (search.empty()) {
    listed.resize(games);
    for (std::uint32_t i = 0; i < listed.size(); ++i) listed[i] = i;
    return listed;
  }
  const std::string needle = lower_text(search);
  // Fields hold no line break, so a hit never spans two fields (or two games).
  if (needle.find('\n') != std::string::npos) return listed;
  const std::string_view text = index.text;
  std::size_t game = 0;
  // Each game is listed at most once. After a hit, the search resumes at the next game's start.
  // Because hits arrive in increasing order, the game index only moves forward.
  for (std::size_t hit = text.find(needle); hit != std::string_view::npos && game < games;) {
    // The game holding the hit: hits come in order, so walk forward (a jump when far ahead).
    if (index.starts[game + 1] <= hit)
      game = static_cast<std::size_t>(std::upper_bound(index.starts.begin() + static_cast<std::ptrdiff_t>(game),
                                                       index.starts.end(), hit) -
                                      index.starts.begin()) - 1;
    listed.push_back(static_cast<std::uint32_t>(game));
    ++game;
    if (game >= games) break;
    hit = text.find(needle, index.starts[game]);
  }
  return listed;
}

// Builds a fresh index for every call. Reuse the index overload when filtering the same games
// repeatedly.
std::vector<std::uint32_t> filter_library(const std::vector<PgnGame>& games, std::string_view search) {
  return filter_library(library_search_index(games), search);
}

// Only "1-0" and "0-1" get a colour. A draw, an unknown result or any other text shows grey.
ResultBadge result_badge(std::string_view result) {
  if (result == "1-0") return ResultBadge::Green;
  if (result == "0-1") return ResultBadge::Red;
  return ResultBadge::Grey;
}

const char* result_badge_style(ResultBadge badge) {
  switch (badge) {
    case ResultBadge::Green: return "green_badge_style";
    case ResultBadge::Red: return "red_badge_style";
    case ResultBadge::Grey: break;
  }
  return "grey_badge_style";
}

LibraryRow library_row(const PgnGame& game, std::uint32_t position) {
  // The position is widened before adding 1, so position 4294967295 prints "4294967296." instead
  // of wrapping to 0.
  return LibraryRow{.number = fmt::format("{}.", std::uint64_t{position} + 1),
                    .date = game.date,
                    .white = game.white,
                    .result = game.result,
                    .badge = result_badge(game.result),
                    .black = game.black,
                    .eco = eco_guess(game.moves)};
}

std::string library_file_name(const std::optional<std::string>& pgn_database_path) {
  if (!pgn_database_path) return "No file loaded";
  const std::string name = std::filesystem::path(*pgn_database_path).filename().string();
  // If the path has no file-name part, for example one ending in a separator, it counts as no
  // file.
  return name.empty() ? "No file loaded" : name;
}

std::string today_local_date() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  // localtime_r converts into the caller's own struct. Sixteen bytes fit "YYYY-MM-DD" and its
  // terminator for four-digit years.
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

LibraryCardView library_card_view(const App& app, std::string_view today) {
  LibraryCardView v;
  v.date_track = fmt::format("📅 Date Track: {}", today);
  // The file the listed games came from (an opened file is not the database); without one, the
  // database of the settings. A pasted line is no file's.
  v.file_name = "📂 File Name: " + (app.loaded_games_pasted ? tr(app.ui_lang, "library_pasted_text")
                                                           : library_file_name(app.loaded_games_file
                                                                                   ? app.loaded_games_file
                                                                                   : app.settings_tab.config.pgn_database_path));
  // The count is of all loaded games, not of those the current search lists.
  v.loaded = fmt::format("📊 Loaded Games: {}", app.loaded_games.size());
  v.left_out = collection_notes(app.loaded_games_issue, app.loaded_games_left_out, app.loaded_games.size(), app.ui_lang);
  return v;
}

// An empty library takes precedence over an empty search result. A search that still lists games
// shows rows and no text.
std::optional<std::string> library_empty_text(std::size_t loaded, std::size_t listed, std::string_view search) {
  if (loaded == 0) return "No entries loaded in local schema.";
  if (!search.empty() && listed == 0) return "No matching games found.";
  return std::nullopt;
}
