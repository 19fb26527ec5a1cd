#pragma once
// Files in tests: scratch folders and files written whole, and reading back written files, fixtures
// and the per-user folder's files.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>

#include "services/files/data_folder.h"

// The home folder of this test run.
inline std::filesystem::path test_home() { return std::filesystem::path(std::getenv("TALVORIC_TEST_HOME")); }

// A folder `name` in this test's home, empty from the start and removed at the end.
struct ScratchFolder {
  std::filesystem::path path;
  explicit ScratchFolder(const char* name) : path(test_home() / name) {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~ScratchFolder() { std::filesystem::remove_all(path); }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
};

// The path of `name` in the folder `folder` of this test's home; the folder is made when missing.
inline std::filesystem::path scratch_path(const char* folder, const std::string& name) {
  const std::filesystem::path dir = test_home() / folder;
  std::filesystem::create_directories(dir);
  return dir / name;
}

// Writes `bytes` as the whole file, replacing what it held.
inline void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The whole file; empty when it cannot be read.
inline std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The whole file, or nothing when there is no regular file to open at `path`.
inline std::optional<std::string> read_text_if_file(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The puzzle collection fixture, a small CSV in the downloaded file's form.
inline constexpr const char* puzzles_fixture = TALVORIC_FIXTURES "/puzzles/puzzles.csv";

// A scripted stand-in engine under tests/fixtures/engines, e.g. "deaf.sh".
inline std::string fake_engine(const char* name) { return std::string(TALVORIC_FIXTURES "/engines/") + name; }

// A file under tests/fixtures, e.g. "pgn/short.pgn".
inline std::string fixture_text(const std::filesystem::path& relative) {
  return read_text(std::filesystem::path(TALVORIC_FIXTURES) / relative);
}

// A file in this test's per-user folder, e.g. "settings.json".
inline std::string per_user_text(const char* name) { return read_text(app_data_path(name)); }
