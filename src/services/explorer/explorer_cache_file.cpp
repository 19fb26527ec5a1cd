// megadatabase.json on disk: loading, saving one writer at a time, and the queue of answers that
// waits for a save (filled without blocking, emptied by one saving thread at a time and at exit).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "services/explorer/explorer_cache.h"
#include "services/files/atomic_file.h"
#include "services/files/data_folder.h"
#include "services/files/kept_copy.h"
#include "services/files/whole_file.h"

namespace {

namespace fs = std::filesystem;

// Which file a path names now; a file replaced by another program (or by hand) has another stamp.
struct FileStamp {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  long mtime_sec = 0;
  long mtime_nsec = 0;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

FileStamp stamp_of(const fs::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return {};
  return {true, st.st_dev, st.st_ino, st.st_size, static_cast<long>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec};
}

// What the file holds, as the text of each entry, while it has `stamp`.
struct CacheImage {
  bool known = false;
  FileStamp stamp;
  bool refused = false;  // the file with this stamp could not be read: kept before it is written over
  std::map<std::string, std::string> members;
  ExplorerSaveOutcome outcome;
  FileStamp kept_stamp;  // the refused file last kept: a failed write after it does not keep it again
};

// Every writer of a cache file in the process takes this, so saves never interleave.
struct Images {
  std::mutex mutex;
  std::map<fs::path, CacheImage> by_file;
};

Images& images() {
  static Images i;
  return i;
}

bool blank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

ExplorerCacheLoad load_file(const fs::path& file) {
  WholeFileRead read = read_file_checked(file);
  switch (read.status) {
    case WholeFileRead::Status::Missing: return {};
    case WholeFileRead::Status::Unreadable: return {{}, std::move(read.reason)};
    case WholeFileRead::Status::Read: break;
  }
  // An empty file holds nothing that a save could lose.
  if (blank(read.bytes)) return {};
  ExplorerCacheRead parsed = read_explorer_cache_text(read.bytes);
  if (!parsed.cache) return {{}, std::move(parsed.problem)};
  return {std::move(*parsed.cache), std::nullopt};
}

// The pieces of the file's text in order: '{', the members with ',' between them, '}'.
class TextPieces {
 public:
  explicit TextPieces(const std::map<std::string, std::string>& members) : members_(members), next_(members.begin()) {}
  // The next piece; empty once all are given.
  std::string_view next() {
    switch (state_) {
      case State::Open:
        state_ = next_ == members_.end() ? State::Close : State::Member;
        return "{";
      case State::Member: {
        const std::string& text = (next_++)->second;
        state_ = next_ == members_.end() ? State::Close : State::Comma;
        return text;
      }
      case State::Comma:
        state_ = State::Member;
        return ",";
      case State::Close:
        state_ = State::Done;
        return "}";
      case State::Done: break;
    }
    return {};
  }

 private:
  enum class State { Open, Member, Comma, Close, Done };
  const std::map<std::string, std::string>& members_;
  std::map<std::string, std::string>::const_iterator next_;
  State state_ = State::Open;
};

// True when the file holds exactly the text of `image` (its stamp says little within the clock's
// tick: a program rewriting the file in place right after a save leaves the same stamp).
bool file_holds(const fs::path& file, const CacheImage& image) {
  // The stamps agree: there is still no file, or the refused file is left alone whatever it holds.
  if (!image.stamp.exists || image.refused) return true;
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  TextPieces pieces(image.members);
  std::string_view piece = pieces.next();
  std::string chunk(1 << 20, '\0');
  bool same = true;
  for (;;) {
    const ssize_t n = ::read(fd, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) same = false;
    if (n <= 0) break;
    std::string_view got(chunk.data(), static_cast<std::size_t>(n));
    while (same && !got.empty()) {
      if (piece.empty()) piece = pieces.next();
      if (piece.empty()) {
        same = false;  // the file is longer
        break;
      }
      const std::size_t k = std::min(piece.size(), got.size());
      same = got.substr(0, k) == piece.substr(0, k);
      got.remove_prefix(k);
      piece.remove_prefix(k);
    }
    if (!same) break;
  }
  ::close(fd);
  if (same && piece.empty()) piece = pieces.next();
  return same && piece.empty();  // and nothing of the text is left over
}

// The image of the file as it is now: read again when the file changed since it was made.
CacheImage& image_of(const fs::path& file) {
  CacheImage& image = images().by_file[file];
  const FileStamp now = stamp_of(file);
  if (image.known && image.stamp == now && file_holds(file, image)) return image;
  ExplorerCacheLoad loaded = load_file(file);
  image.known = true;
  image.stamp = now;
  image.refused = loaded.problem.has_value();
  image.members.clear();
  for (const auto& [fen, answer] : loaded.cache) image.members.emplace_hint(image.members.end(), fen, explorer_cache_member(fen, answer));
  return image;
}

std::string file_text(const std::map<std::string, std::string>& members) {
  std::size_t size = 2;
  for (const auto& [fen, text] : members) size += text.size() + 1;
  std::string out;
  out.reserve(size);
  out += '{';
  bool first = true;
  for (const auto& [fen, text] : members) {
    if (!first) out += ',';
    first = false;
    out += text;
  }
  out += '}';
  return out;
}

// Answers waiting for a save, by file, and the files a thread is saving now.
struct PendingSaves {
  std::mutex mutex;
  std::condition_variable idle;
  std::map<fs::path, ExplorerCache> answers;
  std::set<fs::path> saving;
  std::function<void(const fs::path&, std::size_t)> observer;
};

PendingSaves& pending_saves() {
  static PendingSaves p;
  return p;
}

// Saves `file`'s queued answers until none wait; the caller has put the file in `saving`.
std::size_t drain_file(std::unique_lock<std::mutex>& lock, const fs::path& file) {
  PendingSaves& p = pending_saves();
  std::size_t saves = 0;
  for (;;) {
    const auto it = p.answers.find(file);
    if (it == p.answers.end() || it->second.empty()) {
      if (it != p.answers.end()) p.answers.erase(it);
      p.saving.erase(file);
      p.idle.notify_all();
      return saves;
    }
    ExplorerCache batch = std::move(it->second);
    p.answers.erase(it);
    const auto observer = p.observer;
    lock.unlock();
    if (observer) observer(file, batch.size());
    save_explorer_cache(batch, file);  // a failed write leaves the old file (the program keeps its answers)
    ++saves;
    lock.lock();
  }
}

}  // namespace

fs::path explorer_cache_path() { return app_data_path("megadatabase.json"); }

ExplorerCache load_explorer_cache(const fs::path& file) { return load_file(file).cache; }

ExplorerCacheLoad load_explorer_cache_checked(const fs::path& file) { return load_file(file); }

bool save_explorer_cache(const ExplorerCache& cache, const fs::path& file) {
  std::lock_guard lock(images().mutex);
  CacheImage& image = image_of(file);
  if (image.refused) {
    if (!(image.kept_stamp.exists && image.kept_stamp == image.stamp)) {
      KeptCopy copy = keep_unreadable_file(file);
      if (!copy.kept) {
        image.outcome.failure = std::move(copy.error);
        return false;
      }
      image.outcome.kept = std::move(copy.kept);
      image.kept_stamp = image.stamp;
    }
    image.refused = false;  // its answers are in the copy; the file now holds what the program has
  }
  for (const auto& [fen, answer] : cache) image.members.insert_or_assign(fen, explorer_cache_member(fen, answer));
  // A failed write leaves the file and its stamp as they were: the image keeps the new entries,
  // and the next save writes them too.
  const AtomicWriteResult written = write_file_replacing(file, file_text(image.members));
  if (!written.ok()) {
    image.outcome.failure = written.error;
    return false;
  }
  image.outcome.failure.reset();
  image.stamp = stamp_of(file);
  return true;
}

ExplorerSaveOutcome take_explorer_save_outcome(const fs::path& file) {
  std::lock_guard lock(images().mutex);
  const auto it = images().by_file.find(file);
  if (it == images().by_file.end()) return {};
  ExplorerSaveOutcome out = it->second.outcome;
  it->second.outcome.kept.reset();
  return out;
}

void queue_explorer_answers(ExplorerCache answers, const fs::path& file) {
  if (answers.empty()) return;
  PendingSaves& p = pending_saves();
  std::lock_guard lock(p.mutex);
  ExplorerCache& waiting = p.answers[file];
  for (auto& [fen, response] : answers) waiting.insert_or_assign(fen, std::move(response));
}

std::size_t run_explorer_saves(const fs::path& file) {
  PendingSaves& p = pending_saves();
  std::unique_lock lock(p.mutex);
  if (!p.saving.insert(file).second) return 0;  // the thread saving the file takes them too
  return drain_file(lock, file);
}

std::size_t store_explorer_answers(ExplorerCache answers, const fs::path& file) {
  queue_explorer_answers(std::move(answers), file);
  return run_explorer_saves(file);
}

void finish_explorer_saves() {
  PendingSaves& p = pending_saves();
  std::unique_lock lock(p.mutex);
  for (;;) {
    // Answers whose save task never ran (the pool drops queued work at exit) are saved here.
    const auto unsaved = std::find_if(p.answers.begin(), p.answers.end(),
                                      [&](const auto& entry) { return !entry.second.empty() && !p.saving.count(entry.first); });
    if (unsaved != p.answers.end()) {
      const fs::path file = unsaved->first;
      p.saving.insert(file);
      drain_file(lock, file);
      continue;
    }
    if (p.saving.empty()) return;
    p.idle.wait(lock);
  }
}

void set_explorer_save_observer(std::function<void(const fs::path&, std::size_t)> observer) {
  PendingSaves& p = pending_saves();
  std::lock_guard lock(p.mutex);
  p.observer = std::move(observer);
}
