#pragma once
// Writing bytes through a descriptor whole, and getting a file's written data onto the disk, with
// each system's own call behind one name.
#include <string_view>

// Writes every byte, going on after short writes and interruptions. False, with the system's error
// in `err`, when a write fails (some of the bytes may have been written).
bool write_whole(int fd, std::string_view bytes, int& err);

// Waits until the data written through `fd` is on disk. False, with errno set, when the system
// reports a failure (the data may then be lost: the caller must not count on it).
bool flush_file_data(int fd);
