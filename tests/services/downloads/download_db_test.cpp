// The puzzle collection download against a local server: progress per chunk, the archive unpacked
// into the CSV only when every byte arrived and decoded, and every failure reported with a reason.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "services/downloads/download_db.h"
#include "services/local_http_server.h"
#include "services/downloads/zstd_frames.h"
#include "services/downloads/zstd_unpack.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

// What the stream sent, readable from the server's threads while it runs.
class Recorder {
 public:
  // Sorts each event under the lock: chunk progress texts go to one list and every other event
  // (unpacked or failed) to the finals. Waiters are woken after each event, because the server's
  // threads block in wait_for_progress while the download thread records.
  void operator()(PuzzleDbEvent e) {
    std::lock_guard lock(m_);
    if (auto* p = std::get_if<PuzzleDbChunkProgress>(&e)) progress_.push_back(p->text);
    else finals_.push_back(std::move(e));
    cv_.notify_all();
  }
  // Returns once `count` progress texts have arrived or ten seconds have passed. It returns either
  // way, so a missing progress shows up later as a wrong count rather than a hang. With a count of
  // 0 it returns at once.
  void wait_for_progress(std::size_t count) {
    std::unique_lock lock(m_);
    cv_.wait_for(lock, std::chrono::seconds(10), [&] { return progress_.size() >= count; });
  }
  // Returns a copy, so the caller reads it outside the lock while the recorder may still be
  // written.
  std::vector<std::string> progress() {
    std::lock_guard lock(m_);
    return progress_;
  }
  std::vector<PuzzleDbEvent> finals() {
    std::lock_guard lock(m_);
    return finals_;
  }
  // A run must end in exactly one final event. Zero or several finals give a text, a failed event
  // gives its reason, and a single unpacked event gives nullopt. Tests that expect success compare
  // with nullopt, and tests that expect failure always get some text to search.
  std::optional<std::string> failure() {
    auto f = finals();
    if (f.size() != 1) return "not exactly one final item";
    if (auto* failed = std::get_if<PuzzleDbFailed>(&f[0])) return failed->reason;
    return std::nullopt;
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  std::vector<std::string> progress_;
  std::vector<PuzzleDbEvent> finals_;
};

// The request URL is the server base plus the route, and the archive and the CSV both sit in the
// scratch folder.
PuzzleDbDownloadPlan plan_in(const ScratchFolder& folder, const std::string& base) {
  return {base + std::string(puzzle_db_route), folder.path / "lichess_db_puzzle.csv.zst",
          folder.path / "lichess_db_puzzle.csv"};
}

// A header and one row, written before a run so a test can see whether the run replaced or kept
// it.
const std::string earlier_csv = "PuzzleId,FEN\nold,8/8/8/8/8/8/8/K6k w - - 0 1\n";

}  // namespace

TEST(PuzzleDbDownload, FourChunksGiveFourProgressTextsThenTheUnpackedFile) {
  const std::string csv = csv_rows(0, 2);
  // Two frames split the CSV at byte 30, so unpacking has to join frames to get the CSV back.
  std::string archive = zstd_frames({csv.substr(0, 30), csv.substr(30)});
  // A skippable frame needs at least its 8-byte header, so the archive must stay under 192 bytes
  // for the padding to bring it to exactly 200. Four 50-byte parts then give whole quarter steps.
  ASSERT_LT(archive.size(), 192u);
  archive += zstd_skippable_frame(200 - archive.size());
  ASSERT_EQ(archive.size(), 200u);

  ScratchFolder folder("download-db");
  Recorder events;
  LocalHttpServer server;
  server.route("GET", std::string(puzzle_db_route), [&](const TestRequest& req, TestResponse& res) {
    EXPECT_FALSE(req.has_header("User-Agent"));
    for (int i = 0; i < 4; ++i) res.parts.push_back(archive.substr(static_cast<std::size_t>(i) * 50, 50));
    // Before part i the server waits for i progress texts, so each text follows one chunk. Part 0
    // waits for 0 texts and goes at once.
    res.before_part = [&](std::size_t i) { events.wait_for_progress(i); };
  });
  server.start();
  const auto plan = plan_in(folder, server.base());
  write_file(plan.csv_path, earlier_csv);
  // This stale archive is larger than the real one. The exact CSV afterwards shows the run did not
  // build on it.
  write_file(plan.archive_path, std::string(5000, 'z'));  // a partial archive of an interrupted earlier run

  // Runs on this thread until the end. std::ref keeps the one recorder instead of a copy.
  download_puzzle_db(plan, std::stop_token{}, std::ref(events));

  // Each chunk is 50 of 200 bytes: 50/200 is 25.00%, up to 200/200, which is 100.00%. Each text
  // has a leading space.
  EXPECT_EQ(events.progress(), (std::vector<std::string>{" 25.00%", " 50.00%", " 75.00%", " 100.00%"}));
  EXPECT_EQ(events.failure(), std::nullopt);
  ASSERT_EQ(events.finals().size(), 1u);
  EXPECT_EQ(std::get<PuzzleDbUnpacked>(events.finals()[0]).csv_bytes, csv.size());
  EXPECT_EQ(read_text(plan.csv_path), csv);  // the earlier CSV is replaced
  EXPECT_FALSE(fs::exists(plan.archive_path));
  EXPECT_FALSE(fs::exists(unpacking_path(plan.csv_path)));
}

TEST(PuzzleDbDownload, EveryFailureKeepsTheEarlierCsvAndSaysWhy) {
  const std::string archive = zstd_frames({csv_rows(0, 50), csv_rows(50, 50), csv_rows(100, 50)});
  struct Case {
    const char* name;
    std::function<void(TestResponse&)> answer;
    const char* reason;     // part of the reason
    bool any_progress;
  };
  const Case cases[] = {
      {"no length",
       [&](TestResponse& r) {
         r.body = archive;
         r.omit_length = true;
       },
       "did not announce the size", false},
      {"a 404 with an HTML page",
       [&](TestResponse& r) {
         r.status = 404;
         r.reason = "Not Found";
         r.body = "<html><body>Not Found</body></html>";
       },
       "answered 404 Not Found", false},
      {"a connection cut mid-body",
       [&](TestResponse& r) {
         // The full length is announced but only half is sent, so the client sees the connection
         // end early after some progress.
         r.body = archive.substr(0, archive.size() / 2);
         r.announced_length = archive.size();
       },
       "stopped after", true},
      {"an archive cut inside a frame", [&](TestResponse& r) { r.body = archive.substr(0, archive.size() - 20); },
       "ends inside a Zstandard frame", true},
      {"a body that is not an archive", [&](TestResponse& r) { r.body = "PuzzleId,FEN\nthis is plain text\n"; },
       "could not be unpacked", true},
      {"an empty body", [&](TestResponse& r) { r.body.clear(); }, "empty", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder("download-db");
    LocalHttpServer server;
    server.route("GET", std::string(puzzle_db_route), [&](const TestRequest&, TestResponse& res) { c.answer(res); });
    server.start();
    const auto plan = plan_in(folder, server.base());
    write_file(plan.csv_path, earlier_csv);
    Recorder events;
    // Failures print to standard error; the output is captured only to keep the test log quiet,
    // and it is discarded.
    testing::internal::CaptureStderr();
    download_puzzle_db(plan, std::stop_token{}, std::ref(events));
    testing::internal::GetCapturedStderr();

    const auto reason = events.failure();
    ASSERT_TRUE(reason.has_value());
    EXPECT_NE(reason->find(c.reason), std::string::npos) << *reason;
    EXPECT_EQ(!events.progress().empty(), c.any_progress);
    EXPECT_EQ(read_text(plan.csv_path), earlier_csv);
    EXPECT_FALSE(fs::exists(unpacking_path(plan.csv_path)));
    // The partial archive is removed on every failure, and the earlier CSV is kept.
    EXPECT_FALSE(fs::exists(plan.archive_path)) << "a failed download leaves no archive";
  }
}

TEST(PuzzleDbDownload, FileAndNetworkFailuresAreReported) {
  ScratchFolder folder("download-db");
  const std::string archive = zstd_frames({csv_rows(0, 10)});
  LocalHttpServer server;
  server.route("GET", std::string(puzzle_db_route), [&](const TestRequest&, TestResponse& res) { res.body = archive; });
  server.start();

  struct Case {
    const char* name;
    PuzzleDbDownloadPlan plan;
    const char* reason;
    const char* printed;  // on standard error
  };
  const fs::path absent = folder.path / "absent";
  // The port of a server that has already gone, so nothing answers there.
  int closed_port = 0;
  {
    LocalHttpServer gone;
    gone.start();
    closed_port = gone.port();
  }
  // Each case breaks one step: the connection, the archive's folder, or the CSV's folder (the
  // absent folder is never made).
  const Case cases[] = {
      {"no server", plan_in(folder, "http://127.0.0.1:" + std::to_string(closed_port)), "could not be reached", ""},
      {"the archive cannot be created",
       {server.base() + std::string(puzzle_db_route), absent / "a.zst", folder.path / "p.csv"},
       "Unable to create lichess db archive.", "Unable to create lichess db archive.\n"},
      {"the CSV cannot be created",
       {server.base() + std::string(puzzle_db_route), folder.path / "a.zst", absent / "p.csv"},
       "Error creating file", "Error creating file "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder events;
    testing::internal::CaptureStderr();
    download_puzzle_db(c.plan, std::stop_token{}, std::ref(events));
    const std::string printed = testing::internal::GetCapturedStderr();
    const auto reason = events.failure();
    ASSERT_TRUE(reason.has_value());
    EXPECT_NE(reason->find(c.reason), std::string::npos) << *reason;
    // rfind at position 0 is a starts-with test. An empty expected text accepts any output.
    EXPECT_EQ(printed.rfind(c.printed, 0), 0u) << printed;
    // No failure leaves a CSV behind when none existed before.
    EXPECT_FALSE(fs::exists(c.plan.csv_path));
  }
}

TEST(PuzzleDbDownload, AStoppedDownloadSendsNothingMoreAndLeavesTheCsv) {
  const std::string archive = zstd_frames({csv_rows(0, 400)});
  ScratchFolder folder("download-db");
  Recorder events;
  std::stop_source stop;
  LocalHttpServer server;
  server.route("GET", std::string(puzzle_db_route), [&](const TestRequest&, TestResponse& res) {
    // Two parts. Before the second one, the handler waits for the first progress and then requests
    // the stop. The run should therefore give exactly one progress text and no final event.
    res.parts = {archive.substr(0, 100), archive.substr(100)};
    res.before_part = [&](std::size_t i) {
      if (i == 1) {
        events.wait_for_progress(1);
        stop.request_stop();
      }
    };
  });
  server.start();
  const auto plan = plan_in(folder, server.base());
  write_file(plan.csv_path, earlier_csv);
  download_puzzle_db(plan, stop.get_token(), std::ref(events));
  EXPECT_EQ(events.progress().size(), 1u);
  EXPECT_TRUE(events.finals().empty());
  EXPECT_EQ(read_text(plan.csv_path), earlier_csv);
  EXPECT_FALSE(fs::exists(plan.archive_path)) << "an abandoned download leaves no archive";
}

TEST(PuzzleDbDownload, ProgressTextIsTheSinglePrecisionPercentWithTwoDecimals) {
  struct Case { std::uint64_t received, total; const char* text; };
  // 262,000,000 of 262,144,000 is 99.945...%, which prints as 99.95. 1 of 3 prints 33.33 and 2 of
  // 3 prints 66.67.
  const Case cases[] = {
      {0, 200, " 0.00%"}, {50, 200, " 25.00%"}, {200, 200, " 100.00%"}, {1, 3, " 33.33%"},
      {2, 3, " 66.67%"},  {262'000'000, 262'144'000, " 99.95%"},
  };
  for (const auto& c : cases) EXPECT_EQ(puzzle_db_progress_text(c.received, c.total), c.text) << c.received;
}

namespace {

// Sets the file's change time `seconds` back, as a file left by a run that died that long ago.
void age(const fs::path& path, int seconds) {
  // Moves the last write time back; leftover removal judges a file's age by this.
  const auto old = fs::last_write_time(path) - std::chrono::seconds(seconds);
  fs::last_write_time(path, old);
}

// An open descriptor holding the writer's lock, as a running download holds it.
struct HeldLock {
  int fd;
  // An exclusive flock taken on open and released when the descriptor closes in the destructor.
  explicit HeldLock(const fs::path& path) : fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) { ::flock(fd, LOCK_EX); }
  ~HeldLock() { ::close(fd); }
};

}  // namespace

TEST(PuzzleDbLeftovers, ADeadDownloadsArchiveAndHalfUnpackedFileGoAtTheNextStart) {
  struct Case {
    const char* name;
    int age_seconds;
    bool locked;
    bool removed;
  };
  // A leftover goes only when it is old and unlocked. An hour counts as old, an age of 0 does not,
  // and a lock keeps even an old file.
  const Case cases[] = {
      {"left by a run that died", 3600, false, true},
      {"being written by a running download", 3600, true, false},
      {"just made, its writer about to lock it", 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder("download-leftovers");
    const PuzzleDbDownloadPlan plan = plan_in(folder, "http://127.0.0.1:1");
    write_file(plan.csv_path, earlier_csv);
    write_file(plan.archive_path, std::string(4096, 'z'));
    write_file(unpacking_path(plan.csv_path), "PuzzleId,FEN\nhalf");
    // The finished CSV is aged too, so age alone must not make it removable.
    for (const fs::path& p : {plan.csv_path, plan.archive_path, unpacking_path(plan.csv_path)}) age(p, c.age_seconds);
    std::optional<HeldLock> archive_lock, unpack_lock;
    if (c.locked) {
      archive_lock.emplace(plan.archive_path);
      unpack_lock.emplace(unpacking_path(plan.csv_path));
    }
    // Nothing here downloads; the plan's URL points at a port that is never contacted.
    remove_puzzle_download_leftovers(plan);
    EXPECT_EQ(!fs::exists(plan.archive_path), c.removed);
    EXPECT_EQ(!fs::exists(unpacking_path(plan.csv_path)), c.removed);
    EXPECT_EQ(read_text(plan.csv_path), earlier_csv) << "the finished puzzle file is never touched";
  }
}

TEST(PuzzleDbLeftovers, TheNextTryRemovesADeadUnpacksFileBeforeItDownloads) {
  ScratchFolder folder("download-leftovers");
  const std::string archive = zstd_frames({csv_rows(0, 10)});
  LocalHttpServer server;
  std::optional<bool> leftover_during_transfer;
  // Declared before the route so the handler captures it by reference. It is filled after start
  // because the base URL exists only once the server runs.
  PuzzleDbDownloadPlan plan;
  server.route("GET", std::string(puzzle_db_route), [&](const TestRequest&, TestResponse& res) {
    // Records, during the request itself, whether the leftover unpack file still exists. This
    // shows it was removed before the transfer began.
    leftover_during_transfer = fs::exists(unpacking_path(plan.csv_path));
    res.body = archive;
  });
  server.start();
  plan = plan_in(folder, server.base());
  // A stale unpack file, aged an hour so it counts as left by a dead run.
  write_file(unpacking_path(plan.csv_path), std::string(100000, 'x'));
  age(unpacking_path(plan.csv_path), 3600);
  Recorder events;
  download_puzzle_db(plan, std::stop_token{}, std::ref(events));
  EXPECT_FALSE(events.failure());
  ASSERT_TRUE(leftover_during_transfer);
  EXPECT_FALSE(*leftover_during_transfer) << "its room is free before the new archive needs it";
  EXPECT_FALSE(fs::exists(unpacking_path(plan.csv_path)));
  EXPECT_EQ(read_text(plan.csv_path), csv_rows(0, 10));
}

TEST(PuzzleDbLeftovers, ADownloadRunningElsewhereIsLeftAlone) {
  ScratchFolder folder("download-leftovers");
  LocalHttpServer server;
  server.route("GET", std::string(puzzle_db_route),
               [&](const TestRequest&, TestResponse& res) { res.body = zstd_frames({csv_rows(0, 10)}); });
  server.start();
  const PuzzleDbDownloadPlan plan = plan_in(folder, server.base());
  write_file(plan.archive_path, "the other download's first bytes");
  // The lock stands for a download running in another process; the run must refuse rather than
  // write.
  const HeldLock other(plan.archive_path);
  Recorder events;
  download_puzzle_db(plan, std::stop_token{}, std::ref(events));
  ASSERT_TRUE(events.failure());
  EXPECT_NE(events.failure()->find("Another download"), std::string::npos) << *events.failure();
  // The other download's bytes are neither truncated nor removed.
  EXPECT_EQ(read_text(plan.archive_path), "the other download's first bytes");
}
