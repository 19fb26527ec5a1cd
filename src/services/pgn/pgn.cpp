#include "services/pgn/pgn.h"
#include "services/ascii_text.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <thread>
#include <fstream>
#include <optional>
#include <utility>

#include "chess/board.h"
#include "chess/polyglot.h"
#include "chess/san.h"
#include "services/utf8_text.h"

namespace {

constexpr std::string_view event_prefix = "[Event ";

// Value of a name-like tag: the rest of the line after `[Name "`, without the closing `"]`.
std::string_view rest_value(std::string_view rest) {
  while (!rest.empty() && is_ascii_blank(rest.back())) rest.remove_suffix(1);
  while (!rest.empty() && (rest.back() == ']' || rest.back() == '"')) rest.remove_suffix(1);
  return rest;
}

// Text between the first and second double quote, or none.
std::optional<std::string_view> quoted_value(std::string_view line) {
  const auto open = line.find('"');
  if (open == std::string_view::npos) return std::nullopt;
  const auto close = line.find('"', open + 1);
  if (close == std::string_view::npos) return std::nullopt;
  return line.substr(open + 1, close - open - 1);
}

struct Tags {
  std::optional<std::string_view> white, black, result, date;
  std::string_view white_elo, black_elo;
};

void read_tag_line(std::string_view line, Tags& tags) {
  const auto rest_after = [&](std::string_view prefix) -> std::optional<std::string_view> {
    if (line.size() > prefix.size() && line.starts_with(prefix) && line[prefix.size()] == '"')
      return line.substr(prefix.size() + 1);
    return std::nullopt;
  };
  if (auto v = rest_after("[White ")) tags.white = rest_value(*v);
  else if (auto v = rest_after("[Black ")) tags.black = rest_value(*v);
  else if (auto v = rest_after("[WhiteElo ")) tags.white_elo = rest_value(*v);
  else if (auto v = rest_after("[BlackElo ")) tags.black_elo = rest_value(*v);
  else if (rest_after("[Result ")) tags.result = quoted_value(line).value_or("*");
  else if (auto v = rest_after("[Date ")) tags.date = rest_value(*v);
}

// Start of the character after the first `count` of valid UTF-8 `text`, or none when it has no more.
std::optional<std::size_t> after_characters(std::string_view text, std::size_t count) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (seen == count) return i;
    ++seen;
  }
  return std::nullopt;
}

// Values come from untrusted files: one of a megabyte would stretch every view that shows it.
void append_bounded_tag(std::string_view value, std::string& out) {
  if (value.size() > pgn_tag_limit && after_characters(value, pgn_tag_limit)) {
    out += value.substr(0, *after_characters(value, pgn_tag_limit - 1));
    out += "\u2026";
  } else {
    out += value;
  }
}

std::string bounded_tag(std::string_view value) {
  std::string out;
  append_bounded_tag(value, out);
  return out;
}

std::string with_elo(std::string_view name, std::string_view elo) {
  std::string out;
  out.reserve(std::min(name.size(), pgn_tag_limit * 4) + (elo.empty() ? 0 : std::min(elo.size(), pgn_tag_limit * 4) + 3));
  append_bounded_tag(name, out);
  if (!elo.empty()) {
    out += " (";
    append_bounded_tag(elo, out);
    out += ')';
  }
  return out;
}

std::string_view movetext_of(std::string_view chunk) {
  if (auto p = chunk.find("\n\n"); p != std::string_view::npos) return chunk.substr(p + 2);
  if (auto p = chunk.find("\r\n\r\n"); p != std::string_view::npos) return chunk.substr(p + 4);
  if (auto p = chunk.rfind(']'); p != std::string_view::npos) return chunk.substr(p + 1);
  return chunk;
}

bool is_skipped_token(std::string_view t) {
  if (t.find('.') != std::string_view::npos || t.front() == '$') return true;
  if (std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; })) return true;
  return t == "*" || t == "1-0" || t == "0-1" || t == "1/2-1/2";
}

void replace_all(std::string& s, std::string_view from, std::string_view to) {
  for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
    s.replace(p, from.size(), to);
}

// Strips check, mate and judgement marks and reads zero-castling as castling.
void clean_san(std::string_view token, std::string& out) {
  out.clear();
  for (char c : token)
    if (c != '+' && c != '#') out.push_back(c);
  if (out.find("0-0") != std::string::npos) {
    replace_all(out, "0-0-0", "O-O-O");
    replace_all(out, "0-0", "O-O");
  }
  std::erase_if(out, [](char c) { return c == '!' || c == '?'; });
}

// Buffers reused from game to game, so a game's lists are allocated once at their final size and
// the text buffers not at all.
struct Scratch {
  SanList moves;
  std::vector<std::uint64_t> hashes;
  std::string comment, variation, san;
};

const chess::Board& start_board() {
  static const chess::Board board = chess::Board::start();
  return board;
}

std::uint64_t start_key() {
  static const std::uint64_t key = start_board().polyglot_key();
  return key;
}

// Walks the pieces of the movetext in order, replaying the moves while they stay legal.
class MovetextReader {
 public:
  MovetextReader(PgnGame& game, Scratch& scratch)
      : game_(game), scratch_(scratch), comment_(scratch.comment), variation_(scratch.variation), san_(scratch.san) {
    scratch_.moves.clear();
    scratch_.hashes.clear();
    comment_.clear();
    variation_.clear();
  }

  void read(std::string_view text) {
    std::size_t token_start = 0, token_len = 0;
    const auto flush = [&] {
      if (token_len) move_piece(text.substr(token_start, token_len));
      token_len = 0;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char ch = text[i];
      switch (ch) {
        case '(':
          if (variation_depth_) {
            variation_.push_back(ch);
            ++variation_depth_;
          } else {
            variation_depth_ = 1;
            flush();
          }
          continue;
        case ')':
          if (variation_depth_ == 1) {
            store(game_.variations, variation_);
            variation_depth_ = 0;
          } else if (variation_depth_ > 1) {
            variation_.push_back(ch);
            --variation_depth_;
          } else {
            flush();  // a stray closing bracket separates tokens
          }
          continue;
        case '{':
          ++comment_depth_;
          flush();
          continue;
        case '}':
          if (comment_depth_ == 1) {
            store(game_.comments, comment_);
            comment_depth_ = 0;
          } else if (comment_depth_ > 1) {
            --comment_depth_;
          } else {
            flush();
          }
          continue;
        default:
          break;
      }
      if (comment_depth_) {
        comment_.push_back(ch);
      } else if (variation_depth_) {
        variation_.push_back(ch);
      } else if (is_ascii_blank(ch) || ch == '.') {
        flush();
      } else {
        if (!token_len) token_start = i;
        ++token_len;
      }
    }
    flush();
    game_.moves = scratch_.moves;
    game_.position_hashes.assign(scratch_.hashes.begin(), scratch_.hashes.end());
  }

 private:
  void store(std::map<std::uint32_t, std::string>& where, std::string& buffer) {
    const std::string_view text = trim_blank(buffer);
    if (!text.empty()) where.insert_or_assign(ply_, std::string(text));
    buffer.clear();
  }

  void move_piece(std::string_view token) {
    token = trim_blank(token);
    if (token.empty() || is_skipped_token(token)) return;
    clean_san(token, san_);
    ++ply_;
    if (!replaying_) return;
    const auto move = chess::parse_san(board_, san_);
    if (!move) {
      replaying_ = false;
      return;
    }
    const chess::Board before = board_;
    board_.play_unchecked(*move);
    key_ = chess::polyglot_key_after(before, key_, board_);
    scratch_.hashes.push_back(key_);
    scratch_.moves.push_back(san_);
  }

  PgnGame& game_;
  Scratch& scratch_;
  chess::Board board_ = start_board();
  std::uint64_t key_ = start_key();
  bool replaying_ = true;
  std::uint32_t ply_ = 0;
  std::size_t comment_depth_ = 0;
  std::size_t variation_depth_ = 0;
  std::string &comment_, &variation_, &san_;
};

std::optional<PgnGame> parse_chunk(std::string_view chunk, Scratch& scratch) {
  if (all_blank(chunk)) return std::nullopt;
  PgnGame game;
  Tags tags;
  for (std::size_t pos = 0; pos < chunk.size();) {
    std::size_t end = chunk.find('\n', pos);
    if (end == std::string_view::npos) end = chunk.size();
    std::string_view line = chunk.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty() && line.front() == '[') read_tag_line(line, tags);
    pos = end + 1;
  }
  game.white = with_elo(tags.white.value_or(game.white), tags.white_elo);
  game.black = with_elo(tags.black.value_or(game.black), tags.black_elo);
  if (tags.result) game.result = bounded_tag(*tags.result);
  if (tags.date && tags.date->size() > 3)
    game.date = bounded_tag(is_utf8_boundary(*tags.date, 4) ? tags.date->substr(0, 4) : *tags.date);

  MovetextReader(game, scratch).read(movetext_of(chunk));
  if (game.moves.empty()) return std::nullopt;
  return game;
}

// Games parsed from chunks of text, in order, until the limit; batches large enough to share out are
// parsed on several threads.
class GameCollector {
 public:
  // `text_bytes`: the size of the text, from which the number of games is guessed, so that the list is
  // not copied as it grows (the reserved room costs no memory until it is used).
  GameCollector(std::size_t max_games, unsigned threads, std::uintmax_t text_bytes)
      : max_games_(max_games), threads_(std::max(1u, threads)), scratch_(threads_) {
    games_.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(max_games, text_bytes / 160 + 16)));
  }

  bool full() const { return games_.size() >= max_games_; }

  // A chunk gives at most one game: a batch never holds more chunks than games still wanted,
  // except that a parallel batch is large enough to share out.
  std::size_t batch_size() const {
    const std::size_t wanted = max_games_ - games_.size();
    return threads_ == 1 ? std::min<std::size_t>(wanted, 256) : std::clamp<std::size_t>(wanted, 64 * threads_, 4096);
  }

  void parse(const std::vector<std::string_view>& batch) {
    parsed_.assign(batch.size(), std::nullopt);
    const unsigned workers = batch.size() >= 8 * std::size_t{threads_} ? threads_ : 1;
    std::atomic<std::size_t> next_chunk{0};
    const auto work = [&](Scratch& own) {
      for (std::size_t i; (i = next_chunk.fetch_add(1, std::memory_order_relaxed)) < batch.size();)
        parsed_[i] = parse_chunk(batch[i], own);
    };
    if (workers == 1) {
      work(scratch_[0]);
    } else {
      std::vector<std::jthread> pool;
      for (unsigned t = 1; t < workers; ++t) pool.emplace_back(work, std::ref(scratch_[t]));
      work(scratch_[0]);
    }
    for (auto& game : parsed_) {
      if (full()) break;
      if (game) games_.push_back(std::move(*game));
    }
  }

  std::vector<PgnGame> take() { return std::move(games_); }

 private:
  std::size_t max_games_;
  unsigned threads_;
  std::vector<Scratch> scratch_;
  std::vector<std::optional<PgnGame>> parsed_;
  std::vector<PgnGame> games_;
};

// Where collect_chunks left off: nothing (all handed over, or the collector is full), or the last
// chunk, unfinished, from `from` on; `at_event` tells whether it begins with "[Event ".
struct ChunksLeft {
  bool done = true;
  std::size_t from = 0;
  bool at_event = false;
};

// Splits text at every "[Event " (the part before the first one is a chunk too) and hands the
// chunks to the collector in batches. `at_start`: the text is the start of the whole text; otherwise
// it begins with "[Event ". `at_end`: nothing follows, so the last chunk is whole too.
ChunksLeft collect_chunks(std::string_view text, bool at_start, bool at_end, GameCollector& games) {
  std::vector<std::string_view> batch;
  std::size_t pos = at_start ? 0 : event_prefix.size();
  ChunksLeft left{false, 0, !at_start};
  while (!games.full()) {
    const std::size_t size = games.batch_size();
    batch.clear();
    bool last = false;
    while (batch.size() < size) {
      const std::size_t next = text.find(event_prefix, pos);
      if (next == std::string_view::npos) {
        last = true;
        break;
      }
      batch.push_back(text.substr(pos, next - pos));
      left.from = next;
      left.at_event = true;
      pos = next + event_prefix.size();
    }
    if (last && at_end) {
      batch.push_back(text.substr(pos));
      games.parse(batch);
      return {};
    }
    if (!batch.empty()) games.parse(batch);
    if (last) return left;
  }
  return {};
}

unsigned all_cores() { return std::max(1u, std::thread::hardware_concurrency()); }

// The file's lines as read_pgn_file_text describes them, each handed to `line` (which returns false
// to stop). Returns whether the file could be opened, and the issue that stopped the read, if any.
template <class LineSink>
std::pair<bool, PgnTextIssue> read_pgn_lines(const std::filesystem::path& path, std::size_t max_games, LineSink line) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {false, PgnTextIssue::none};
  std::size_t events = 0;
  std::string repaired;
  // Returns false once the game limit is reached.
  const auto take_line = [&](std::string_view text) {
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (text.starts_with(event_prefix)) {
      if (events == max_games) return false;
      ++events;
    }
    if (is_valid_utf8(text)) return line(text);
    repaired = utf8_lossy(text);
    return line(std::string_view(repaired));
  };

  std::string pending;  // the start of a line cut by the block boundary, at most pgn_line_limit bytes
  std::array<char, 1 << 16> block;
  bool first_block = true;
  while (in) {
    in.read(block.data(), block.size());
    const std::string_view data(block.data(), static_cast<std::size_t>(in.gcount()));
    if (data.empty()) break;
    if (first_block && pgn_text_issue(data) == PgnTextIssue::utf16) return {true, PgnTextIssue::utf16};
    first_block = false;
    std::size_t pos = 0;
    while (true) {
      const std::size_t nl = data.find('\n', pos);
      const std::size_t piece = (nl == std::string_view::npos ? data.size() : nl) - pos;
      if (pending.size() + piece > pgn_line_limit) return {true, PgnTextIssue::line_too_long};
      if (nl == std::string_view::npos) {
        pending.append(data.substr(pos));
        break;
      }
      bool go_on;
      if (pending.empty()) {
        go_on = take_line(data.substr(pos, piece));
      } else {
        pending.append(data.substr(pos, piece));
        go_on = take_line(pending);
        pending.clear();
      }
      if (!go_on) return {true, PgnTextIssue::none};
      pos = nl + 1;
    }
  }
  if (!pending.empty()) take_line(pending);
  return {true, PgnTextIssue::none};
}

}  // namespace

PgnTextIssue pgn_text_issue(std::string_view head) {
  if (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF")) return PgnTextIssue::utf16;
  const auto ascii = [](char c) { return c != '\0' && static_cast<unsigned char>(c) < 0x80; };
  if (head.size() >= 4) {
    if (ascii(head[0]) && head[1] == '\0' && ascii(head[2]) && head[3] == '\0') return PgnTextIssue::utf16;
    if (head[0] == '\0' && ascii(head[1]) && head[2] == '\0' && ascii(head[3])) return PgnTextIssue::utf16;
  }
  return PgnTextIssue::none;
}

PgnFileText read_pgn_file_text(const std::filesystem::path& path, std::size_t max_games) {
  PgnFileText result;
  std::string& out = result.text;
  std::error_code size_error;
  const std::uintmax_t size = std::filesystem::file_size(path, size_error);
  if (!size_error) out.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(size + 1, std::uintmax_t{1} << 28)));
  result.issue = read_pgn_lines(path, max_games, [&](std::string_view line) {
                   out.append(line);
                   out.push_back('\n');
                   return true;
                 }).second;
  if (result.issue == PgnTextIssue::utf16) out.clear();
  return result;
}

std::string read_pgn_file(const std::filesystem::path& path, std::size_t max_games) {
  return read_pgn_file_text(path, max_games).text;
}

PgnFileGames load_pgn_file(const std::filesystem::path& path, std::size_t max_file_games, std::size_t max_games,
                           unsigned threads) {
  std::error_code size_error;
  const std::uintmax_t size = std::filesystem::file_size(path, size_error);
  GameCollector games(max_games, threads ? threads : all_cores(), size_error ? 0 : size);
  // Text is parsed a slice at a time, so the whole file is never held beside its games.
  constexpr std::size_t slice = std::size_t{1} << 20;
  std::string buffer;
  std::size_t parse_at = slice;  // grows while no chunk ends, so a file without "[Event " is not rescanned
  bool at_start = true;
  const auto parse_finished_chunks = [&] {
    const ChunksLeft left = collect_chunks(buffer, at_start, false, games);
    if (left.done) {
      buffer.clear();
      return;
    }
    buffer.erase(0, left.from);
    at_start = at_start && !left.at_event;
  };
  const auto [opened, issue] = read_pgn_lines(path, max_file_games, [&](std::string_view line) {
    buffer.append(line);
    buffer.push_back('\n');
    if (buffer.size() >= parse_at) {
      parse_finished_chunks();
      parse_at = std::max(slice, 2 * buffer.size());
    }
    return !games.full();
  });
  PgnFileGames result;
  result.issue = issue;
  if (issue == PgnTextIssue::utf16) return result;
  if (!games.full() && (!buffer.empty() || !at_start)) collect_chunks(buffer, at_start, true, games);
  result.games = games.take();
  return result;
}

std::vector<PgnGame> parse_pgn_games(std::string_view text, std::size_t max_games) {
  return parse_pgn_games(text, max_games, all_cores());
}

std::vector<PgnGame> parse_pgn_games(std::string_view text, std::size_t max_games, unsigned threads) {
  std::string repaired;
  if (!is_valid_utf8(text)) {
    repaired = utf8_lossy(text);
    text = repaired;
  }
  GameCollector games(max_games, threads, text.size());
  collect_chunks(text, true, true, games);
  return games.take();
}
