#pragma once
// What stands at the puzzle file's path, looked at without opening it: opening a FIFO for reading
// waits for a writer, and opening a device may do something, so only a regular file is ever read.
#include <filesystem>
#include <optional>
#include <string>

enum class PuzzleFileProblem {
  Unreadable,     // missing, or the system refuses it (the reason says which)
  Folder,
  Fifo,
  Device,         // a character or block device
  NotAFile,       // a socket or another special file
  NotPuzzleFile,  // a regular file whose first line does not name the puzzle columns
};

struct PuzzleFileFailure {
  PuzzleFileProblem problem = PuzzleFileProblem::Unreadable;
  std::string path;
  std::string reason;  // the system's words or the header row's fault; may be empty
  friend bool operator==(const PuzzleFileFailure&, const PuzzleFileFailure&) = default;
};

// None when the path names a regular file (through links); otherwise what is wrong with it.
std::optional<PuzzleFileFailure> puzzle_file_type_failure(const std::filesystem::path& path);

// What stands at a path where no puzzle file was found, when it is something (a folder, a loop of
// links, a file the system refuses); none when nothing is there.
std::optional<PuzzleFileFailure> puzzle_db_problem_at(const std::filesystem::path& path);

// The start-up test: something stands at the path and it is no folder.
bool puzzle_file_present(const std::filesystem::path& path);
