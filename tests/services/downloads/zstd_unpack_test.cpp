// Unpacking Zstandard archives into a file that is replaced only by a complete decode.
#include <gtest/gtest.h>

#include <filesystem>

#include "services/downloads/zstd_frames.h"
#include "services/downloads/zstd_unpack.h"
#include "support/test_files.h"

namespace fs = std::filesystem;
using Status = UnpackResult::Status;

TEST(ZstdUnpack, DecodesEveryFrameOrKeepsTheEarlierFile) {
  const std::string a = csv_rows(0, 40), b = csv_rows(40, 40), c = csv_rows(80, 40);
  const std::string three = zstd_frames({a, b, c});
  // Larger than the read and write buffers, so pieces end in the middle of frames and blocks.
  std::vector<std::string> big_pieces;
  std::string big;
  for (int i = 0; i < 6; ++i) {
    big_pieces.push_back(csv_rows(i * 20000, 20000));
    big += big_pieces.back();
  }
  const std::string big_archive = zstd_frames(big_pieces, 1);
  struct Case {
    const char* name;
    std::string archive;
    Status status;
    std::string csv;  // expected content after the call (the earlier content on failure)
  };
  const std::string earlier = "earlier,csv\n";
  const Case cases[] = {
      {"three frames back to back", three, Status::Unpacked, a + b + c},
      {"a skippable frame between frames", zstd_frames({a}) + zstd_skippable_frame(64) + zstd_frames({b}),
       Status::Unpacked, a + b},
      {"frames larger than the buffers", big_archive, Status::Unpacked, big},
      {"cut inside the last frame", three.substr(0, three.size() - 7), Status::DecodeFailed, earlier},
      {"cut inside the first of several megabytes", big_archive.substr(0, big_archive.size() / 3), Status::DecodeFailed,
       earlier},
      {"not an archive at all", "<html>Not Found</html>", Status::DecodeFailed, earlier},
      {"empty", "", Status::DecodeFailed, earlier},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder("unpack");
    const fs::path archive = folder.path / "a.zst", csv = folder.path / "p.csv";
    write_file(archive, c.archive);
    write_file(csv, earlier);
    const UnpackResult r = unpack_zstd_file(archive, csv);
    EXPECT_EQ(r.status, c.status) << r.error;
    EXPECT_EQ(r.ok(), r.error.empty());
    EXPECT_TRUE(read_text(csv) == c.csv);
    if (r.ok()) {
      EXPECT_EQ(r.bytes_written, c.csv.size());
    }
    EXPECT_FALSE(fs::exists(unpacking_path(csv)));
    EXPECT_TRUE(fs::exists(archive));  // the caller decides what becomes of the archive
  }
}

TEST(ZstdUnpack, FileProblemsAreReportedAndLeaveNothingBehind) {
  ScratchFolder folder("unpack");
  const fs::path archive = folder.path / "a.zst";
  write_file(archive, zstd_frames({"x,y\n"}));

  const UnpackResult missing = unpack_zstd_file(folder.path / "missing.zst", folder.path / "p.csv");
  EXPECT_EQ(missing.status, Status::ArchiveUnreadable);
  EXPECT_FALSE(missing.error.empty());
  EXPECT_FALSE(fs::exists(folder.path / "p.csv"));

  const UnpackResult no_folder = unpack_zstd_file(archive, folder.path / "absent" / "p.csv");
  EXPECT_EQ(no_folder.status, Status::CreateFailed);
  EXPECT_FALSE(no_folder.error.empty());

  // A temporary file left by an interrupted run does not stand in the way.
  const fs::path csv = folder.path / "p.csv";
  write_file(unpacking_path(csv), "stale partial output");
  const UnpackResult r = unpack_zstd_file(archive, csv);
  EXPECT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(read_text(csv), "x,y\n");
  EXPECT_FALSE(fs::exists(unpacking_path(csv)));
}
