// The puzzle file: read record by record, and searched with the default filters and a narrow one.
#include "fuzz_support.h"
#include "services/puzzles/puzzle_csv.h"
#include "services/puzzles/puzzle_search.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto& path = fuzz_file(fuzz_text(data, size), ".csv");
  if (auto reader = deserialize_puzzle_record(path)) {
    std::uint64_t items = 0;
    while (reader->next()) ++items;
    FUZZ_CHECK(reader->records_read() >= items);
  }
  SearchFilters filters;
  (void)search_puzzle_csv(path, filters);
  filters.min_rating = 1500;
  filters.max_rating = 1600;
  (void)search_puzzle_csv(path, filters);
  return 0;
}
