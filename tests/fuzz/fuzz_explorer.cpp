// The opening explorer's answer and its cache file: what is read writes back and reads the same, and
// the cache file's reader agrees with the rules of one answer applied to each member.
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
  const auto cache = deserialize_explorer_cache(text);
  if (cache) {
    const auto again = deserialize_explorer_cache(serialize_explorer_cache(*cache));
    FUZZ_CHECK(again && *again == *cache);
  }
  // The file's reader, which reads event by event, takes what the rules of one answer take,
  // member by member, from the whole document.
  std::optional<ExplorerCache> by_members;
  if (const auto root = parse_json_strict(text, true, error); root && root->is_object()) {
    ExplorerCache members;
    bool ok = true;
    for (auto it = root->begin(); ok && it != root->end(); ++it) {
      LichessBookResponse response;
      ok = read_book_response(it.value(), response, error);
      if (ok) members.insert_or_assign(it.key(), std::move(response));
    }
    if (ok) by_members = std::move(members);
  }
  FUZZ_CHECK(by_members == cache);
  return 0;
}
