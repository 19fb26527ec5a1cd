#include "services/pgn/movetext_reader.h"

#include <string.h>

#include "chess/polyglot.h"
#include "chess/san.h"
#include "chess/uci.h"
#include "services/ascii_text.h"
#include "services/pgn/movetext_chars.h"
#include "services/pgn/pgn_comment.h"
#include "services/pgn/termination.h"

namespace {

// The length of the evaluation or judgement glyph that `text` begins with, 0 for none: the signs of
// printed annotation (‼ ⁇ ⁉ ⁈ □ ± ∓ ⩲ ⩱ ∞ ∆ ⌓ → ↑ ⇆ ⊕ ⟳ ⨀ and the minus sign of +− and −+).
std::size_t glyph_length(std::string_view text) {
  if (text.size() < 2) return 0;
  const auto b0 = static_cast<unsigned char>(text[0]), b1 = static_cast<unsigned char>(text[1]);
  if (b0 == 0xC2) return b1 == 0xB1 ? 2 : 0;  // ±
  if (b0 != 0xE2 || text.size() < 3) return 0;
  const auto b2 = static_cast<unsigned char>(text[2]);
  switch (b1) {
    case 0x80: return b2 == 0xBC ? 3 : 0;                          // ‼
    case 0x81: return b2 >= 0x87 && b2 <= 0x89 ? 3 : 0;            // ⁇ ⁈ ⁉
    case 0x86: return b2 == 0x91 || b2 == 0x92 ? 3 : 0;            // ↑ →
    case 0x87: return b2 == 0x86 ? 3 : 0;                          // ⇆
    case 0x88: return b2 == 0x86 || b2 == 0x92 || b2 == 0x93 || b2 == 0x9E ? 3 : 0;  // ∆ − ∓ ∞
    case 0x8A: return b2 == 0x95 ? 3 : 0;                          // ⊕
    case 0x8C: return b2 == 0x93 ? 3 : 0;                          // ⌓
    case 0x96: return b2 == 0xA1 ? 3 : 0;                          // □
    case 0x9F: return b2 == 0xB3 ? 3 : 0;                          // ⟳
    case 0xA8: return b2 == 0x80 ? 3 : 0;                          // ⨀
    case 0xA9: return b2 == 0xB1 || b2 == 0xB2 ? 3 : 0;            // ⩱ ⩲
    default: return 0;
  }
}

// A token of annotation signs only: "!?", "+-", "=", "+/=", "⩱", "+−". "--" is a null move, no sign.
bool is_annotation(std::string_view t) {
  bool dashes = true;
  for (std::size_t i = 0; i < t.size();) {
    const char c = t[i];
    if (c == '!' || c == '?' || c == '+' || c == '-' || c == '=' || c == '/' || c == '#') {
      dashes = dashes && c == '-';
      ++i;
    } else if (const std::size_t n = glyph_length(t.substr(i))) {
      dashes = false;
      i += n;
    } else {
      return false;
    }
  }
  return !(dashes && t.size() > 1);
}

bool is_skipped_token(std::string_view t) {
  if (t.front() == '$') return true;
  bool digits = true;
  for (const char c : t) {
    if (c == '.') return true;
    digits = digits && c >= '0' && c <= '9';
  }
  // "4. Ba4 !?": a judgement written apart from its move; "ep" after an en passant capture.
  return digits || is_annotation(t) || t == "ep";
}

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

// Strips check, mate and judgement marks, glyphs written on the move and "ep" after a capture, and
// reads zero-castling as castling, in that order.
void clean_san(std::string_view token, std::string& out) {
  out.resize(token.size());
  char* kept = out.data();
  bool zero = false, marks = false;
  for (std::size_t i = 0; i < token.size();) {
    const char c = token[i];
    if (c == '+' || c == '#') {
      ++i;
      continue;
    }
    if (static_cast<unsigned char>(c) >= 0x80) {
      if (const std::size_t n = glyph_length(token.substr(i))) {
        i += n;
        continue;
      }
    }
    zero = zero || c == '0';
    marks = marks || c == '!' || c == '?';
    *kept++ = c;
    ++i;
  }
  out.resize(static_cast<std::size_t>(kept - out.data()));
  if (zero && out.find("0-0") != std::string::npos) {
    replace_all(out, "0-0-0", "O-O-O");
    replace_all(out, "0-0", "O-O");
  }
  if (marks) std::erase_if(out, [](char c) { return c == '!' || c == '?'; });
  // "exd6ep": the rank the capture lands on comes just before.
  if (out.size() > 2 && out.ends_with("ep") && out[out.size() - 3] >= '1' && out[out.size() - 3] <= '8') out.resize(out.size() - 2);
}

// Whether the text names two squares, a move's from square and its to square.
bool names_two_squares(std::string_view text) {
  int squares = 0;
  for (std::size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] >= 'a' && text[i] <= 'h' && text[i + 1] >= '1' && text[i + 1] <= '8') ++squares;
  return squares >= 2;
}

bool is_token_char(const char* at, const char* end) { return at < end && continues_token(*at); }

// The length of "e.p." or "e.p" at `at`, written apart from its move, or after the move's square
// ("exd6e.p."); 0 when it is not there.
std::size_t en_passant_mark(const char* at, const char* end) {
  if (end - at >= 3 && at[0] == 'e' && at[1] == '.' && at[2] == 'p' && !is_token_char(at + 3, end))
    return at + 3 < end && at[3] == '.' ? 4 : 3;
  return 0;
}

// Where the text that a reader walks begins: at a line's start or inside a line.
struct TextStart {
  const char* begin = nullptr;
  bool line_start = true;
  bool at_line_start(const char* at) const { return at == begin ? line_start : at[-1] == '\n'; }
};

// Reads a side line from just after its "(" to its ")", with the side lines and comments inside it,
// into `text` (the words of its comments through `comment`); returns where reading goes on, none when
// it is left open: then it swallows the rest of the game's text.
std::optional<const char*> read_side_line(const char* at, const char* end, const TextStart& start, std::string& text,
                                          std::string& comment) {
  text.clear();
  std::size_t depth = 1;
  bool space = false;
  // Each piece of the text after one blank at most; none at the start.
  const auto put = [&](std::string_view piece) {
    if (space && !text.empty()) text += ' ';
    space = false;
    text += piece;
  };
  while (at < end) {
    const char ch = *at;
    if (is_ascii_blank(ch)) {
      space = true;
      ++at;
    } else if (ch == '%' && start.at_line_start(at)) {
      at = comment_end(at, end, ';');
    } else if (ch == '{' || ch == ';') {
      const char* close = comment_end(at + 1, end, ch);
      if (ch == '{' && close == end) return std::nullopt;
      comment.clear();
      if (append_comment_words(std::string_view(at + 1, static_cast<std::size_t>(close - at - 1)), comment)) {
        put("{");
        text += comment;
        text += '}';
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
      if (--depth == 0) return at;
      space = false;
      text += ')';
    } else {
      const char* word_end = at + 1;
      while (word_end < end && !is_ascii_blank(*word_end) && movetext_char_class(*word_end) != MovetextChar::bracket) ++word_end;
      put(std::string_view(at, static_cast<std::size_t>(word_end - at)));
      at = word_end;
    }
  }
  return std::nullopt;
}

// Walks the pieces of the movetext in order, replaying the moves while they stay legal.
class MovetextReader {
 public:
  MovetextReader(PgnGame& game, MovetextScratch& scratch)
      : game_(game), scratch_(scratch), comment_(scratch.comment), variation_(scratch.variation), san_(scratch.san) {
    scratch_.moves.clear();
    scratch_.hashes.clear();
  }

  MovetextEnd read(std::string_view text, bool line_start) {
    start_ = {text.data(), line_start};
    const char* at = text.data();
    const char* const end = at + text.size();
    while (at < end && !end_.termination) {
      switch (movetext_char_class(*at)) {
        case MovetextChar::separator:
          ++at;
          break;
        case MovetextChar::other:
          at = token(at, end);
          break;
        case MovetextChar::bracket:
          at = bracket(at, end);
          break;
      }
    }
    game_.moves = scratch_.moves;
    game_.position_hashes.assign(scratch_.hashes.begin(), scratch_.hashes.end());
    return end_;
  }

 private:
  // The token at `at`; returns where reading goes on.
  const char* token(const char* at, const char* end) {
    if (*at == '%' && start_.at_line_start(at)) return comment_end(at, end, ';');  // an escape line
    end_.any_token = true;
    if (const std::size_t mark = en_passant_mark(at, end)) return at + mark;
    // A move token runs to the next separator, bracket or ";".
    const char* token_end = at + 1;
    while (is_token_char(token_end, end)) ++token_end;
    std::string_view text(at, static_cast<std::size_t>(token_end - at));
    // "exd6e.p.": the mark's "e" ends the move's token.
    std::size_t mark = 0;
    if (text.size() > 3 && text.back() == 'e' && text[text.size() - 2] >= '1' && text[text.size() - 2] <= '8')
      if ((mark = en_passant_mark(token_end - 1, end))) text.remove_suffix(1);
    if (const std::optional<std::string_view> result = read_termination(text)) {
      end_.termination = result;
      return token_end;
    }
    move_piece(text);
    return mark ? token_end - 1 + mark : token_end;
  }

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
    if (ch == '(') {
      const std::optional<const char*> after = read_side_line(at, end, start_, variation_, comment_);
      if (!after) return end;
      if (!variation_.empty() && ply_ > 0) add_note(game_.variations[ply_ - 1], variation_);
      return *after;
    }
    return at;  // a stray closing bracket only separates tokens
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
    if (san_.empty()) return;
    ++ply_;
    if (!replaying_) return;
    std::optional<chess::Move> move = chess::parse_san(board_, san_);
    const bool from_square = names_two_squares(san_);
    if (!move && from_square) move = chess::parse_long_algebraic(board_, san_);
    // A move written with its from square ("Ng1f3", "h4xg5", "e2e4") is kept as SAN, without its check
    // sign as every move.
    if (move && from_square) {
      san_ = chess::to_san(board_, *move);
      while (!san_.empty() && (san_.back() == '+' || san_.back() == '#')) san_.pop_back();
    }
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
  MovetextScratch& scratch_;
  chess::Board board_ = pgn_start_board();
  std::uint64_t key_ = pgn_start_key();
  bool replaying_ = true;
  std::uint32_t ply_ = 0;
  std::string &comment_, &variation_, &san_;
  TextStart start_;
  MovetextEnd end_;
};

}  // namespace

const chess::Board& pgn_start_board() {
  static const chess::Board board = chess::Board::start();
  return board;
}

std::uint64_t pgn_start_key() {
  static const std::uint64_t key = pgn_start_board().polyglot_key();
  return key;
}

MovetextEnd read_movetext(std::string_view text, bool line_start, PgnGame& game, MovetextScratch& scratch) {
  return MovetextReader(game, scratch).read(text, line_start);
}
