#pragma once
// Small Polyglot books written for a test: 16-byte big-endian entries sorted by key, in the test's
// own per-user folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "chess/polyglot.h"
#include "chess/square.h"
#include "played_line.h"

struct BookEntry {
  std::uint64_t key;
  const char* from;
  const char* to;
  std::uint16_t weight;
};

inline std::filesystem::path write_book(const std::string& name, std::vector<BookEntry> entries) {
  std::stable_sort(entries.begin(), entries.end(), [](const BookEntry& a, const BookEntry& b) { return a.key < b.key; });
  const std::filesystem::path path = std::filesystem::path(std::getenv("TALVORIC_TEST_HOME")) / "books" / name;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const auto put = [&](std::uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.put(static_cast<char>((value >> (8 * i)) & 0xff));
  };
  for (const BookEntry& e : entries) {
    const auto from = chess::Square::parse(e.from)->index();
    const auto to = chess::Square::parse(e.to)->index();
    put(e.key, 8);
    put(static_cast<std::uint64_t>(to | (from << 6)), 2);
    put(e.weight, 2);
    put(0, 4);
  }
  return path;
}

// The Polyglot key of the position after `line` (SAN moves from the start).
inline std::uint64_t key_after(std::initializer_list<const char*> line) {
  App app;
  EXPECT_TRUE(play_line(app, line));
  return chess::polyglot_key(app.game.board());
}

// The real book with several moves in most positions (Debian's gnuchess-book).
inline constexpr const char* gnuchess_book_path = "/usr/share/games/gnuchess/book.bin";

// Runs the test in a folder of its own with bin/<name>.bin, the gnuchess book, since book paths are
// relative to the working directory. The folder is made afresh and removed at the end, so the test
// runs again in the same process as it ran the first time.
class BookFolder {
 public:
  explicit BookFolder(const char* name, const char* extension = ".bin") : old_(std::filesystem::current_path()) {
    dir_ = std::filesystem::path(std::getenv("TALVORIC_TEST_HOME")) / (std::string("work-") + name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "bin");
    std::filesystem::create_symlink(gnuchess_book_path, dir_ / "bin" / (std::string(name) + extension));
    std::filesystem::current_path(dir_);
  }
  ~BookFolder() {
    std::filesystem::current_path(old_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  BookFolder(const BookFolder&) = delete;
  BookFolder& operator=(const BookFolder&) = delete;

 private:
  std::filesystem::path old_, dir_;
};
