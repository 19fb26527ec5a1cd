#pragma once
// Getting a file's written data onto the disk, with each system's own call behind one name.

// Waits until the data written through `fd` is on disk. False, with errno set, when the system
// reports a failure (the data may then be lost: the caller must not count on it).
bool flush_file_data(int fd);
