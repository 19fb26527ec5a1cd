// talvoric-bench: measurements of the program's hot paths, one subcommand each.
#include <cstdio>

#include "command.h"

namespace bench {
// Built on first call, so registrars in other files can add to it in whatever order static objects
// start.
std::map<std::string, CommandInfo>& commands() {
  static std::map<std::string, CommandInfo> all;
  return all;
}
}  // namespace bench

namespace {
int version(const std::vector<std::string>&) {
  std::printf("talvoric-bench %s\n", TALVORIC_VERSION);
  return 0;
}
}  // namespace
TALVORIC_BENCH_COMMAND("version", "version", version);

int main(int argc, char** argv) {
  const auto& all = bench::commands();
  // A missing or unknown command lists every usage in the map's name order and returns 2.
  if (argc < 2 || !all.contains(argv[1])) {
    std::fprintf(stderr, "usage: talvoric-bench <command> [args]\ncommands:\n");
    for (const auto& [name, info] : all) std::fprintf(stderr, "  %s\n", info.usage);
    return 2;
  }
  std::vector<std::string> args(argv + 2, argv + argc);
  return all.at(argv[1]).run(args);
}
