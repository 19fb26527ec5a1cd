#pragma once
// The search page: filter edits, and the search button, which stores the filters as the last used
// ones in settings.json and starts one search over the puzzle file or the favourites. Only the
// latest search answers: one that a newer search has overtaken ends without a message.
#include <cstdint>
#include <functional>
#include <vector>

#include "app/app.h"
#include "app/platform_op.h"
#include "services/puzzles/puzzle_search.h"

// Applies one message; only SearchPressed returns a task (the search).
Task search_filter_update(SearchTab& search_tab, const SearchMessage& message);

// The filters a search starts with, as a copy.
SearchFilters captured_filters(const SearchTab& search_tab, std::uint32_t limit);

// Writes the filters into settings.json as the last used ones, only when the file reads and
// parses; the rest of the record is written back as it was read. Write errors are ignored.
void store_last_filters(const SearchTab& search_tab);

// PuzzlesFound with the matches of the puzzle file at GLOBAL_SETTINGS' location (always a list),
// and why the file could not be searched when that is so.
// `superseded` is asked during the scan; when it answers true the scan stops early.
Message search_puzzle_csv_task(const SearchFilters& filters, const std::function<bool()>& superseded = {});

// PuzzlesFound with the matching favourites, or with no list when the query fails.
Message search_favs_task(const SearchFilters& filters);

// The promotion picker's images: the default set's white pawn, then the knight, bishop, rook and
// queen of the chosen set.
std::vector<ImageHandle> search_piece_images(PieceTheme piece_theme);
