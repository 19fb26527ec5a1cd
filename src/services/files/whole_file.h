#pragma once
// Reading a file whole. Anything that is not a regular file we can read to its end (a folder, a
// device, a file without read permission, a read error) counts as "no file", so no reader of a
// per-user or working-directory file can be stopped by what lies at its path.
#include <filesystem>
#include <optional>
#include <string>

struct WholeFileRead {
  enum class Status {
    Read,        // `bytes` holds the whole file
    Missing,     // nothing at the path
    Unreadable,  // something is there but it could not be read as a file
  };
  Status status = Status::Missing;
  std::string bytes;
  std::string reason;  // Unreadable: why, in the system's words ("Permission denied", "Is a directory")
};

WholeFileRead read_file_checked(const std::filesystem::path& path);

// The whole file, or none when it is missing or unreadable.
std::optional<std::string> read_whole_file(const std::filesystem::path& path);
