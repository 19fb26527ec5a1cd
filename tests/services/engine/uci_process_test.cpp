/*
 * Starts real programs through start_uci_process and reads their output with read_line, which
 * reports a line, a timeout or the end of output. The tests cover line terminators, overlong
 * output, writes to a process that no longer reads, kills, and how start failures and crashes are
 * described.
 */
#include "services/engine/uci_process.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Reads until the first result that is not a line and keeps that result too, so the last entry
// shows how reading ended. The cap of 100 stops a runaway loop.
std::vector<ReadResult> read_all(UciProcess& p) {
  std::vector<ReadResult> out;
  for (int i = 0; i < 100; ++i) {
    ReadResult r = p.read_line(10s);
    out.push_back(r);
    if (r.status != ReadStatus::Line) break;
  }
  return out;
}

TEST(UciProcess, LinesLoseTheirTerminatorsAndTheLastUnterminatedLineIsKept) {
  // CR LF and LF both end a line, and an empty line is kept. The last text without a terminator
  // still comes out before Ended.
  auto started = start_uci_process({"/bin/sh", "-c", "printf 'one\\r\\ntwo\\n\\nthree'"});
  ASSERT_TRUE(started.process) << started.error;
  const auto got = read_all(*started.process);
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0].line, "one");
  EXPECT_EQ(got[1].line, "two");
  EXPECT_EQ(got[2].line, "");
  EXPECT_EQ(got[3].line, "three");
  EXPECT_EQ(got[4].status, ReadStatus::Ended);
  EXPECT_EQ(started.process->exit_description(), "exit code 0");
}

TEST(UciProcess, EchoesWhatIsWrittenAndReportsSilenceAsTimeout) {
  auto started = start_uci_process({"/bin/cat"});
  ASSERT_TRUE(started.process) << started.error;
  UciProcess& cat = *started.process;
  // cat prints nothing until something is written to it, so a short wait times out.
  EXPECT_EQ(cat.read_line(20ms).status, ReadStatus::Timeout);
  ASSERT_TRUE(cat.write("uci\nisready\n"));
  EXPECT_EQ(cat.read_line(10s).line, "uci");
  EXPECT_EQ(cat.read_line(10s).line, "isready");
  EXPECT_TRUE(cat.running());
  // After a kill the process is gone, and writing to it fails.
  EXPECT_TRUE(cat.kill(5s));
  EXPECT_FALSE(cat.running());
  EXPECT_FALSE(cat.write("quit\n"));
}

TEST(UciProcess, OverlongOutputIsCutIntoBoundedLines) {
  // 150000 bytes on one line must come out as several pieces of at most max_line each, with
  // nothing lost. The last result is Ended, so end is second from last.
  auto started = start_uci_process({"/bin/sh", "-c", "head -c 150000 /dev/zero | tr '\\0' x; echo; echo end"});
  ASSERT_TRUE(started.process) << started.error;
  const auto got = read_all(*started.process);
  std::size_t total = 0;
  for (const auto& r : got) {
    EXPECT_LE(r.line.size(), UciProcess::max_line);
    if (r.line != "end") total += r.line.size();
  }
  EXPECT_EQ(total, 150000u);
  ASSERT_GE(got.size(), 2u);
  EXPECT_EQ(got[got.size() - 2].line, "end");
}

TEST(UciProcess, WritingToAnEngineThatStoppedReadingFailsWithoutKillingUs) {
  auto started = start_uci_process({fake_engine("deaf.sh")});
  ASSERT_TRUE(started.process) << started.error;
  UciProcess& deaf = *started.process;
  EXPECT_EQ(deaf.read_line(10s).line, "id name Deaf");  // its input is closed by now
  // Writes 64 KiB chunks until one fails, at most 50 times. The test asserts only that some write
  // fails and that the test process is still running to check it.
  const std::string chunk(64 * 1024, 'x');
  bool failed = false;
  for (int i = 0; i < 50 && !failed; ++i) failed = !deaf.write(chunk);
  EXPECT_TRUE(failed);
  EXPECT_TRUE(deaf.kill(5s));
}

TEST(UciProcess, StartFailuresAndCrashesAreDescribed) {
  const auto missing = start_uci_process({"/nonexistent/engine"});
  EXPECT_FALSE(missing.process);
  EXPECT_FALSE(missing.error.empty());
  // An empty argument list starts nothing.
  EXPECT_FALSE(start_uci_process({}).process);

  // The shell writes to standard error and then kills itself with SIGSEGV. That text is kept in
  // stderr_tail, and the exit is described as crashed.
  auto started = start_uci_process({"/bin/sh", "-c", "echo 'bad things' >&2; kill -SEGV $$"});
  ASSERT_TRUE(started.process) << started.error;
  EXPECT_EQ(started.process->read_line(10s).status, ReadStatus::Ended);
  EXPECT_EQ(started.process->exit_description(), "crashed");
  EXPECT_EQ(started.process->stderr_tail(), "bad things\n");
}

}  // namespace
