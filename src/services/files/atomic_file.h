#pragma once
// Whole-file rewrites that a concurrent reader never sees half done: the bytes go to a temporary
// file in the same folder, are flushed to disk, and the temporary is renamed over the target.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

struct AtomicWriteResult {
  enum class Status { Written, CreateFailed, WriteFailed };
  Status status = Status::Written;
  std::string error;  // system error text when not written
  bool ok() const { return status == Status::Written; }
};

// Temporaries are named ".<target name>.tmp-" and six letters or digits. Each write first removes the
// stale temporaries of the same target in its folder: no writer holds their lock and they are at
// least stale_temp_age_seconds old. Those of other names are left alone: the folder may be one the
// user chose, where other programs keep temporaries of their own.
inline constexpr long stale_temp_age_seconds = 60;

// A target that is a symbolic link (a settings file kept in a dotfiles folder) is written through:
// the file it leads to is replaced in its own folder and the link stays. A link that leads nowhere
// gets its file; a loop of links is a CreateFailed. A target (or a link's end) that is a device, a
// FIFO or a socket is never written: a WriteFailed "not a regular file".
// An existing target keeps its permission bits, with read and write for its owner added (a file
// the program writes must read next time), and a new one gets 0644, unless `mode` says otherwise.
// CreateFailed: the temporary could not be created. WriteFailed: writing, flushing or the rename
// failed (the target is left as it was).
AtomicWriteResult write_file_replacing(const std::filesystem::path& target, std::string_view bytes,
                                       std::optional<unsigned> mode = std::nullopt);

// The file a path leads to through its symbolic links (the path itself when it is none), named from
// its folder's real path once a link was followed; none with the system's words when the links loop
// or cannot be read.
struct LinkEnd {
  std::optional<std::filesystem::path> path;
  std::string error;
};
LinkEnd follow_links(const std::filesystem::path& path);

bool write_file_atomically(const std::filesystem::path& target, std::string_view bytes);

// Like write_file_replacing, but only when nothing exists at `target` yet (the file is linked into
// place, so of two racing writers exactly one wins). `mode` are the new file's permission bits.
AtomicWriteResult write_new_file_exclusively(const std::filesystem::path& target, std::string_view bytes,
                                             unsigned mode);
