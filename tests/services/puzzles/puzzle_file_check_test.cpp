// What the puzzle search does when no puzzle file stands at its path: a FIFO, a device, a folder,
// a file of other bytes or nothing at all end the search at once with the reason, and a FIFO is
// never opened (that would wait for a writer).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>

#include "services/puzzles/puzzle_file_check.h"
#include "services/puzzles/puzzle_search.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A search that would wait on a FIFO is let go by a writer, so the test fails instead of hanging.
CsvSearchResult search_unless_it_waits(const fs::path& csv) {
  // The search runs on its own thread so a blocking open can be timed out instead of hanging the
  // test.
  auto search = std::async(std::launch::async, [csv] { return search_puzzle_csv(csv, {}); });
  if (search.wait_for(30s) == std::future_status::timeout) {
    ADD_FAILURE() << csv << ": the search waits for the path to be written";
    // The blocked search is itself a reader on the FIFO, so this non-blocking open for writing
    // succeeds. Closing it at once gives the search end of file, which lets get() return.
    const int fd = ::open(csv.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
  }
  return search.get();
}

// make builds the path inside the scratch folder. An empty problem means a real puzzle file is
// expected.
struct PathCase {
  const char* name;
  std::function<fs::path(const fs::path& folder)> make;
  std::optional<PuzzleFileProblem> problem;
};

TEST(PuzzleFileCheck, SearchEndsAtOnceWithWhatStandsAtThePath) {
  ScratchFolder scratch("puzzle-file-kinds");
  const PathCase cases[] = {
      {"a FIFO",
       [](const fs::path& d) {
         const fs::path p = d / "fifo.csv";
         EXPECT_EQ(::mkfifo(p.c_str(), 0600), 0);
         return p;
       },
       PuzzleFileProblem::Fifo},
      {"a link to a FIFO",
       [](const fs::path& d) {
         const fs::path p = d / "fifo-link.csv";
         ::mkfifo((d / "target-fifo").c_str(), 0600);
         // Through the link, the problem named is that of the FIFO it points to.
         fs::create_symlink(d / "target-fifo", p);
         return p;
       },
       PuzzleFileProblem::Fifo},
      {"a device", [](const fs::path&) { return fs::path("/dev/null"); }, PuzzleFileProblem::Device},
      {"a folder",
       [](const fs::path& d) {
         fs::create_directory(d / "folder.csv");
         return d / "folder.csv";
       },
       PuzzleFileProblem::Folder},
      {"a socket",
       [](const fs::path& d) {
         const fs::path p = d / "socket.csv";
         const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::snprintf(address.sun_path, sizeof address.sun_path, "%s", p.c_str());
         // Binding a Unix socket creates a socket file at the path. Closing the socket leaves that
         // file in place for the search to find.
         EXPECT_EQ(::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
         ::close(s);
         return p;
       },
       PuzzleFileProblem::NotAFile},
      {"nothing", [](const fs::path& d) { return d / "missing.csv"; }, PuzzleFileProblem::Unreadable},
      {"random bytes",
       [](const fs::path& d) {
         std::string bytes;
         // A fixed formula gives the same bytes on every run.
         for (int i = 0; i < 5000; ++i) bytes.push_back(static_cast<char>((i * 7919 + 13) % 256));
         write_file(d / "random.csv", bytes);
         return d / "random.csv";
       },
       PuzzleFileProblem::NotPuzzleFile},
      {"an empty file",
       [](const fs::path& d) {
         write_file(d / "empty.csv", "");
         return d / "empty.csv";
       },
       PuzzleFileProblem::NotPuzzleFile},
      {"the puzzle file", [](const fs::path&) { return fs::path(puzzles_fixture); }, std::nullopt},
  };
  for (const PathCase& c : cases) {
    const fs::path path = c.make(scratch.path);
    const CsvSearchResult result = search_unless_it_waits(path);
    // The fixture must give puzzles and no failure.
    if (!c.problem) {
      EXPECT_FALSE(result.failure) << c.name;
      EXPECT_FALSE(result.puzzles.empty()) << c.name;
      continue;
    }
    ASSERT_TRUE(result.failure) << c.name;
    EXPECT_EQ(result.failure->problem, *c.problem) << c.name;
    // The path reported is the one that was searched. For the link case that is the link's own
    // name, not its target's.
    EXPECT_EQ(result.failure->path, path.string()) << c.name;
    EXPECT_TRUE(result.puzzles.empty()) << c.name;
  }
}

TEST(PuzzleFileCheck, ReasonsSayWhy) {
  ScratchFolder scratch("puzzle-file-reasons");
  const auto missing = search_puzzle_csv(scratch.path / "missing.csv", {}).failure;
  ASSERT_TRUE(missing);
  // This is the system's message for a missing file.
  EXPECT_EQ(missing->reason, "No such file or directory");
  write_file(scratch.path / "names.csv", "Name,Rating\nx,1500\n");
  const auto other_csv = search_puzzle_csv(scratch.path / "names.csv", {}).failure;
  ASSERT_TRUE(other_csv);
  // Name,Rating lacks every puzzle column, and the reason names PuzzleId.
  EXPECT_EQ(other_csv->reason, "column \"PuzzleId\" is missing");
}

TEST(PuzzleFileCheck, AtStartAFolderCountsAsMissing) {
  ScratchFolder scratch("puzzle-file-present");
  fs::create_directory(scratch.path / "folder.csv");
  ::mkfifo((scratch.path / "fifo.csv").c_str(), 0600);
  // At start a folder counts as no file, just as a missing path does.
  EXPECT_FALSE(puzzle_file_present(scratch.path / "folder.csv"));
  EXPECT_FALSE(puzzle_file_present(scratch.path / "missing.csv"));
  EXPECT_TRUE(puzzle_file_present(puzzles_fixture));
  // The search says what a FIFO is; the download would replace it without asking.
  EXPECT_TRUE(puzzle_file_present(scratch.path / "fifo.csv"));
}

}  // namespace
