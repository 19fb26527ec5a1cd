#include "services/pgn/pgn.h"
#include "services/ascii_text.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <thread>
#include <fstream>
#include <optional>

#include "chess/board.h"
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

std::string with_elo(std::string_view name, std::string_view elo) {
  std::string out(name);
  if (!elo.empty()) {
    out += " (";
    out += elo;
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

// Buffers reused from game to game, so a game's lists are allocated once at their final size.
struct Scratch {
  std::vector<std::string> moves;
  std::vector<std::uint64_t> hashes;
};

// Walks the pieces of the movetext in order, replaying the moves while they stay legal.
class MovetextReader {
 public:
  MovetextReader(PgnGame& game, Scratch& scratch) : game_(game), scratch_(scratch) {
    scratch_.moves.clear();
    scratch_.hashes.clear();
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
    game_.moves.assign(scratch_.moves.begin(), scratch_.moves.end());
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
    board_.play_unchecked(*move);
    scratch_.hashes.push_back(board_.polyglot_key());
    scratch_.moves.push_back(san_);
  }

  PgnGame& game_;
  Scratch& scratch_;
  chess::Board board_ = chess::Board::start();
  bool replaying_ = true;
  std::uint32_t ply_ = 0;
  std::size_t comment_depth_ = 0;
  std::size_t variation_depth_ = 0;
  std::string comment_, variation_, san_;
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
  if (tags.result) game.result = std::string(*tags.result);
  if (tags.date && tags.date->size() > 3)
    game.date = std::string(is_utf8_boundary(*tags.date, 4) ? tags.date->substr(0, 4) : *tags.date);

  MovetextReader(game, scratch).read(movetext_of(chunk));
  if (game.moves.empty()) return std::nullopt;
  return game;
}

}  // namespace

std::string read_pgn_file(const std::filesystem::path& path, std::size_t max_games) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string out;
  std::error_code size_error;
  const std::uintmax_t size = std::filesystem::file_size(path, size_error);
  if (!size_error) out.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(size + 1, std::uintmax_t{1} << 28)));
  std::size_t events = 0;
  // Returns false once the game limit is reached.
  const auto take_line = [&](std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!is_valid_utf8(line)) return true;
    if (line.starts_with(event_prefix)) {
      if (events == max_games) return false;
      ++events;
    }
    out.append(line);
    out.push_back('\n');
    return true;
  };

  std::string pending;  // the start of a line cut by the block boundary
  std::array<char, 1 << 16> block;
  while (in) {
    in.read(block.data(), block.size());
    const std::string_view data(block.data(), static_cast<std::size_t>(in.gcount()));
    if (data.empty()) break;
    std::size_t pos = 0;
    while (true) {
      const std::size_t nl = data.find('\n', pos);
      if (nl == std::string_view::npos) {
        pending.append(data.substr(pos));
        break;
      }
      bool go_on;
      if (pending.empty()) {
        go_on = take_line(data.substr(pos, nl - pos));
      } else {
        pending.append(data.substr(pos, nl - pos));
        go_on = take_line(pending);
        pending.clear();
      }
      if (!go_on) return out;
      pos = nl + 1;
    }
  }
  if (!pending.empty()) take_line(pending);
  return out;
}

std::vector<PgnGame> parse_pgn_games(std::string_view text, std::size_t max_games) {
  return parse_pgn_games(text, max_games, std::max(1u, std::thread::hardware_concurrency()));
}

std::vector<PgnGame> parse_pgn_games(std::string_view text, std::size_t max_games, unsigned threads) {
  std::string repaired;
  if (!is_valid_utf8(text)) {
    repaired = utf8_lossy(text);
    text = repaired;
  }
  threads = std::max(1u, threads);
  std::vector<PgnGame> games;
  std::vector<std::string_view> batch;
  std::vector<std::optional<PgnGame>> parsed;
  std::vector<Scratch> scratch(threads);
  std::size_t pos = 0;
  bool at_end = false;
  while (!at_end && games.size() < max_games) {
    // A chunk gives at most one game: a batch never holds more chunks than games still wanted,
    // except that a parallel batch is large enough to share out.
    const std::size_t wanted = max_games - games.size();
    const std::size_t batch_size = threads == 1 ? std::min<std::size_t>(wanted, 256)
                                                : std::clamp<std::size_t>(wanted, 64 * threads, 4096);
    batch.clear();
    while (batch.size() < batch_size) {
      const std::size_t next = text.find(event_prefix, pos);
      batch.push_back(next == std::string_view::npos ? text.substr(pos) : text.substr(pos, next - pos));
      if (next == std::string_view::npos) {
        at_end = true;
        break;
      }
      pos = next + event_prefix.size();
    }
    parsed.assign(batch.size(), std::nullopt);
    const unsigned workers = batch.size() >= 8 * std::size_t{threads} ? threads : 1;
    std::atomic<std::size_t> next_chunk{0};
    const auto work = [&](Scratch& own) {
      for (std::size_t i; (i = next_chunk.fetch_add(1, std::memory_order_relaxed)) < batch.size();)
        parsed[i] = parse_chunk(batch[i], own);
    };
    if (workers == 1) {
      work(scratch[0]);
    } else {
      std::vector<std::jthread> pool;
      for (unsigned t = 1; t < workers; ++t) pool.emplace_back(work, std::ref(scratch[t]));
      work(scratch[0]);
    }
    for (auto& game : parsed) {
      if (games.size() == max_games) break;
      if (game) games.push_back(std::move(*game));
    }
  }
  return games;
}
