// Appends of several processes to one file: none cuts or removes what another wrote, and none waits
// long for a program that holds the file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "services/files/appended_file.h"
#include "support/child_process.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

std::string said_of(const AtomicWriteResult& r) { return r.ok() ? "written" : r.error; }

const std::string big_game = "\n[Event \"Vs Engine\"]\n[Site \"Pellumar\"]\n\n" + std::string(64 * 1024, 'x') + " *\n\n";
const std::string small_game = "\n[Event \"Next\"]\n\n1. d4 *\n\n";

// Process A appends a game to a file not made yet and fails part-way (its file-size limit); process
// B appends one game at about the same moment. Whatever the order, B's game is in the file, whole,
// and nothing of A's: A takes back only its own bytes, and removes the file it made only while it
// holds the lock and nobody else wrote to it, while B opens the file again when the one it waited
// for was removed.
TEST(AppendedFile, AFailedAppendToANewFileNeverTakesAnotherAppendersGame) {
  const ScratchFolder scratch("append-race");
  std::mt19937 rng(56);
  std::uniform_int_distribution<int> delay_us(0, 400);
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    const fs::path path = scratch.path / ("games" + std::to_string(round) + ".pgn");
    const int a_delay = delay_us(rng), b_delay = delay_us(rng);
    Child a([&] {
      std::this_thread::sleep_for(std::chrono::microseconds(a_delay));
      return said_of(append_to_file(path, big_game));
    }, 4096);
    Child b([&] {
      std::this_thread::sleep_for(std::chrono::microseconds(b_delay));
      return said_of(append_to_file(path, small_game));
    });
    a.go();
    b.go();
    const ChildEnd a_end = a.wait(), b_end = b.wait();
    ASSERT_TRUE(a_end.exited && b_end.exited) << "signals " << a_end.signal << ", " << b_end.signal;
    EXPECT_EQ(a_end.said, "File too large");
    EXPECT_EQ(b_end.said, "written");
    EXPECT_EQ(read_text_if_file(path), small_game) << "B was told its game was saved";
  }
}

// Another program holds the file's lock (flock, as the flock tool takes it): the append gives up
// after a short wait and says the file is in use, and writes nothing; once the lock goes it appends.
// A lock held briefly is waited for.
TEST(AppendedFile, AFileAnotherProgramHoldsIsNotWaitedForLong) {
  const ScratchFolder scratch("append-held");
  const fs::path path = scratch.path / "games.pgn";
  const std::string old = "[Event \"Old\"]\n\n1. e4 *\n\n";
  write_file(path, old);
  struct Hold {
    const char* name;
    std::chrono::milliseconds held_for;     // after which the other program lets go; 0: when told
    std::chrono::milliseconds wait;         // what the append waits
    bool appended;
  };
  const Hold holds[] = {
      {"held all along", std::chrono::milliseconds(0), append_lock_wait, false},
      {"held briefly", std::chrono::milliseconds(50), std::chrono::milliseconds(20000), true},
  };
  for (const Hold& h : holds) {
    SCOPED_TRACE(h.name);
    LockHolder other(path, h.held_for);
    const AtomicWriteResult appended = append_to_file(path, small_game, h.wait);
    EXPECT_EQ(other.release(), "held");
    if (h.appended) {
      EXPECT_TRUE(appended.ok()) << appended.error;
      EXPECT_EQ(read_text(path), old + small_game);
      write_file(path, old);
      continue;
    }
    EXPECT_EQ(appended.status, AtomicWriteResult::Status::CreateFailed);
    EXPECT_EQ(appended.error, file_in_use);
    EXPECT_EQ(read_text(path), old);
    ASSERT_TRUE(append_to_file(path, small_game).ok()) << "the lock is gone";
    EXPECT_EQ(read_text(path), old + small_game);
    write_file(path, old);
  }
}

}  // namespace
