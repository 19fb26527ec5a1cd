#include "services/pgn/pgn_file_read.h"

#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "services/files/regular_file.h"
#include "services/pgn/game_starts.h"
#include "services/pgn/pgn_limits.h"
#include "services/pgn/pgn_lines.h"
#include "services/pgn/pgn_open_issue.h"
#include "services/utf8_text.h"

namespace {

// Opens what is at the path if it is a regular file: -1 otherwise, with the issue to say for it.
int open_pgn_file(const std::filesystem::path& path, PgnTextIssue& issue) {
  const int fd = open_regular_file(path);
  // Something that is no file (a FIFO, a device, a folder) or a file that cannot be opened is said; a
  // missing file gives only no text.
  if (fd < 0) issue = pgn_open_issue(errno);
  return fd;
}

// Reads the file a block at a time into `block`; false at its end or on an error.
bool read_block(int fd, std::string& block, std::string_view& data) {
  for (;;) {
    const ssize_t got = ::read(fd, block.data(), block.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    data = std::string_view(block.data(), static_cast<std::size_t>(got));
    return true;
  }
}

constexpr std::size_t read_block_size = std::size_t{1} << 18;

// Why split_lines stopped.
enum class SplitEnd { end, stopped, line_too_long };

// Reads the file a block at a time and hands its text on in whole lines, their ends as "\n": `lines`
// gets runs of whole lines, each ending in "\n"; `line` gets one line without its "\n" (one carried
// across blocks, and the last one when the file does not end in a line end). Each returns false to
// stop, and `first`, which sees the first block before anything is handed on, too. A line longer
// than pgn_line_limit ends the read.
template <class First, class Lines, class Line>
SplitEnd split_lines(int fd, First first, Lines lines, Line line) {
  std::string pending;  // the start of a line cut by the block boundary, at most pgn_line_limit bytes
  // A block is far shorter than the line limit, so only a line carried across blocks can reach it.
  static_assert(read_block_size < pgn_line_limit);
  std::string block(read_block_size, '\0');
  std::string lf;  // a block whose line ends are "\r\n" or "\r", with "\n" for them
  bool after_cr = false;
  bool first_block = true;
  std::string_view data;
  while (read_block(fd, block, data)) {
    if (first_block && !first(data)) return SplitEnd::stopped;
    first_block = false;
    if (after_cr || memchr(data.data(), '\r', data.size())) {
      lf.clear();
      append_with_lf_line_ends(data, lf, after_cr);
      data = lf;
    }
    std::size_t pos = 0;
    if (!pending.empty()) {
      const std::size_t nl = data.find('\n');
      const std::size_t piece = nl == std::string_view::npos ? data.size() : nl;
      if (pending.size() + piece > pgn_line_limit) return SplitEnd::line_too_long;
      pending.append(data.substr(0, piece));
      if (nl == std::string_view::npos) continue;
      if (!line(std::string_view(pending))) return SplitEnd::stopped;
      pending.clear();
      pos = nl + 1;
    }
    const std::size_t last_nl = data.rfind('\n');
    if (last_nl != std::string_view::npos && last_nl >= pos) {
      if (!lines(data.substr(pos, last_nl + 1 - pos))) return SplitEnd::stopped;
      pos = last_nl + 1;
    }
    pending.append(data.substr(pos));
  }
  if (!pending.empty() && !line(std::string_view(pending))) return SplitEnd::stopped;
  return SplitEnd::end;
}

}  // namespace

LinesRead read_pgn_lines(const std::filesystem::path& path, std::size_t max_games,
                         const std::function<bool(std::string_view)>& sink) {
  LinesRead result;
  const FdCloser file{open_pgn_file(path, result.issue)};
  if (file.fd < 0) return result;
  ::posix_fadvise(file.fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  result.opened = true;
  const bool limited = max_games != pgn_no_game_limit;
  std::size_t games = 0;
  GameStartState starts;
  std::string line_out;
  // One line without its "\n"; returns false once the game limit is reached or the sink says stop.
  const auto take_line = [&](std::string_view text) {
    text = without_line_marks(text);
    line_out.clear();
    if (is_valid_utf8(text)) line_out.append(text);
    else append_windows1252_as_utf8(text, line_out);
    line_out.push_back('\n');
    if (limited) {
      GameStartFinder finder(line_out, std::move(starts));
      for (std::size_t start; (start = finder.next()) != std::string_view::npos;) {
        if (games < max_games) {
          ++games;
          continue;
        }
        // The game past the limit may begin inside the line, after the marker that ends the last one.
        result.limited = true;
        if (start == 0) return false;
        line_out.resize(start);
        line_out.push_back('\n');
        sink(std::string_view(line_out));
        return false;
      }
      starts = finder.state();
    }
    return sink(std::string_view(line_out));
  };
  // Whole lines as read. Most files need no change to a line and stay far from the game limit: then the
  // lines go to the sink at once instead of one by one.
  const auto take_lines = [&](std::string_view lines) {
    if (lines.find(utf8_byte_order_mark) == std::string_view::npos && is_valid_utf8(lines)) {
      // Without a game limit the lines need not be counted at all.
      if (!limited) return sink(lines);
      GameStartState after = starts;
      const std::size_t found = count_game_starts(lines, after);
      if (max_games - games >= found) {
        games += found;
        starts = std::move(after);
        return sink(lines);
      }
    }
    for (std::size_t pos = 0; pos < lines.size();) {
      const std::size_t nl = lines.find('\n', pos);
      if (!take_line(lines.substr(pos, nl - pos))) return false;
      pos = nl + 1;
    }
    return true;
  };

  const auto not_utf16 = [&](std::string_view first) {
    if (pgn_text_issue(first) != PgnTextIssue::utf16) return true;
    result.issue = PgnTextIssue::utf16;
    return false;
  };
  if (split_lines(file.fd, not_utf16, take_lines, take_line) == SplitEnd::line_too_long)
    result.issue = PgnTextIssue::line_too_long;
  return result;
}

std::size_t count_file_game_starts(const std::filesystem::path& path) {
  GameStartState state;
  std::size_t starts = 0;
  read_pgn_lines(path, pgn_no_game_limit, [&](std::string_view lines) {
    starts += count_game_starts(lines, state);
    return true;
  });
  return starts;
}
