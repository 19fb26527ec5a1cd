// settings.json: a record that is read writes back to text that reads as the same record.
#include "fuzz_support.h"
#include "services/settings/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto config = parse_settings_text(fuzz_text(data, size));
  if (!config) return 0;
  const std::string written = write_settings_text(*config);
  const auto again = parse_settings_text(written);
  FUZZ_CHECK(again && *again == *config);
  return 0;
}
