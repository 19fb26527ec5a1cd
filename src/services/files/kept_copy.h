#pragma once
// Keeping a file the program could not read before anything replaces it: the file stays beside
// itself under a name that says so, and an earlier kept copy is never overwritten.
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

struct KeptCopy {
  std::optional<std::filesystem::path> kept;  // where the file is now also found
  std::string error;                          // why it could not be kept, when not
};

// "<name>.unreadable"; when that is taken, "<name>.unreadable-YYYYMMDD-HHMMSS" of `now` (local time),
// then with "-2", "-3", ... after it. The copy is a second link to the same file, so it holds exactly
// what the file held, needs no read permission and costs no space; where the file system has no
// links, a file we can read is copied. Something that is neither (a folder) is not kept, nor is a
// device, a FIFO or a socket ("not a regular file"), which holds nothing to keep. A symbolic
// link's file is kept beside that file; a loop of links is not kept.
KeptCopy keep_unreadable_file(const std::filesystem::path& file, std::time_t now = std::time(nullptr));

// Whether keep_unreadable_file can keep what stands at the path: a regular file, also at a link's
// end. A folder, a device, a FIFO, a socket or a loop of links cannot be kept, so no write replaces it.
bool can_be_kept(const std::filesystem::path& file);
