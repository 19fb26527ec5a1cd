#pragma once
// A UCI engine installed by the system's package manager, so a Linux user needs no download:
// `stockfish` on the PATH, else /usr/games/stockfish. Looked up directly, never through a shell.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SystemEngineLocations {
  std::string program = "stockfish";                     // looked up in the PATH entries
  std::vector<std::string> fixed = {"/usr/games/stockfish"};  // tried in order after the PATH
  bool search_path = true;
};

// The first executable regular file named `program` in a PATH-style list (entries separated by ':').
// Empty and relative entries are skipped: they name the working folder, which is not the system's.
std::optional<std::filesystem::path> find_on_path(std::string_view path_list, std::string_view program);

// The system's engine on Linux (PATH first, then the fixed places); none elsewhere or when absent.
std::optional<std::filesystem::path> find_system_engine();

// The places find_system_engine() looks; replaced by tests to stand for a machine without an engine.
SystemEngineLocations system_engine_locations();
void set_system_engine_locations(SystemEngineLocations locations);
