/*
 * Reads a file whole in binary mode, with no newline translation, or reports the failure on
 * standard error and returns nothing.
 */
#include "input_file.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace bench {

std::optional<std::string> read_input_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return std::nullopt;
  }
  return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace bench
