// Writes never go through what is no regular file: a FIFO, a device node or a socket at the path, or
// at a link's end, is not replaced, not kept and not appended to, and says so. An append that fails
// part-way (a full disk) leaves the file as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "services/files/appended_file.h"
#include "services/files/atomic_file.h"
#include "services/files/kept_copy.h"
#include "services/files/kept_replace.h"
#include "support/special_nodes.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

TEST(SpecialTargets, NoWriteNoCopyAndNoAppendThroughAFifoADeviceOrASocket) {
  const ScratchFolder scratch("special-targets");
  const fs::path nodes = scratch.path / "nodes";
  const fs::path data = scratch.path / "data";
  fs::create_directories(nodes);
  fs::create_directories(data);
  int n = 0;
  for (const SpecialNodeKind& c : special_node_kinds()) {
    const fs::path node = nodes / ("node" + std::to_string(++n));
    if (!made_here(c, node)) continue;
    const fs::path link = data / ("settings" + std::to_string(n) + ".json");
    fs::create_symlink(node, link);
    const fs::path relative = data / ("relative" + std::to_string(n) + ".json");
    fs::create_symlink(fs::path("../nodes") / node.filename(), relative);
    for (const fs::path& path : {node, link, relative}) {
      SCOPED_TRACE(std::string(c.name) + " at " + path.string());
      const SpecialNodeState before = special_node_state(node);
      const std::size_t in_nodes = entries_under(nodes), in_data = entries_under(data);

      const AtomicWriteResult replaced = write_file_replacing(path, "{\"token\": \"secret\"}");
      EXPECT_EQ(replaced.status, AtomicWriteResult::Status::WriteFailed);
      EXPECT_EQ(replaced.error, "not a regular file");
      const KeptCopy kept = keep_unreadable_file(path);
      EXPECT_FALSE(kept.kept) << "kept as " << kept.kept->string();
      EXPECT_EQ(kept.error, "not a regular file");
      const KeptFileWrite settings = replace_keeping_unreadable(path, "{}", nullptr);
      EXPECT_EQ(settings.status, KeptFileWrite::Status::NotKept);
      EXPECT_EQ(settings.error, "not a regular file");
      // A FIFO nobody reads would hold an open for writing for ever.
      const AtomicWriteResult appended = append_to_file(path, "\n[Event \"Vs Engine\"]\n");
      EXPECT_EQ(appended.status, AtomicWriteResult::Status::CreateFailed);
      EXPECT_EQ(appended.error, "not a regular file");

      EXPECT_EQ(special_node_state(node), before) << "the node is what it was";
      EXPECT_EQ(entries_under(nodes), in_nodes) << "nothing was made beside it";
      EXPECT_EQ(entries_under(data), in_data);
      EXPECT_TRUE(path == node || fs::is_symlink(path));
    }
  }
}

// A copy kept through a relative link is named in the link end's own folder, without "..".
TEST(SpecialTargets, ACopyKeptThroughARelativeLinkIsNamedInItsOwnFolder) {
  const ScratchFolder scratch("relative-kept");
  fs::create_directories(scratch.path / "dotfiles");
  fs::create_directories(scratch.path / "data");
  write_file(scratch.path / "dotfiles" / "settings.json", "{ broken");
  fs::create_symlink("../dotfiles/settings.json", scratch.path / "data" / "settings.json");
  fs::create_symlink("settings.json", scratch.path / "data" / "second.json");
  const fs::path folder = fs::canonical(scratch.path / "dotfiles");
  const KeptCopy first = keep_unreadable_file(scratch.path / "data" / "settings.json", 0);
  ASSERT_TRUE(first.kept) << first.error;
  EXPECT_EQ(*first.kept, folder / "settings.json.unreadable");
  const KeptCopy second = keep_unreadable_file(scratch.path / "data" / "second.json", 0);
  ASSERT_TRUE(second.kept) << second.error;
  EXPECT_EQ(second.kept->parent_path(), folder);
  EXPECT_EQ(second.kept->string().find(".."), std::string::npos) << second.kept->string();
  EXPECT_EQ(read_text(*second.kept), "{ broken");
}

// An append that fails part-way takes back what it wrote: the file ends with its last whole game,
// and the next append that fits lands right after it. A file made for an append that failed goes.
void expect_appends_whole_on_a_full_disk(const fs::path& folder, const std::function<void(bool)>& full) {
  const fs::path games = folder / "games.pgn";
  const std::string old = "[Event \"Old\"]\n\n1. e4 *\n\n";
  write_file(games, old);
  const std::string game = "\n[Event \"Vs Engine\"]\n[Site \"Pellumar\"]\n\n" + std::string(64 * 1024, 'x') + " *\n\n";
  fs::create_symlink("made.pgn", folder / "linked.pgn");  // a link to a file not made yet
  full(true);
  const AtomicWriteResult failed = append_to_file(games, game);
  const AtomicWriteResult fresh = append_to_file(folder / "fresh.pgn", game);
  const AtomicWriteResult linked = append_to_file(folder / "linked.pgn", game);
  full(false);
  EXPECT_EQ(linked.status, AtomicWriteResult::Status::WriteFailed);
  EXPECT_TRUE(fs::is_symlink(folder / "linked.pgn")) << "the link stays";
  EXPECT_FALSE(fs::exists(folder / "made.pgn")) << "the file made for it goes";
  EXPECT_EQ(failed.status, AtomicWriteResult::Status::WriteFailed);
  EXPECT_FALSE(failed.error.empty());
  EXPECT_EQ(read_text(games), old) << "no fragment is left at the end";
  EXPECT_EQ(fresh.status, AtomicWriteResult::Status::WriteFailed);
  EXPECT_FALSE(fs::exists(folder / "fresh.pgn"));
  const std::string small = "\n[Event \"Next\"]\n\n1. d4 *\n\n";
  ASSERT_TRUE(append_to_file(games, small).ok());
  EXPECT_EQ(read_text(games), old + small);
  ASSERT_TRUE(append_to_file(folder / "linked.pgn", small).ok());
  EXPECT_EQ(read_text(folder / "made.pgn"), small);
}

TEST(SpecialTargets, AnAppendThatFailsOnAFullDiskLeavesTheFileAsItWas) {
  const ScratchFolder scratch("append-full");
  // The limit on a file's size stands in for the disk: a write past it fails part-way with EFBIG.
  struct sigaction ignore {}, before {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &before);
  rlimit saved {};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  expect_appends_whole_on_a_full_disk(scratch.path, [&](bool full) {
    rlimit limit = saved;
    if (full) limit.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  });
  ::sigaction(SIGXFSZ, &before, nullptr);
}

TEST(SpecialTargets, AnAppendThatFailsOnAFullTmpfsLeavesTheFileAsItWas) {
  const ScratchFolder scratch("append-tmpfs");
  const fs::path mount_point = scratch.path / "small";
  fs::create_directories(mount_point);
  if (::mount("tmpfs", mount_point.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "no tmpfs can be mounted here: " << std::strerror(errno);
  // Filled up to its last pages before the append, emptied again after it.
  const fs::path filler = mount_point / "filler";
  expect_appends_whole_on_a_full_disk(mount_point, [&](bool full) {
    if (!full) {
      fs::remove(filler);
      return;
    }
    write_file(filler, std::string(64 * 1024 - 8192, 'f'));
  });
  ::umount(mount_point.c_str());
}

}  // namespace
