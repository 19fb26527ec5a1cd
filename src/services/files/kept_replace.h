#pragma once
// Replacing a per-user file that the program reads whole: a file that exists but could not be read,
// or whose content was refused, is kept beside itself first (keep_unreadable_file), so no write
// loses what the user had there.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct KeptFileWrite {
  enum class Status { Written, CreateFailed, WriteFailed, NotKept };
  Status status = Status::Written;
  std::string error;  // system error text when not written
  std::optional<std::filesystem::path> kept;
  std::string problem;  // why the file replaced (or not) could not be read, when it could not
  bool ok() const { return status == Status::Written; }
};

// Why the bytes of a file that was read cannot be taken; "" when they can.
using ContentRefusal = std::function<std::string(std::string_view bytes)>;

// Replaces `path` with `bytes` atomically (write_file_replacing). NotKept: the file could not be
// read and could not be kept (a folder), so nothing was written.
KeptFileWrite replace_keeping_unreadable(const std::filesystem::path& path, std::string_view bytes,
                                         const ContentRefusal& refusal);
