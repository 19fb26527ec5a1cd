#include "services/scrambled_file.h"

#include <fstream>
#include <iterator>

#include "services/files/atomic_file.h"
#include "services/scrambler.h"
#include "services/utf8_text.h"

std::optional<std::string> read_scrambled_file(const std::filesystem::path& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  std::string text = scrambler::apply(bytes);
  if (!is_valid_utf8(text)) return std::nullopt;
  return text;
}

bool write_scrambled_file(const std::filesystem::path& path, std::string_view text) {
  return write_file_atomically(path, scrambler::apply(text));
}
