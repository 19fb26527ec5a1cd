// The opening explorer's answer and its cache file: what is read writes back and reads the same.
#include "fuzz_support.h"
#include "services/explorer/explorer_cache.h"
#include "services/explorer/lichess_book_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz_text(data, size);
  std::string error;
  if (const auto json = parse_json_strict(text, false, error)) {
    LichessBookResponse response;
    if (read_book_response(*json, response, error)) {
      const auto back = parse_json_strict(dump_compact(book_response_json(response)), false, error);
      LichessBookResponse again;
      FUZZ_CHECK(back && read_book_response(*back, again, error) && again == response);
    }
  }
  if (const auto cache = deserialize_explorer_cache(text)) {
    const auto again = deserialize_explorer_cache(serialize_explorer_cache(*cache));
    FUZZ_CHECK(again && *again == *cache);
  }
  return 0;
}
