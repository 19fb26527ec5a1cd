/*
 * Maps errno from a failed open_regular_file to the issue shown for it. A missing path, or a path
 * that runs through something that is not a folder, gives no issue. EINVAL and EISDIR both give
 * not_a_file.
 */
#include "services/pgn/pgn_open_issue.h"

#include <cerrno>

#include "services/files/regular_file.h"

PgnTextIssue pgn_open_issue(int err) {
  switch (err) {
    case ENOENT: case ENOTDIR: return PgnTextIssue::none;
    case EINVAL: case EISDIR: return PgnTextIssue::not_a_file;
    case EACCES: case EPERM: return PgnTextIssue::no_access;
    case ELOOP: return PgnTextIssue::link_loop;
    default: return PgnTextIssue::cannot_open;
  }
}

PgnTextIssue pgn_file_open_issue(const std::filesystem::path& path) {
  const FdCloser file{open_regular_file(path)};
  return file.fd < 0 ? pgn_open_issue(errno) : PgnTextIssue::none;
}
