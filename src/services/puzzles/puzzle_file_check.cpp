/*
 * Classifies what stands at a path with stat, which follows links, without opening it, so that
 * only a regular file goes on to be read. The database probe reuses that check but treats a
 * missing path as nothing wrong.
 */
#include "services/puzzles/puzzle_file_check.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

std::optional<PuzzleFileFailure> puzzle_file_type_failure(const std::filesystem::path& path) {
  struct stat info {};
  // Any stat failure, a missing path included, becomes Unreadable, with the system's message as
  // the reason.
  if (::stat(path.c_str(), &info) != 0)
    return PuzzleFileFailure{PuzzleFileProblem::Unreadable, path.string(), std::strerror(errno)};
  PuzzleFileProblem problem;
  if (S_ISREG(info.st_mode)) return std::nullopt;
  if (S_ISDIR(info.st_mode)) problem = PuzzleFileProblem::Folder;
  else if (S_ISFIFO(info.st_mode)) problem = PuzzleFileProblem::Fifo;
  else if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) problem = PuzzleFileProblem::Device;
  else problem = PuzzleFileProblem::NotAFile;
  return PuzzleFileFailure{problem, path.string(), ""};
}

bool puzzle_file_present(const std::filesystem::path& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  return !ec && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

std::optional<PuzzleFileFailure> puzzle_db_problem_at(const std::filesystem::path& path) {
  auto failure = puzzle_file_type_failure(path);
  // A missing path is told apart by its message text, which equals strerror(ENOENT) as filled in
  // above; any other refusal, such as a loop of links, is still reported.
  if (failure && failure->problem == PuzzleFileProblem::Unreadable && failure->reason == std::strerror(ENOENT)) return std::nullopt;
  return failure;
}
