// A translation file: parsed, then every message formatted; formatting must stay bounded.
#include "fuzz_support.h"
#include "services/i18n/fluent.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FluentResource resource = parse_fluent(fuzz_text(data, size));
  for (const auto& [id, entry] : resource.messages) {
    if (const auto text = format_fluent_message(resource, id)) FUZZ_CHECK(text->size() <= 64 * 1024 + size);
  }
  return 0;
}
