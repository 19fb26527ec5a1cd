// An unreadable file is kept beside itself before anything replaces it, never over an earlier copy.
#include "services/files/kept_copy.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "services/files/atomic_file.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

// 2024-03-05 06:07:08 local time.
std::time_t fixed_time() {
  std::tm t{};
  t.tm_year = 124;
  t.tm_mon = 2;
  t.tm_mday = 5;
  t.tm_hour = 6;
  t.tm_min = 7;
  t.tm_sec = 8;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

TEST(KeptCopy, EachCopyTakesTheNextFreeNameAndHoldsTheFileAsItWas) {
  ScratchFolder folder("kept-names");
  const fs::path file = folder.path / "settings.json";
  const char* expected[] = {"settings.json.unreadable", "settings.json.unreadable-20240305-060708",
                            "settings.json.unreadable-20240305-060708-2", "settings.json.unreadable-20240305-060708-3"};
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    const std::string bytes = "{\"broken\": " + std::to_string(round) + ",}";
    write_file(file, bytes);
    const KeptCopy copy = keep_unreadable_file(file, fixed_time());
    ASSERT_TRUE(copy.kept) << copy.error;
    EXPECT_EQ(copy.kept->filename(), expected[round]);
    // The next write replaces the file, not the copy.
    ASSERT_TRUE(write_file_atomically(file, "new"));
    EXPECT_EQ(read_text(*copy.kept), bytes);
  }
  // No earlier copy was touched.
  for (int round = 0; round < 4; ++round)
    EXPECT_EQ(read_text(folder.path / expected[round]), "{\"broken\": " + std::to_string(round) + ",}");
}

TEST(KeptCopy, AFileWithoutReadPermissionIsKeptWhole) {
  ScratchFolder folder("kept-mode");
  const fs::path file = folder.path / "settings.json";
  write_file(file, "{\"engine_path\": \"mine\"}");
  ASSERT_EQ(chmod(file.c_str(), 0200), 0);
  const KeptCopy copy = keep_unreadable_file(file);
  ASSERT_TRUE(copy.kept) << copy.error;
  ASSERT_TRUE(write_file_replacing(file, "new", 0600).ok());
  ASSERT_EQ(chmod(copy.kept->c_str(), 0600), 0);
  EXPECT_EQ(read_text(*copy.kept), "{\"engine_path\": \"mine\"}");
}

TEST(KeptCopy, AFolderIsNotKept) {
  ScratchFolder folder("kept-folder");
  const fs::path file = folder.path / "settings.json";
  fs::create_directories(file / "inside");
  const KeptCopy copy = keep_unreadable_file(file);
  EXPECT_FALSE(copy.kept);
  EXPECT_FALSE(copy.error.empty());
  EXPECT_TRUE(fs::is_directory(file / "inside"));
  EXPECT_FALSE(fs::exists(folder.path / "settings.json.unreadable"));
}

// Through a link, the file it leads to is kept beside itself: a write through the link replaces that
// file, and a copy of the link would then lead to the new text.
TEST(KeptCopy, ALinksFileIsKeptBesideItself) {
  ScratchFolder folder("kept-link");
  fs::create_directories(folder.path / "dotfiles");
  const fs::path file = folder.path / "dotfiles" / "settings.json";
  write_file(file, "{\"broken\": ");
  const fs::path link = folder.path / "settings.json";
  fs::create_symlink(file, link);
  const KeptCopy copy = keep_unreadable_file(link);
  ASSERT_TRUE(copy.kept) << copy.error;
  EXPECT_EQ(*copy.kept, folder.path / "dotfiles" / "settings.json.unreadable");
  ASSERT_TRUE(write_file_replacing(link, "new").ok());
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(read_text(file), "new");
  EXPECT_EQ(read_text(*copy.kept), "{\"broken\": ");
}

}  // namespace
