/*
 * Reads and writes files through scrambler::apply, which both scrambles and descrambles. A read is
 * refused when the descrambled bytes are not valid UTF-8.
 */
#include "services/scrambled_file.h"

#include "services/files/atomic_file.h"
#include "services/files/whole_file.h"
#include "services/scrambler.h"
#include "services/utf8_text.h"

std::optional<std::string> read_scrambled_file(const std::filesystem::path& path) {
  const auto bytes = read_whole_file(path);
  if (!bytes) return std::nullopt;
  std::string text = scrambler::apply(*bytes);
  if (!is_valid_utf8(text)) return std::nullopt;
  return text;
}

AtomicWriteResult write_scrambled_file(const std::filesystem::path& path, std::string_view text) {
  return write_file_replacing(path, scrambler::apply(text));
}
