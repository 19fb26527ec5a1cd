// Reading a file whole: whatever lies at the path, the reader answers, and only a regular file
// it can read to the end counts as a file.
#include "services/files/whole_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;
using Status = WholeFileRead::Status;

// Each case builds one kind of thing in the scratch folder and names the status and bytes
// read_file_checked must return. read_whole_file must agree with it: the bytes only for
// Status::Read and nullopt for every other status. That holds both readers to one rule.
TEST(WholeFile, OnlyARegularFileReadsAndNothingElseStopsTheReader) {
  const ScratchFolder dir("whole_file");
  struct Case {
    const char* name;
    std::function<fs::path(const fs::path&)> make;  // builds the thing in the folder, returns its path
    Status status;
    std::string bytes;
  };
  // The explicit length of 6 keeps the bytes after the embedded zero, which a plain C string would
  // cut short.
  const std::string binary("a\0b\xff\r\n", 6);
  // A path below a regular file counts as Missing, not Unreadable. Opening a pipe with no writer
  // would block, and /dev/zero never ends, so both must be answered as Unreadable rather than
  // stall the reader.
  const Case cases[] = {
      {"a file", [&](const fs::path& d) { write_file(d / "f", binary); return d / "f"; }, Status::Read, binary},
      {"an empty file", [](const fs::path& d) { write_file(d / "e", ""); return d / "e"; }, Status::Read, ""},
      {"a large file", [](const fs::path& d) { write_file(d / "l", std::string(300000, 'x')); return d / "l"; },
       Status::Read, std::string(300000, 'x')},
      {"nothing", [](const fs::path& d) { return d / "none"; }, Status::Missing, ""},
      {"nothing inside a file", [](const fs::path& d) { write_file(d / "plain", "x"); return d / "plain" / "f"; },
       Status::Missing, ""},
      {"a folder", [](const fs::path& d) { fs::create_directory(d / "dir"); return d / "dir"; }, Status::Unreadable, ""},
      {"a link to a folder", [](const fs::path& d) {
         fs::create_directory(d / "target");
         fs::create_directory_symlink(d / "target", d / "to_dir");
         return d / "to_dir";
       }, Status::Unreadable, ""},
      {"a link to itself", [](const fs::path& d) { fs::create_symlink("loop", d / "loop"); return d / "loop"; },
       Status::Unreadable, ""},
      {"a named pipe nobody writes to", [](const fs::path& d) { mkfifo((d / "pipe").c_str(), 0600); return d / "pipe"; },
       Status::Unreadable, ""},
      {"a device", [](const fs::path&) { return fs::path("/dev/zero"); }, Status::Unreadable, ""},
  };
  for (const Case& c : cases) {
    const fs::path path = c.make(dir.path);
    const WholeFileRead read = read_file_checked(path);
    EXPECT_EQ(read.status, c.status) << c.name;
    EXPECT_EQ(read.bytes, c.bytes) << c.name;
    EXPECT_EQ(read_whole_file(path), c.status == Status::Read ? std::optional(c.bytes) : std::nullopt) << c.name;
  }
}

TEST(WholeFile, AFileWithoutReadPermissionIsUnreadable) {
  // The test is skipped as root, since root's reads ignore the mode bits and the file would read.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  const ScratchFolder dir("whole_file_mode");
  write_file(dir.path / "secret", "x");
  // Mode 0 removes every permission, so opening for reading fails even though the path is a
  // regular file.
  chmod((dir.path / "secret").c_str(), 0);
  EXPECT_EQ(read_file_checked(dir.path / "secret").status, Status::Unreadable);
}

}  // namespace
