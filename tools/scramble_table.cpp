// Build tool: scrambles the openings table and writes it as a C++ source with the bytes.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "services/scrambler.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <table.txt> <out.cpp>\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  const std::string plain((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string stored = scrambler::apply(plain);
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << "// Generated from the openings table; do not edit.\n#include <cstddef>\n"
         "extern const unsigned char talvoric_openings_table[];\n"
         "extern const std::size_t talvoric_openings_table_size;\n"
         "const unsigned char talvoric_openings_table[] = {";
  for (std::size_t i = 0; i < stored.size(); ++i) {
    if (i % 24 == 0) out << "\n";
    out << static_cast<unsigned>(static_cast<unsigned char>(stored[i])) << ",";
  }
  out << "0};\nconst std::size_t talvoric_openings_table_size = " << stored.size() << ";\n";
  return out ? 0 : 1;
}
