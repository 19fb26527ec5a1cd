#pragma once
// Files a writer leaves behind when its process dies (a temporary of a whole-file write, a
// download's archive, a half-unpacked CSV). A writer holds an exclusive lock on such a file while it
// works on it, and the system drops the lock when the writer dies, so a file that nobody holds and
// that has not been written to for a while is abandoned and may go.
#include <chrono>
#include <filesystem>

// Long enough to cover the instant between creating such a file and locking it.
inline constexpr std::chrono::seconds abandoned_after{60};

// Removes the file when it is a regular file of this user, unlocked, and unchanged for
// `unchanged_for`; true when it is gone afterwards (or was never there).
bool remove_if_abandoned(const std::filesystem::path& path, std::chrono::seconds unchanged_for = abandoned_after);

// True when a live writer holds the lock of the regular file at the path.
bool is_being_written(const std::filesystem::path& path);

// Takes the lock that tells other programs a writer works on the file at `fd` (non-blocking);
// false when another holds it.
bool lock_for_writing(int fd);
