// Whole-file replacement: readers see the old bytes or the new ones, never a mix.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <thread>

#include "services/files/atomic_file.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

fs::path empty_folder(const std::string& name) {
  const fs::path dir = fs::path(std::getenv("TALVORIC_TEST_HOME")) / "atomic" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::size_t entries_in(const fs::path& dir) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST(AtomicFile, ReplacesContentAndLeavesNoTemporary) {
  const fs::path dir = empty_folder("replace");
  const fs::path target = dir / "cache.json";
  ASSERT_TRUE(write_file_atomically(target, "first, longer content"));
  EXPECT_EQ(read_text(target), "first, longer content");
  ASSERT_TRUE(write_file_atomically(target, std::string("se\0cond", 7)));
  EXPECT_EQ(read_text(target), std::string("se\0cond", 7));
  ASSERT_TRUE(write_file_atomically(target, ""));
  EXPECT_EQ(read_text(target), "");
  EXPECT_EQ(entries_in(dir), 1u);
}

TEST(AtomicFile, KeepsTheTargetsPermissions) {
  const fs::path target = empty_folder("mode") / "private.txt";
  ASSERT_TRUE(write_file_atomically(target, "a"));
  struct stat st {};
  stat(target.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  chmod(target.c_str(), 0600);
  ASSERT_TRUE(write_file_atomically(target, "b"));
  stat(target.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(AtomicFile, FailuresSayWhereAndLeaveTheTargetAlone) {
  const fs::path dir = empty_folder("fail");
  const auto no_folder = write_file_replacing(dir / "missing" / "f.txt", "x");
  EXPECT_EQ(no_folder.status, AtomicWriteResult::Status::CreateFailed);
  EXPECT_FALSE(no_folder.error.empty());

  fs::create_directories(dir / "occupied");
  const auto over_folder = write_file_replacing(dir / "occupied", "x");
  EXPECT_EQ(over_folder.status, AtomicWriteResult::Status::WriteFailed);
  EXPECT_TRUE(fs::is_directory(dir / "occupied"));
  EXPECT_EQ(entries_in(dir), 1u);

  const fs::path existing = dir / "existing";
  ASSERT_TRUE(write_file_atomically(existing, "old"));
  EXPECT_EQ(write_new_file_exclusively(existing, "new", 0600).status, AtomicWriteResult::Status::WriteFailed);
  EXPECT_EQ(read_text(existing), "old");
  EXPECT_TRUE(write_new_file_exclusively(dir / "fresh", "new", 0600).ok());
  EXPECT_EQ(read_text(dir / "fresh"), "new");
  EXPECT_EQ(entries_in(dir), 3u);
}

TEST(AtomicFile, ConcurrentReaderSeesWholeVersionsOnly) {
  const fs::path target = empty_folder("race") / "big.bin";
  const std::string a(300000, 'a');
  const std::string b(200000, 'b');
  ASSERT_TRUE(write_file_atomically(target, a));
  std::atomic<bool> done{false};
  std::jthread writer([&] {
    for (int i = 0; i < 40; ++i) write_file_atomically(target, i % 2 ? a : b);
    done = true;
  });
  int reads = 0;
  while (!done || reads == 0) {
    const std::string seen = read_text(target);
    ASSERT_TRUE(seen == a || seen == b) << "read " << seen.size() << " bytes";
    ++reads;
  }
}

}  // namespace
