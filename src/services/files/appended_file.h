#pragma once
// Adding bytes to the end of a file whole or not at all: a write that fails part-way (a full disk,
// a file-size limit) cuts the file back to its old length, so the next append does not land after
// a fragment.
#include <chrono>
#include <filesystem>
#include <string_view>

#include "services/files/atomic_file.h"

// Appends run on the window's thread: another program that holds the file is not waited for long.
inline constexpr std::chrono::milliseconds append_lock_wait{500};

// The words for a file whose lock another program held for all of the wait.
inline constexpr const char* file_in_use = "the file is in use by another program";

// Appends `bytes` to `path`, creating it (0644) when missing, and flushes them to disk. Only a
// regular file is written: a device, a FIFO or a socket at the path (or at a link's end) is a
// CreateFailed "not a regular file", like a file that cannot be opened. Appenders of one file take
// turns through its lock; one that does not get it within `lock_wait` is a CreateFailed
// file_in_use and writes nothing. WriteFailed: writing or flushing failed, and the file is as it
// was: only this append's bytes are cut, and a file made for it is removed again unless another
// appender wrote to it first. No appender cuts or removes what another wrote.
AtomicWriteResult append_to_file(const std::filesystem::path& path, std::string_view bytes,
                                 std::chrono::milliseconds lock_wait = append_lock_wait);
