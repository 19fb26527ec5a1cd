#pragma once
// Adding bytes to the end of a file whole or not at all: a write that fails part-way (a full disk)
// cuts the file back to its old length, so the next append does not land after a fragment.
#include <filesystem>
#include <string_view>

#include "services/files/atomic_file.h"

// Appends `bytes` to `path`, creating it (0644) when missing, and flushes them to disk. Only a
// regular file is written: a device, a FIFO or a socket at the path (or at a link's end) is a
// CreateFailed "not a regular file", like a file that cannot be opened. WriteFailed: writing or
// flushing failed, and the file is as it was (a file made for the append is removed again).
// Appenders of one file take turns through its lock.
AtomicWriteResult append_to_file(const std::filesystem::path& path, std::string_view bytes);
