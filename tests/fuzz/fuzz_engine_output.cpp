// Engine output, line by line, for either side to move; the texts shown must be valid UTF-8.
#include <algorithm>
#include "fuzz_support.h"
#include "services/engine/engine_output.h"
#include "services/engine/engine_output_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool black_to_move = data[0] & 1;
  std::string_view text = fuzz_text(data + 1, size - 1);
  EngineOutput out;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    apply_engine_line(out, text.substr(0, end), black_to_move);
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  if (out.eval_text) FUZZ_CHECK(to_valid_utf8(*out.eval_text) == *out.eval_text);
  for (const std::string& line : out.lines) FUZZ_CHECK(to_valid_utf8(line) == line);
  return 0;
}
