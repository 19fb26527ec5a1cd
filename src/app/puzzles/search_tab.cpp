/*
 * Turns search-page messages into tab state and, on the search button, into one background task.
 * Each search takes a number from a shared generation counter; a task compares its number with the
 * counter's current value and drops its answer when a newer search has begun. Filters are copied
 * into the task by value, so edits made while it runs do not affect it.
 */
#include "app/puzzles/search_tab.h"

#include <atomic>
#include <memory>
#include <string>

#include "app/overloaded.h"
#include "services/files/whole_file.h"
#include "services/settings/settings.h"

namespace sm = search_msg;

namespace {

std::uint64_t load_generation(const std::shared_ptr<std::uint64_t>& latest) {
  // The counter is also read by tasks that are still running, so every access goes through
  // atomic_ref.
  return std::atomic_ref<std::uint64_t>(*latest).load(std::memory_order_acquire);
}

// A new search makes every running one stale.
std::uint64_t next_generation(SearchTab& tab) {
  if (!tab.search_generation) tab.search_generation = std::make_shared<std::uint64_t>(0);
  // fetch_add returns the old value, so the first search on a new counter gets 1, the next 2, and
  // so on.
  return std::atomic_ref<std::uint64_t>(*tab.search_generation).fetch_add(1, std::memory_order_acq_rel) + 1;
}

Task start_search(SearchTab& tab) {
  tab.scanned = tab.total = tab.matched = 0;
  tab.searching = true;
  tab.file_failure.reset();
  // The filters are stored before the task starts, and a settings file that does not read or parse
  // skips only this step.
  store_last_filters(tab);
  const SearchFilters filters = captured_filters(tab, load_settings().search_results_limit);
  const std::uint64_t generation = next_generation(tab);
  // This copy must follow next_generation, which creates the counter on first use; taken earlier,
  // it could be null.
  const std::shared_ptr<std::uint64_t> latest = tab.search_generation;
  const bool favorites = tab.source == DatabaseSource::Favorites;

  return Task::async([filters, generation, latest, favorites]() -> std::optional<Message> {
    const auto superseded = [&] { return load_generation(latest) != generation; };
    // Only the puzzle-file scan is handed `superseded`; a favourites search always runs to the
    // end.
    Message found = favorites ? search_favs_task(filters) : search_puzzle_csv_task(filters, superseded);
    // Checked again once the search is done, because a newer search may have started after the
    // scan finished.
    if (superseded()) return std::nullopt;
    return found;
  });
}

}  // namespace

SearchFilters captured_filters(const SearchTab& tab, std::uint32_t limit) {
  SearchFilters f;
  f.variation = tab.variation.variation;
  f.min_rating = tab.min_rating;
  f.max_rating = tab.max_rating;
  f.min_popularity = tab.min_popularity;
  f.limit = limit;
  f.side = tab.side;
  f.opening = tab.opening.family;
  f.theme = tab.theme.theme;
  return f;
}

void store_last_filters(const SearchTab& tab) {
  const auto text = read_whole_file(settings_path());
  if (!text) return;
  auto config = parse_settings_text(*text);
  if (!config) return;
  config->last_min_rating = tab.min_rating;
  config->last_max_rating = tab.max_rating;
  config->last_min_popularity = tab.min_popularity;
  config->last_theme = tab.theme.theme;
  config->last_opening = tab.opening.family;
  config->last_variation = tab.variation.variation;
  config->last_opening_side = tab.side;
  store_settings_as_read(*config);
}

Task search_filter_update(SearchTab& tab, const SearchMessage& message) {
  return std::visit(
      overloaded{
          [&](const sm::MinRatingChanged& m) { tab.min_rating = m.value; return Task::none(); },
          [&](const sm::MaxRatingChanged& m) { tab.max_rating = m.value; return Task::none(); },
          [&](const sm::MinPopularityChanged& m) { tab.min_popularity = m.value; return Task::none(); },
          [&](const sm::ThemeSelected& m) { tab.theme = m.item; return Task::none(); },
          [&](const sm::OpeningSelected& m) {
            tab.opening = m.item;
            // A new opening resets the variation to the any-variation entry, whose family is
            // OpeningFamily::Any rather than the opening just chosen.
            tab.variation = VariationItem{Variation{std::string(any_variation_name), OpeningFamily::Any}, tab.lang};
            return Task::none();
          },
          [&](const sm::VariationSelected& m) { tab.variation = m.item; return Task::none(); },
          [&](const sm::SideSelected& m) { tab.side = m.side; return Task::none(); },
          [&](const sm::PromotionPieceSelected& m) { tab.promotion_piece = m.piece; return Task::none(); },
          [&](const sm::SourceSelected& m) { tab.source = m.source; return Task::none(); },
          [&](const sm::SearchPressed&) { return start_search(tab); },
      },
      message);
}

Message search_puzzle_csv_task(const SearchFilters& filters, const std::function<bool()>& superseded) {
  // The file location comes from the global settings, not from the tab.
  CsvSearchResult result = search_puzzle_csv(GLOBAL_SETTINGS.puzzle_db_location, filters, superseded);
  return msg::PuzzlesFound{std::move(result.puzzles), std::move(result.failure)};
}

Message search_favs_task(const SearchFilters& filters) { return msg::PuzzlesFound{search_favorites(filters)}; }

std::vector<ImageHandle> search_piece_images(PieceTheme piece_theme) {
  // The knight to queen use the chosen theme's folder, while the pawn path is fixed.
  const std::string set = "pieces/" + std::string(display_name(piece_theme));
  return {
      ImageHandle{"pieces/brenwick/wP.svg"}, ImageHandle{set + "/wN.svg"}, ImageHandle{set + "/wB.svg"},
      ImageHandle{set + "/wR.svg"}, ImageHandle{set + "/wQ.svg"},
  };
}
