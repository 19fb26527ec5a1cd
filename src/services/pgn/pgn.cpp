#include "services/pgn/pgn.h"
#include "services/ascii_text.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "chess/board.h"
#include "chess/polyglot.h"
#include "chess/san.h"
#include "services/pgn/game_starts.h"
#include "services/pgn/pgn_comment.h"
#include "services/pgn/pgn_batch.h"
#include "services/pgn/pgn_escapes.h"
#include "services/pgn/pgn_open_issue.h"
#include "services/pgn/worker_team.h"
#include "services/files/regular_file.h"
#include "services/utf8_text.h"

namespace {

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

// Each value but the result is the rest of its line after `[Name "`, as written.
struct Tags {
  std::optional<std::string_view> white, black, result, date, event, site, round, fen;
  std::optional<std::string_view> white_elo, black_elo;
};

std::optional<std::string_view> rest_value(const std::optional<std::string_view>& rest) {
  if (!rest) return std::nullopt;
  return rest_value(*rest);
}

// Reads the tags this reader knows; every other tag line is passed over.
void read_tag_line(std::string_view line, Tags& tags) {
  const auto rest_after = [&](std::string_view prefix) -> std::optional<std::string_view> {
    if (line.size() > prefix.size() && line.starts_with(prefix) && line[prefix.size()] == '"')
      return line.substr(prefix.size() + 1);
    return std::nullopt;
  };
  // Every tag line of a game passes here: the second character picks the only names it can be.
  if (line.size() < 2) return;
  switch (line[1]) {
    case 'W':
      if (auto v = rest_after("[White ")) tags.white = *v;
      else if (auto v = rest_after("[WhiteElo ")) tags.white_elo = *v;
      break;
    case 'B':
      if (auto v = rest_after("[Black ")) tags.black = *v;
      else if (auto v = rest_after("[BlackElo ")) tags.black_elo = *v;
      break;
    case 'R':
      if (rest_after("[Result ")) tags.result = quoted_value(line).value_or("*");
      else if (auto v = rest_after("[Round ")) tags.round = *v;
      break;
    case 'D':
      if (auto v = rest_after("[Date ")) tags.date = *v;
      break;
    case 'E':
      if (auto v = rest_after("[Event ")) tags.event = *v;
      break;
    case 'S':
      if (auto v = rest_after("[Site ")) tags.site = *v;
      break;
    case 'F':
      if (auto v = rest_after("[FEN ")) tags.fen = *v;
      break;
    default:
      break;
  }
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

// A value as the file meant it, from the rest of its tag line: up to the closing double quote, with
// PGN's escapes of a backslash and a double quote read. Without a closing quote, the rest as the
// names take it.
std::string string_value(std::string_view rest) {
  const std::size_t end = pgn_string_end(rest);
  if (end == std::string_view::npos) return std::string(rest_value(rest));
  return read_pgn_escapes(rest.substr(0, end));
}

// A name as it reads: a value written as a PGN string has its escapes read ("O\"Neil"); any other is
// the rest of its line as rest_value takes it. `storage` holds a value that had escapes.
std::string_view name_value(std::string_view rest, std::string& storage) {
  if (rest.find('\\') == std::string_view::npos) return rest_value(rest);
  const std::size_t end = pgn_string_end(rest);
  if (end == std::string_view::npos || trim_blank(rest.substr(end + 1)) != "]") return rest_value(rest);
  storage = read_pgn_escapes(rest.substr(0, end));
  return storage;
}

// The tags a saved copy keeps, in one buffer sized once.
void keep_tags(const Tags& tags, PgnTags& kept) {
  const std::array<const std::optional<std::string_view>*, PgnTags::count> rests = {
      &tags.event, &tags.site, &tags.date, &tags.round, &tags.white, &tags.black, &tags.white_elo, &tags.black_elo};
  // Most values hold no escape and are short: kept straight from the text.
  std::array<std::optional<std::string_view>, PgnTags::count> plain;
  std::size_t bytes = 0;
  for (std::size_t n = 0; n < PgnTags::count; ++n) {
    const std::optional<std::string_view>& rest = *rests[n];
    if (!rest) continue;
    const std::size_t quote = rest->find('"');
    if (quote != std::string_view::npos && quote <= pgn_tag_limit && rest->substr(0, quote).find('\\') == std::string_view::npos)
      plain[n] = rest->substr(0, quote);
    bytes += plain[n] ? plain[n]->size() : rest->size();
  }
  kept.reserve(bytes);
  for (std::size_t n = 0; n < PgnTags::count; ++n) {
    const auto name = static_cast<PgnTags::Name>(n);
    if (plain[n]) kept.set(name, *plain[n]);
    else if (*rests[n]) kept.set(name, bounded_tag(string_value(**rests[n])));
  }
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

// Reads the tag section at the start of a chunk (its tag lines and the blank lines between them) and
// returns where the movetext begins: after the last tag's "]", or at the start when there is no tag.
std::size_t read_tag_section(std::string_view chunk, Tags& tags) {
  std::size_t movetext = 0;
  for (std::size_t at = 0; at < chunk.size();) {
    const std::size_t nl = chunk.find('\n', at);
    const std::size_t end = nl == std::string_view::npos ? chunk.size() : nl;
    std::string_view line = chunk.substr(at, end - at);
    if (is_tag_line_start(chunk, at)) {
      if (line.back() == '\r') line.remove_suffix(1);
      read_tag_line(line, tags);
      const std::size_t close = line.rfind(']');
      movetext = close == std::string_view::npos ? end : at + close + 1;
    } else if (!all_blank(line)) {
      break;
    }
    at = end + 1;
  }
  return movetext;
}

bool is_skipped_token(std::string_view t) {
  if (t.front() == '$') return true;
  bool digits = true, glyph = true;
  for (const char c : t) {
    if (c == '.') return true;
    digits = digits && c >= '0' && c <= '9';
    glyph = glyph && (c == '!' || c == '?');
  }
  // "4. Ba4 !?": a judgement written apart from its move.
  if (digits || glyph) return true;
  return t == "*" || t == "1-0" || t == "0-1" || t == "1/2-1/2";
}

// How the movetext reader sees a byte: blanks and "." separate move tokens; brackets open and close
// comments and side lines, and ";" opens a comment that runs to the line's end.
enum class CharClass : std::uint8_t { other, separator, bracket };

constexpr std::array<CharClass, 256> char_classes = [] {
  std::array<CharClass, 256> classes{};
  for (const char c : {' ', '\t', '\n', '\r', '\f', '\v', '.'}) classes[static_cast<unsigned char>(c)] = CharClass::separator;
  for (const char c : {'(', ')', '{', '}', ';'}) classes[static_cast<unsigned char>(c)] = CharClass::bracket;
  return classes;
}();

inline CharClass char_class(char c) { return char_classes[static_cast<unsigned char>(c)]; }

// Where the comment that starts at `at` (just after its "{" or ";") ends: at its "}", or at the line's
// end; `end` when it runs to the end of the text.
const char* comment_end(const char* at, const char* end, char opened) {
  const void* close = memchr(at, opened == '{' ? '}' : '\n', static_cast<std::size_t>(end - at));
  return close ? static_cast<const char*>(close) : end;
}

void replace_all(std::string& s, std::string_view from, std::string_view to) {
  for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
    s.replace(p, from.size(), to);
}

// Strips check, mate and judgement marks and reads zero-castling as castling, in that order.
void clean_san(std::string_view token, std::string& out) {
  out.resize(token.size());
  char* kept = out.data();
  bool zero = false, marks = false;
  for (const char c : token) {
    if (c == '+' || c == '#') continue;
    zero = zero || c == '0';
    marks = marks || c == '!' || c == '?';
    *kept++ = c;
  }
  out.resize(static_cast<std::size_t>(kept - out.data()));
  if (zero && out.find("0-0") != std::string::npos) {
    replace_all(out, "0-0-0", "O-O-O");
    replace_all(out, "0-0", "O-O");
  }
  if (marks) std::erase_if(out, [](char c) { return c == '!' || c == '?'; });
}

// Buffers reused from game to game, so a game's lists are allocated once at their final size and
// the text buffers not at all.
struct alignas(64) Scratch {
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

// Walks the pieces of the movetext in order, replaying the moves while they stay legal. It reads
// comments as the PGN standard does: a brace comment ends only at "}" ("(", "{" and ";" are words
// in it), a ";" comment at the line's end; comments inside a side line are the side line's own.
class MovetextReader {
 public:
  MovetextReader(PgnGame& game, Scratch& scratch)
      : game_(game), scratch_(scratch), comment_(scratch.comment), variation_(scratch.variation), san_(scratch.san) {
    scratch_.moves.clear();
    scratch_.hashes.clear();
  }

  void read(std::string_view text) {
    const char* at = text.data();
    const char* const end = at + text.size();
    while (at < end) {
      switch (char_class(*at)) {
        case CharClass::separator:
          ++at;
          break;
        case CharClass::other: {
          // A move token runs to the next separator, bracket or ";".
          const char* token_end = at + 1;
          while (token_end < end && char_class(*token_end) == CharClass::other) ++token_end;
          move_piece(std::string_view(at, static_cast<std::size_t>(token_end - at)));
          at = token_end;
          break;
        }
        case CharClass::bracket:
          at = bracket(at, end);
          break;
      }
    }
    game_.moves = scratch_.moves;
    game_.position_hashes.assign(scratch_.hashes.begin(), scratch_.hashes.end());
  }

 private:
  // The piece that the bracket at `at` opens; returns where reading goes on.
  const char* bracket(const char* at, const char* end) {
    const char ch = *at++;
    if (ch == '{' || ch == ';') {
      const char* close = comment_end(at, end, ch);
      // A brace comment left open swallows the rest of the game's text, and is no note.
      if (ch == '{' && close == end) return end;
      comment_.clear();
      if (append_comment_words(std::string_view(at, static_cast<std::size_t>(close - at)), comment_))
        add_note(ply_ == 0 ? game_.start_comment : game_.comments[ply_ - 1], comment_);
      // A ";" comment's line end still parts what comes before and after it.
      return close == end || ch == ';' ? close : close + 1;
    }
    if (ch == '(') return side_line(at, end);
    return at;  // a stray closing bracket only separates tokens
  }

  // Reads a side line from just after its "(" to its ")", with the side lines and comments inside it;
  // returns where reading goes on. One left open swallows the rest of the game's text.
  const char* side_line(const char* at, const char* end) {
    variation_.clear();
    std::size_t depth = 1;
    bool space = false;
    // Each piece of the text after one blank at most; none at the start.
    const auto put = [&](std::string_view piece) {
      if (space && !variation_.empty()) variation_ += ' ';
      space = false;
      variation_ += piece;
    };
    while (at < end) {
      const char ch = *at;
      if (is_ascii_blank(ch)) {
        space = true;
        ++at;
      } else if (ch == '{' || ch == ';') {
        const char* close = comment_end(at + 1, end, ch);
        if (ch == '{' && close == end) return end;
        comment_.clear();
        if (append_comment_words(std::string_view(at + 1, static_cast<std::size_t>(close - at - 1)), comment_)) {
          put("{");
          variation_ += comment_;
          variation_ += '}';
        } else {
          space = true;  // a comment of commands only: the words around it stay apart
        }
        at = close == end || ch == ';' ? close : close + 1;
      } else if (ch == '(') {
        ++depth;
        put("(");
        ++at;
      } else if (ch == ')') {
        ++at;
        if (--depth == 0) {
          if (!variation_.empty() && ply_ > 0) add_note(game_.variations[ply_ - 1], variation_);
          return at;
        }
        space = false;
        variation_ += ')';
      } else {
        const char* word_end = at + 1;
        while (word_end < end && !is_ascii_blank(*word_end) && char_class(*word_end) != CharClass::bracket) ++word_end;
        put(std::string_view(at, static_cast<std::size_t>(word_end - at)));
        at = word_end;
      }
    }
    return end;
  }

  // A move's notes of one kind, in the file's order, one a line.
  static void add_note(std::string& notes, const std::string& note) {
    if (!notes.empty()) notes += '\n';
    notes += note;
  }

  // A token holds no blank: the reader ends tokens at blanks.
  void move_piece(std::string_view token) {
    if (token.empty() || is_skipped_token(token)) return;
    clean_san(token, san_);
    ++ply_;
    if (!replaying_) return;
    const auto move = chess::parse_san(board_, san_);
    if (!move) {
      replaying_ = false;
      game_.cut_short = !scratch_.moves.empty();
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
  std::string &comment_, &variation_, &san_;
};

// What one chunk of text gave.
enum class ChunkKind : std::uint8_t {
  nothing,   // blank, or text before the first game that is no game
  game,      // a PgnGame
  set_up,    // a game from a set-up position: left out
  no_moves,  // a game without a legal move from the start: left out
};

// A FEN tag of the standard start (some programs write one for every game) sets nothing up.
bool sets_up_a_position(std::string_view fen) {
  const chess::FenResult read = chess::Board::from_fen(fen);
  return !read.board || !(*read.board == start_board());
}

// Fills a default game from one chunk. A chunk after a split begins with its tag section; the text
// before the first one is a game only when it holds moves.
ChunkKind parse_chunk(std::string_view chunk, PgnGame& game, Scratch& scratch) {
  if (all_blank(chunk)) return ChunkKind::nothing;
  Tags tags;
  const std::size_t movetext = read_tag_section(chunk, tags);
  const bool a_game = is_tag_line_start(chunk, 0);
  // Moves are replayed from the standard start only: a study's moves would read as another game's.
  if (tags.fen && sets_up_a_position(*rest_value(tags.fen))) return a_game ? ChunkKind::set_up : ChunkKind::nothing;
  std::string escaped;
  game.white = with_elo(tags.white ? name_value(*tags.white, escaped) : game.white, rest_value(tags.white_elo).value_or(""));
  game.black = with_elo(tags.black ? name_value(*tags.black, escaped) : game.black, rest_value(tags.black_elo).value_or(""));
  if (tags.result) game.result = bounded_tag(*tags.result);
  if (const std::optional<std::string_view> date = rest_value(tags.date); date && date->size() > 3)
    game.date = bounded_tag(is_utf8_boundary(*date, 4) ? date->substr(0, 4) : *date);

  MovetextReader(game, scratch).read(chunk.substr(movetext));
  if (game.moves.empty()) return a_game ? ChunkKind::no_moves : ChunkKind::nothing;
  keep_tags(tags, game.tags);
  return ChunkKind::game;
}

// Games parsed from chunks of text, in order, until the limit; batches large enough to share out are
// parsed by a team of threads.
class GameCollector {
 public:
  // `chunks`: how many chunks the text holds at most (its game starts and the text before the first),
  // so that the list is made once at its size: copied as it grew, it held a second list of games.
  GameCollector(std::size_t max_games, unsigned threads, std::size_t chunks)
      : max_games_(max_games), threads_(std::max(1u, threads)), scratch_(threads_) {
    // A parallel batch may hold chunks past the limit.
    const std::size_t past = pgn_batch_size(std::numeric_limits<std::size_t>::max(), threads_);
    games_.reserve(std::min(chunks, max_games_ >= std::numeric_limits<std::size_t>::max() - past ? chunks : max_games_ + past));
  }

  bool full() const { return games_.size() >= max_games_; }

  // A chunk gives at most one game: a batch never holds more chunks than games still wanted,
  // except that a parallel batch is large enough to share out. Batches stay small enough for their
  // text and games to be in the caches still when the games are put in order.
  std::size_t batch_size() const { return pgn_batch_size(max_games_ - games_.size(), threads_); }

  // Each chunk is parsed straight into its place at the end of the list; the places of chunks that
  // gave no game are closed up afterwards.
  // `text_start`: the batch's first chunk is the text before the first game start.
  void parse(const std::vector<std::string_view>& batch, bool text_start) {
    const std::size_t base = games_.size();
    games_.resize(base + batch.size());
    kinds_.resize(batch.size());
    const bool shared = batch.size() >= 8 * std::size_t{threads_};
    if (!shared) {
      for (std::size_t i = 0; i < batch.size(); ++i) kinds_[i] = parse_chunk(batch[i], games_[base + i], scratch_[0]);
    } else {
      if (!team_) team_ = std::make_unique<WorkerTeam>(threads_);
      // Runs of chunks, so that two threads seldom write games that share a cache line.
      constexpr std::size_t run_length = 16;
      std::atomic<std::size_t> next_run{0};
      team_->run([&](unsigned index) {
        Scratch& own = scratch_[index];
        for (std::size_t i; (i = next_run.fetch_add(run_length, std::memory_order_relaxed)) < batch.size();)
          for (std::size_t j = i; j < std::min(i + run_length, batch.size()); ++j)
            kinds_[j] = parse_chunk(batch[j], games_[base + j], own);
      });
    }
    if (text_start && !batch.empty()) text_start_game_ = kinds_[0] == ChunkKind::game;
    // Chunks past the limit count for nothing, as a serial parse would never have read them.
    std::size_t kept = base;
    for (std::size_t i = base; i < games_.size() && kept < max_games_; ++i) {
      switch (kinds_[i - base]) {
        case ChunkKind::game: left_out_.cut_short += games_[i].cut_short ? 1 : 0; break;
        case ChunkKind::set_up: ++left_out_.set_up; continue;
        case ChunkKind::no_moves: ++left_out_.no_moves; continue;
        case ChunkKind::nothing: continue;
      }
      if (kept != i) games_[kept] = std::move(games_[i]);
      ++kept;
    }
    games_.erase(games_.begin() + static_cast<std::ptrdiff_t>(kept), games_.end());
  }

  std::vector<PgnGame> take() { return std::move(games_); }
  // With the games of the text past the limit, from the number of game starts of the whole text, when
  // a limit cut the text.
  PgnLeftOut left_out(std::size_t game_starts, bool cut) const {
    PgnLeftOut out = left_out_;
    const std::size_t in_text = game_starts + (text_start_game_ ? 1 : 0);
    const std::size_t read = games_.size() + left_out_.total();
    if (cut || full()) out.past_limit = in_text > read ? in_text - read : 0;
    return out;
  }

 private:
  std::size_t max_games_;
  unsigned threads_;
  std::vector<Scratch> scratch_;
  std::unique_ptr<WorkerTeam> team_;  // made for the first batch that is shared out
  std::vector<PgnGame> games_;
  std::vector<ChunkKind> kinds_;  // of the batch being parsed
  PgnLeftOut left_out_;
  bool text_start_game_ = false;  // the text before the first game start gave a game
};

// Where collect_chunks left off: nothing (all handed over, or the collector is full), or the last
// chunk, unfinished, from `from` on; `at_game` tells whether it begins at a game start.
struct ChunksLeft {
  bool done = true;
  std::size_t from = 0;
  bool at_game = false;
};

// Splits text where games begin (game_starts.h; the part before the first one is a chunk too) and
// hands the chunks to the collector in batches; each chunk after a split begins with its tag section.
// `at_start`: the text is the start of the whole text; otherwise it begins at a game start.
// `at_end`: nothing follows, so the last chunk is whole too.
ChunksLeft collect_chunks(std::string_view text, bool at_start, bool at_end, GameCollector& games) {
  std::vector<std::string_view> batch;
  GameStartFinder starts(text, GameStartState{}, !at_start);
  std::size_t chunk_start = 0;
  ChunksLeft left{false, 0, !at_start};
  bool text_start = at_start;
  while (!games.full()) {
    const std::size_t size = games.batch_size();
    batch.clear();
    bool last = false;
    while (batch.size() < size) {
      const std::size_t next = starts.next();
      if (next == std::string_view::npos) {
        last = true;
        break;
      }
      batch.push_back(text.substr(chunk_start, next - chunk_start));
      left.from = next;
      left.at_game = true;
      chunk_start = next;
    }
    if (last && at_end) {
      batch.push_back(text.substr(chunk_start));
      games.parse(batch, text_start);
      return {};
    }
    if (!batch.empty()) games.parse(batch, text_start);
    text_start = text_start && batch.empty();
    if (last) return left;
  }
  return {};
}

unsigned all_cores() { return std::max(1u, std::thread::hardware_concurrency()); }

// What read_pgn_lines did.
struct LinesRead {
  bool opened = false;
  PgnTextIssue issue = PgnTextIssue::none;
  bool limited = false;  // stopped before the game past the limit
};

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

// UTF-8's byte-order mark, which some programs write before the first line: no part of it.
void drop_utf8_mark(std::string_view& text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
}

// Why split_lines stopped.
enum class SplitEnd { end, stopped, line_too_long };

// Reads the file a block at a time and hands its text on in whole lines: `lines` gets runs of whole
// lines, each ending in "\n"; `line` gets one line without its "\n" (one carried across blocks, and
// the last one when the file does not end in a line end). Each returns false to stop, and `first`,
// which sees the first block before anything is handed on, too. A line longer than pgn_line_limit
// ends the read.
template <class First, class Lines, class Line>
SplitEnd split_lines(int fd, First first, Lines lines, Line line) {
  std::string pending;  // the start of a line cut by the block boundary, at most pgn_line_limit bytes
  // A block is far shorter than the line limit, so only a line carried across blocks can reach it.
  static_assert(read_block_size < pgn_line_limit);
  std::string block(read_block_size, '\0');
  bool first_block = true;
  std::string_view data;
  while (read_block(fd, block, data)) {
    if (first_block) {
      if (!first(data)) return SplitEnd::stopped;
      drop_utf8_mark(data);
    }
    first_block = false;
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

// The game starts of the file's lines, as read_pgn_lines would hand them over; 0 when it is no file.
std::size_t count_file_game_starts(const std::filesystem::path& path) {
  PgnTextIssue issue = PgnTextIssue::none;
  const FdCloser file{open_pgn_file(path, issue)};
  if (file.fd < 0) return 0;
  GameStartState state;
  std::size_t starts = 0;
  split_lines(
      file.fd, [](std::string_view) { return true; },
      [&](std::string_view lines) {
        starts += count_game_starts(lines, state);
        return true;
      },
      [&](std::string_view line) {
        if (line_starts_game(line, state)) ++starts;
        return true;
      });
  return starts;
}

// The file's lines as read_pgn_file_text describes them, handed to `sink` as text of whole lines, each
// ending in "\n" (it returns false to stop). Says whether the file could be opened, the issue that
// stopped the read, if any, and whether the game limit did.
template <class Sink>
LinesRead read_pgn_lines(const std::filesystem::path& path, std::size_t max_games, Sink sink) {
  LinesRead result;
  const FdCloser file{open_pgn_file(path, result.issue)};
  if (file.fd < 0) return result;
  ::posix_fadvise(file.fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  result.opened = true;
  std::size_t games = 0;
  GameStartState starts;
  std::string line_out;
  // One line without its "\n"; returns false once the game limit is reached or the sink says stop.
  const auto take_line = [&](std::string_view text) {
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (line_starts_game(text, starts)) {
      if (games == max_games) {
        result.limited = true;
        return false;
      }
      ++games;
    }
    line_out.clear();
    if (is_valid_utf8(text)) line_out.append(text);
    else append_windows1252_as_utf8(text, line_out);
    line_out.push_back('\n');
    return sink(std::string_view(line_out));
  };
  // Whole lines as read. Most files need no change to a line and stay far from the game limit: then the
  // lines go to the sink at once instead of one by one.
  std::string without_cr;
  const auto take_lines = [&](std::string_view lines) {
    if (is_valid_utf8(lines)) {
      if (lines.find('\r') != std::string_view::npos) {
        without_cr.clear();
        for (std::size_t pos = 0; pos < lines.size();) {
          const std::size_t nl = lines.find('\n', pos);
          std::string_view line = lines.substr(pos, nl - pos);
          if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
          without_cr.append(line);
          without_cr.push_back('\n');
          pos = nl + 1;
        }
        lines = without_cr;
      }
      // Without a game limit the lines need not be counted at all.
      if (max_games == pgn_no_game_limit) return sink(lines);
      GameStartState after = starts;
      const std::size_t found = count_game_starts(lines, after);
      if (max_games - games >= found) {
        games += found;
        starts = after;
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

// The games of a whole text, on `threads` threads (0 counts as 1).
PgnFileGames collect_text(std::string_view text, std::size_t max_games, unsigned threads) {
  drop_utf8_mark(text);
  std::string decoded;
  if (!is_valid_utf8(text)) {
    decoded = utf8_by_line(text);
    text = decoded;
  }
  GameStartState start;
  const std::size_t starts = count_game_starts(text, start);
  GameCollector games(max_games, threads, starts + 1);
  collect_chunks(text, true, true, games);
  PgnFileGames result;
  result.left_out = games.left_out(starts, false);
  result.games = games.take();
  return result;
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
  result.issue = read_pgn_lines(path, max_games, [&](std::string_view lines) {
                   out.append(lines);
                   return true;
                 }).issue;
  if (result.issue == PgnTextIssue::utf16) out.clear();
  return result;
}

std::string read_pgn_file(const std::filesystem::path& path, std::size_t max_games) {
  return read_pgn_file_text(path, max_games).text;
}

PgnFileGames load_pgn_file(const std::filesystem::path& path, std::size_t max_file_games, std::size_t max_games,
                           unsigned threads) {
  // A look at the whole file first: the list of games is made at its size, and the games past a limit
  // can be told.
  const std::size_t starts = count_file_game_starts(path);
  GameCollector games(max_games, threads ? threads : all_cores(),
                      std::min(starts, max_file_games == pgn_no_game_limit ? starts : max_file_games) + 1);
  // Text is parsed a slice at a time, so the whole file is never held beside its games.
  constexpr std::size_t slice = std::size_t{1} << 18;
  std::string buffer;
  std::size_t parse_at = slice;  // grows while no chunk ends, so a file without a tag line is not rescanned
  bool at_start = true;
  const auto parse_finished_chunks = [&] {
    const ChunksLeft left = collect_chunks(buffer, at_start, false, games);
    if (left.done) {
      buffer.clear();
      return;
    }
    buffer.erase(0, left.from);
    at_start = at_start && !left.at_game;
  };
  const LinesRead read = read_pgn_lines(path, max_file_games, [&](std::string_view lines) {
    buffer.append(lines);
    if (buffer.size() >= parse_at) {
      parse_finished_chunks();
      parse_at = std::max(slice, 2 * buffer.size());
    }
    return !games.full();
  });
  PgnFileGames result;
  result.issue = read.issue;
  if (read.issue == PgnTextIssue::utf16) return result;
  if (!games.full() && (!buffer.empty() || !at_start)) collect_chunks(buffer, at_start, true, games);
  result.left_out = games.left_out(starts, read.limited);
  result.games = games.take();
  return result;
}

std::vector<PgnGame> parse_pgn_games(std::string_view text, std::size_t max_games) {
  return parse_pgn_games(text, max_games, all_cores());
}

std::vector<PgnGame> parse_pgn_games(std::string_view text, std::size_t max_games, unsigned threads) {
  return collect_text(text, max_games, threads).games;
}

PgnFileGames parse_pgn_collection(std::string_view text, std::size_t max_games, unsigned threads) {
  return collect_text(text, max_games, threads ? threads : all_cores());
}
