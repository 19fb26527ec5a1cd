// Opens a PGN file as Library > Open File does, every task run as the runtime would run it, and prints
// what the library then keeps and how far the process's memory rose above where it stood before:
//   open_file_memory PATH
// prints "games G text T rise R": the games kept, the bytes of file text kept and the rise of the
// resident memory's peak, in bytes.
#include <cstdio>
#include <fstream>
#include <string>

#include "app/task_support.h"
#include "app/update.h"

namespace {

// A field of /proc/self/status, in bytes.
std::size_t status_bytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with(field + ":")) return std::stoul(line.substr(field.size() + 1)) * 1024;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  App app;
  // The peak starts again from here: what the program had before the read is no part of it.
  std::ofstream("/proc/self/clear_refs") << "5";
  const std::size_t before = status_bytes("VmRSS");
  run_every_task(app, update(app, msg::PgnFileChosen{std::string(argv[1])}));
  const std::size_t peak = status_bytes("VmHWM");
  std::printf("games %zu text %zu rise %zu\n", app.loaded_games.size(), app.pgn_text.size(), peak > before ? peak - before : 0);
  return 0;
}
