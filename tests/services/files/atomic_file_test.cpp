// Whole-file replacement: readers see the old bytes or the new ones, never a mix.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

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

// A writer that crashed (an export killed half way) leaves its temporary beside the target; the next
// write of that target removes it, and nothing else: not a temporary whose writer still runs (it holds
// the lock), not one written to a moment ago, not a file that only looks similar, and not the
// temporary of another name, which may be another program's in a folder the user chose.
TEST(AtomicFile, NextWriteRemovesStaleTemporariesOfTheSameTargetOnly) {
  const fs::path dir = empty_folder("stale");
  const std::time_t old = std::time(nullptr) - 2 * 3600;
  struct Case {
    const char* name;
    bool folder;
    bool locked;
    std::time_t mtime;  // 0: now
    bool removed;
  };
  const Case cases[] = {
      {".report.pdf.tmp-Ab3xQ9", false, false, old, true},
      {".report.pdf.tmp-000000", false, false, old, true},
      {".settings.json.tmp-000000", false, false, old, false},  // another target's
      {".notes.txt.tmp-Ab3xQ9", false, false, old, false},      // another program's, same pattern
      {".report.pdf.old.tmp-Ab3xQ9", false, false, old, false}, // a longer name
      {".eport.pdf.tmp-Ab3xQ9", false, false, old, false},      // a shorter one
      {".report.pdf.tmp-Zz9yY8", false, false, 0, false},     // its writer may still be at it
      {".report.pdf.tmp-Lock42", false, true, old, false},    // its writer holds the lock
      {".report.pdf.tmp-Dir001", true, false, old, false},    // a folder
      {"report.pdf.tmp-Ab3xQ9", false, false, old, false},    // not hidden
      {".report.pdf.tmp-Ab3x", false, false, old, false},     // not six letters
      {".report.pdf.tmp-Ab3x_9", false, false, old, false},   // not letters or digits
      {".tmp-Ab3xQ9", false, false, old, false},              // names no target
      {".report.pdf.tmp-Ab3xQ9.bak", false, false, old, false},
  };
  std::vector<int> locks;
  for (const Case& c : cases) {
    const fs::path path = dir / c.name;
    if (c.folder) fs::create_directory(path);
    else write_file(path, "partial");
    if (c.mtime != 0) {
      const timespec times[2] = {{c.mtime, 0}, {c.mtime, 0}};
      ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << c.name;
    }
    if (c.locked) {
      const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(flock(fd, LOCK_EX), 0);
      locks.push_back(fd);
    }
  }
  ASSERT_TRUE(write_file_atomically(dir / "report.pdf", "written"));
  for (const Case& c : cases) EXPECT_EQ(!fs::exists(dir / c.name), c.removed) << c.name;
  EXPECT_EQ(read_text(dir / "report.pdf"), "written");

  // A write of another file in the folder removes none of them.
  const fs::path stale = dir / ".report.pdf.tmp-Qq1234";
  write_file(stale, "partial");
  const timespec times[2] = {{old, 0}, {old, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, stale.c_str(), times, 0), 0);
  ASSERT_TRUE(write_file_atomically(dir / "other.txt", "written"));
  EXPECT_TRUE(fs::exists(stale));
  for (const int fd : locks) close(fd);
}

// A mode given by the caller wins over the one of the file replaced.
TEST(AtomicFile, GivenModeReplacesTheTargetsOwn) {
  const fs::path target = empty_folder("given-mode") / "settings.json";
  ASSERT_TRUE(write_file_atomically(target, "a"));
  chmod(target.c_str(), 0200);
  ASSERT_TRUE(write_file_replacing(target, "b", 0600).ok());
  struct stat st {};
  stat(target.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(read_text(target), "b");
}

// A file the program writes reads next time: a mode without the owner's read and write gets them.
TEST(AtomicFile, TheOwnerCanReadAndWriteWhatIsWritten) {
  const fs::path target = empty_folder("owner-mode") / "player_ids.txt";
  for (const unsigned old_mode : {0000u, 0200u, 0440u}) {
    SCOPED_TRACE(old_mode);
    ASSERT_TRUE(write_file_atomically(target, "a"));
    chmod(target.c_str(), old_mode);
    ASSERT_TRUE(write_file_atomically(target, "b"));
    struct stat st {};
    stat(target.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, old_mode | 0600u);
  }
}

// A file kept as a link (a dotfiles folder): the write goes through it, into the file's own folder,
// and the link stays; links of links and relative links too. A loop is refused and left as it is.
TEST(AtomicFile, WritesGoThroughSymbolicLinks) {
  const fs::path dir = empty_folder("links");
  const fs::path dotfiles = dir / "dotfiles";
  const fs::path data = dir / "data";
  fs::create_directories(dotfiles);
  fs::create_directories(data);
  write_file(dotfiles / "settings.json", "mine");
  chmod((dotfiles / "settings.json").c_str(), 0640);
  struct Case {
    const char* name;
    fs::path link;
    fs::path to;
  };
  fs::create_symlink(dotfiles / "settings.json", data / "absolute.json");
  fs::create_symlink("../dotfiles/settings.json", data / "relative.json");
  fs::create_symlink("relative.json", data / "second.json");
  const Case cases[] = {
      {"an absolute link", data / "absolute.json", dotfiles / "settings.json"},
      {"a relative link", data / "relative.json", dotfiles / "settings.json"},
      {"a link to a link", data / "second.json", dotfiles / "settings.json"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = "version " + std::to_string(++n);
    ASSERT_TRUE(write_file_replacing(c.link, text).ok());
    EXPECT_TRUE(fs::is_symlink(c.link));
    EXPECT_EQ(read_text(c.to), text);
    struct stat st {};
    stat(c.to.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(entries_in(dotfiles), 1u) << "no temporary is left beside the file";
  }
  // A link to nothing yet: the file it names is made.
  fs::create_symlink(dotfiles / "new.json", data / "dangling.json");
  ASSERT_TRUE(write_file_replacing(data / "dangling.json", "new").ok());
  EXPECT_TRUE(fs::is_symlink(data / "dangling.json"));
  EXPECT_EQ(read_text(dotfiles / "new.json"), "new");
  fs::create_symlink("loop.json", data / "loop.json");
  const AtomicWriteResult loop = write_file_replacing(data / "loop.json", "x");
  EXPECT_EQ(loop.status, AtomicWriteResult::Status::CreateFailed);
  EXPECT_EQ(loop.error, "Too many levels of symbolic links");
  EXPECT_TRUE(fs::is_symlink(data / "loop.json"));
}

}  // namespace
