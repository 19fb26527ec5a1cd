/*
 * Keeps a map of subcommands by name; each TALVORIC_BENCH_COMMAND defines a static Registrar whose
 * constructor adds the function and its usage text.
 */
#pragma once
// Subcommands of talvoric-bench register themselves with TALVORIC_BENCH_COMMAND.
#include <map>
#include <string>
#include <vector>

namespace bench {

using Command = int (*)(const std::vector<std::string>& args);

struct CommandInfo {
  Command run;
  const char* usage;
};

std::map<std::string, CommandInfo>& commands();

struct Registrar {
  // A repeated name replaces the earlier entry.
  Registrar(const char* name, const char* usage, Command run) { commands()[name] = {run, usage}; }
};

}  // namespace bench

#define TALVORIC_BENCH_COMMAND(name, usage, fn) \
  static const ::bench::Registrar bench_registrar_##fn{name, usage, fn}
