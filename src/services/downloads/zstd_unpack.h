#pragma once
// Zstandard archives unpacked file to file: any number of frames, a few buffers of memory whatever
// the size. The output is written to a temporary file beside the target and renamed onto it only
// once the whole archive decoded and it is on disk (flushed mostly while it is written), so a cut or
// corrupt archive, or a crash, leaves the earlier target (or none).
#include <cstdint>
#include <filesystem>
#include <string>

struct UnpackResult {
  enum class Status { Unpacked, ArchiveUnreadable, CreateFailed, DecodeFailed, WriteFailed };
  Status status = Status::Unpacked;
  std::uint64_t bytes_written = 0;
  std::string error;  // the decoder's or the file system's text when not unpacked
  bool ok() const { return status == Status::Unpacked; }
};

// Where the output is written until it is complete: the target's name with ".unpacking".
std::filesystem::path unpacking_path(const std::filesystem::path& target);

// Decodes `archive` into `target`, replacing it only on success. An empty archive or one that ends
// inside a frame is a decode failure. The temporary file is removed whatever happens.
UnpackResult unpack_zstd_file(const std::filesystem::path& archive, const std::filesystem::path& target);
