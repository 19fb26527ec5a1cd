// Flushing a file to disk while it is being written: the bytes stay exactly as written, and a flush
// the system refuses is reported.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "services/downloads/background_flusher.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

TEST(BackgroundFlusher, FlushesWhileWritingWithoutChangingTheBytes) {
  const ScratchFolder folder("flusher");
  const fs::path path = folder.path / "out.csv";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  std::string expected;
  {
    // A step smaller than a write, so background flushes run while the writes go on.
    BackgroundFlusher flusher(fd, 3000);
    std::uint64_t total = 0;
    for (int i = 0; i < 300; ++i) {
      const std::string piece = std::string(4096, static_cast<char>('a' + i % 26)) + std::to_string(i) + "\n";
      ASSERT_EQ(::write(fd, piece.data(), piece.size()), static_cast<ssize_t>(piece.size()));
      expected += piece;
      total += piece.size();
      flusher.wrote(total);
    }
    EXPECT_EQ(flusher.finish(), "");
  }
  ASSERT_EQ(::close(fd), 0);
  EXPECT_TRUE(read_text(path) == expected);
}

TEST(BackgroundFlusher, AFlushTheSystemRefusesIsReported) {
  // A pipe cannot be flushed to disk: both the background flushes and the last one fail.
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  for (const bool with_background_flush : {false, true}) {
    SCOPED_TRACE(with_background_flush);
    BackgroundFlusher flusher(pipe_fds[1], 10);
    if (with_background_flush) flusher.wrote(100);
    EXPECT_NE(flusher.finish(), "");
  }
  // Ended without finish(), as on an early failure: the thread still stops.
  {
    BackgroundFlusher abandoned(pipe_fds[1], 10);
    abandoned.wrote(100);
  }
  ::close(pipe_fds[0]);
  ::close(pipe_fds[1]);
}
