/*
 * Holds a game as a tree of RecordMove nodes. Each node keeps the position after its move, its
 * texts, evaluation, note and glyphs, its continuations in `next` (the first one is the main
 * line), the side-line texts it could not read in `unread`, and in `written` the text of the side
 * line it begins. record_tree builds the tree from a snapshot, reading each stored variation with
 * read_side_line. first_branch walks the first branches back into a snapshot, writing side lines
 * with side_line_text. take_branch makes a move the first branch at a ply, merge_moves folds one
 * tree into another, and show_line splits a snapshot into played and redo lists. `written` is
 * cleared whenever a branch changes, so the text is rebuilt.
 */
#include "app/board/record_tree.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <utility>

#include "app/board/board_helpers.h"
#include "app/board/game_loading.h"
#include "app/screen_state.h"
#include "chess/san.h"
#include "chess/uci.h"
#include "services/ascii_text.h"
#include "services/engine/review_result.h"

namespace {

// The lines of a text, "\n" between them.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  // "a\nb" gives "a" and "b"; "a\n" gives "a" and ""; an empty text gives one empty line.
  for (std::size_t at = 0; at <= text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

void add_line(std::string& text, std::string_view line) {
  if (!text.empty()) text += '\n';
  text += line;
}

// The review's classes and the loaded game's book marks are the program's own labels, made again by
// a review or a load: a side line's text keeps only the comments.
bool program_label(std::string_view note) {
  // Only exact matches count, so a comment that merely contains a class word is kept.
  if (note == book_mark) return true;
  for (const MoveClass c : {MoveClass::Blunder, MoveClass::Mistake, MoveClass::Inaccuracy, MoveClass::Excellent,
                            MoveClass::Good, MoveClass::Best})
    if (note == move_class_text(c)) return true;
  return false;
}

// --- Reading a side line's text ---------------------------------------------------------------------

bool ends_word(char c) { return is_ascii_blank(c) || c == '{' || c == '}' || c == '(' || c == ')'; }

// Where the bracket opened just before `at` closes, braces skipped; npos when it never does.
std::size_t closing_bracket(std::string_view text, std::size_t at) {
  // Depth starts at 1 for the bracket already open. A '{' jumps to its '}', so brackets inside
  // comments are not counted. An unclosed brace gives npos.
  int depth = 1;
  for (; at < text.size(); ++at) {
    if (text[at] == '{') {
      at = text.find('}', at);
      if (at == std::string_view::npos) return at;
    } else if (text[at] == '(') {
      ++depth;
    } else if (text[at] == ')' && --depth == 0) {
      return at;
    }
  }
  return std::string_view::npos;
}

bool is_glyph(std::string_view word) {
  // Words here are never empty, since they start at a character that ends no word. "$14", "!",
  // "?!" and "!!" are glyphs.
  return word.front() == '$' || word.find_first_not_of("!?") == std::string_view::npos;
}

// "12." and "12..." go; "12...Nc6" keeps its move.
std::string_view without_number(std::string_view word) {
  std::size_t i = 0;
  while (i < word.size() && std::isdigit(static_cast<unsigned char>(word[i]))) ++i;
  // Example: "12." becomes "", which skipped_word drops. "12...Nc6" becomes "Nc6". "e4" has no
  // leading digits and is returned as it is.
  if (i == 0 || i == word.size() || word[i] != '.') return word;
  while (i < word.size() && word[i] == '.') ++i;
  return word.substr(i);
}

bool skipped_word(std::string_view word) {
  // Game ends, and the mark the notation writes after an en-passant capture.
  return word.empty() || word == "1-0" || word == "0-1" || word == "1/2-1/2" || word == "*" || word == "e.p." ||
         word.find_first_not_of('.') == std::string_view::npos;
}

// --- Writing ------------------------------------------------------------------------------------------

void write_alternatives(std::vector<std::string>& pieces, const RecordMove& parent, std::size_t ply) {
  // next[0] is the move being written, so the alternatives start at 1 and take the same ply
  // number. Unread texts follow as they were read, in brackets.
  for (std::size_t i = 1; i < parent.next.size(); ++i) pieces.push_back("(" + side_line_text(parent.next[i], ply) + ")");
  for (const std::string& unread : parent.unread) pieces.push_back("(" + unread + ")");
}

std::string side_lines_at(const RecordMove& parent, std::size_t ply) {
  // One side line per line: the form move_variations stores, which record_tree reads back line by
  // line.
  std::string text;
  for (std::size_t i = 1; i < parent.next.size(); ++i) add_line(text, side_line_text(parent.next[i], ply));
  for (const std::string& unread : parent.unread) add_line(text, unread);
  return text;
}

// --- Merging ---------------------------------------------------------------------------------------

RecordMove* child_to(RecordMove& parent, const chess::Board& after) {
  for (RecordMove& c : parent.next)
    if (c.after == after) return &c;
  return nullptr;
}

// Both stand for one position. True when `into` changed; a side line that changed is written anew.
bool merge_moves(RecordMove& into, const RecordMove& from) {
  // Example: into.next = [A, B, C] and from.next = [C, D] give the keys A 0, B 4, C 1, D 2. The
  // result is A, C, D, B, and `changed` is true because the order moved.
  bool changed = false;
  // The order: the first branch of `into`, then the branches in the order `from` has them (the
  // lines explored last come first), then the others of `into`.
  const std::size_t unmatched = from.next.size() + 1;
  std::vector<std::size_t> key(into.next.size(), unmatched);
  std::vector<RecordMove> added;
  std::vector<std::size_t> added_key;
  for (std::size_t j = 0; j < from.next.size(); ++j) {
    const RecordMove& c = from.next[j];
    std::size_t i = 0;
    while (i < into.next.size() && into.next[i].after != c.after) ++i;
    if (i == into.next.size()) {
      added.push_back(c);
      added_key.push_back(j + 1);
      changed = true;
    } else if (key[i] == unmatched) {
      changed = merge_moves(into.next[i], c) || changed;
      key[i] = j + 1;
    }
  }
  // The first branch of `into` keeps key 0 even when it was matched, so the main line never moves.
  if (!into.next.empty()) key[0] = 0;
  std::vector<std::pair<std::size_t, RecordMove>> keyed;
  for (std::size_t i = 0; i < into.next.size(); ++i) keyed.emplace_back(key[i] == unmatched ? unmatched + i : key[i], std::move(into.next[i]));
  for (std::size_t k = 0; k < added.size(); ++k) keyed.emplace_back(added_key[k], std::move(added[k]));
  const bool in_order = std::is_sorted(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  changed = changed || !in_order;
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  into.next.clear();
  for (auto& entry : keyed) into.next.push_back(std::move(entry.second));
  for (const std::string& unread : from.unread)
    if (std::find(into.unread.begin(), into.unread.end(), unread) == into.unread.end()) {
      into.unread.push_back(unread);
      changed = true;
    }
  // A changed node loses its cached text, so side_line_text writes it anew.
  if (changed) into.written.clear();
  return changed;
}

// Adds a side line read for `parent`, or what it adds to a branch that begins with the same move.
void add_branch(RecordMove& parent, RecordMove side) {
  // Only the continuations and unread texts are merged. The existing branch keeps its texts,
  // evaluation and glyphs, and keeps its note unless it had none.
  if (RecordMove* same = child_to(parent, side.after)) {
    RecordMove from;
    from.after = same->after;
    from.next = std::move(side.next);
    from.unread = std::move(side.unread);
    if (merge_moves(*same, from)) same->written.clear();
    if (same->note.empty()) same->note = std::move(side.note);
    return;
  }
  // A new first move is appended after the existing branches.
  parent.next.push_back(std::move(side));
}

}  // namespace

std::optional<RecordMove> read_side_line(std::string_view text, const chess::Board& before, std::vector<RecordMove>& also,
                                         std::vector<std::string>& also_unread) {
  // Blanks are skipped, and a {comment} joins the note of the last move read, or the lead before
  // any move. A (bracket) is read recursively from the position before the last move. Other words
  // are glyphs, move numbers, skipped marks or SAN. An unclosed bracket, a stray closing one or an
  // unreadable move makes the whole text unreadable.
  text = trim_blank(text);
  std::vector<RecordMove> chain;
  std::vector<chess::Board> befores;  // the position before each move of the chain
  std::vector<std::vector<RecordMove>> alternatives;  // the side lines of each move of the chain
  std::vector<std::vector<std::string>> unread;
  std::string lead;  // comments before the first move
  chess::Board board = before;
  bool brackets_at_first = false;
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    if (is_ascii_blank(c)) {
      ++at;
    } else if (c == '{') {
      const std::size_t close = text.find('}', at + 1);
      // An unclosed comment makes the whole text unreadable.
      if (close == std::string_view::npos) return std::nullopt;
      const std::string_view comment = trim_blank(text.substr(at + 1, close - at - 1));
      if (!comment.empty()) add_line(chain.empty() ? lead : chain.back().note, comment);
      at = close + 1;
    } else if (c == '(') {
      const std::size_t close = closing_bracket(text, at + 1);
      // A bracket before any move has nothing to be a side line of, so the text is unreadable.
      if (close == std::string_view::npos || chain.empty()) return std::nullopt;
      const std::string_view inner = trim_blank(text.substr(at + 1, close - at - 1));
      // Brackets hold alternatives to the last move read, so they are read from the position
      // before it.
      std::vector<RecordMove>& beside = alternatives.back();
      const std::size_t first = beside.size();
      // The nested read appends its own first move's alternatives to `beside`, and inserting at
      // `first` keeps the read line ahead of them. Example: "(d4 (c4))" gives d4, then c4.
      if (std::optional<RecordMove> side = read_side_line(inner, befores.back(), beside, unread.back()))
        beside.insert(beside.begin() + static_cast<std::ptrdiff_t>(first), std::move(*side));
      else if (!inner.empty())
        unread.back().push_back(std::string(inner));
      // This text's first-move alternatives are moved out to `also`, so the text can no longer
      // serve as its cached form.
      if (chain.size() == 1) brackets_at_first = true;
      at = close + 1;
    } else if (c == ')' || c == '}') {
      return std::nullopt;
    } else {
      std::size_t end = at;
      while (end < text.size() && !ends_word(text[end])) ++end;
      const std::string_view word = text.substr(at, end - at);
      at = end;
      if (is_glyph(word)) {
        // Glyphs join the last move's glyphs with a space; a glyph before any move is dropped.
        if (!chain.empty()) chain.back().glyphs += (chain.back().glyphs.empty() ? "" : " ") + std::string(word);
        continue;
      }
      const std::string_view san = without_number(word);
      if (skipped_word(san)) continue;
      const std::optional<chess::Move> move = chess::parse_san(board, san);
      // One unreadable SAN makes the whole text unreadable, and the caller then keeps it as unread
      // text.
      if (!move) return std::nullopt;
      RecordMove m;
      m.move = *move;
      m.san = std::string(san);
      befores.push_back(board);
      // The move came from parse_san on this same board.
      board.play_unchecked(*move);
      m.after = board;
      chain.push_back(std::move(m));
      // One empty slot per move keeps alternatives[k] and unread[k] aligned with chain[k].
      alternatives.emplace_back();
      unread.emplace_back();
    }
  }
  // A text with only comments, glyphs or skipped words yields no line.
  if (chain.empty()) return std::nullopt;
  if (!lead.empty()) {
    // Comments before the first move come first in its note, above any comment after it.
    if (!chain.front().note.empty()) add_line(lead, chain.front().note);
    chain.front().note = std::move(lead);
  }
  // Side lines of the first move stand beside this one; those of a later move hang from the one before.
  for (RecordMove& side : alternatives.front()) also.push_back(std::move(side));
  for (std::string& side : unread.front()) also_unread.push_back(std::move(side));
  // The chain is linked from the end, so each parent receives a child that is already complete.
  // Side lines of chain[k] are alternatives to it, added after it.
  for (std::size_t k = chain.size() - 1; k > 0; --k) {
    RecordMove& parent = chain[k - 1];
    parent.next.push_back(std::move(chain[k]));
    for (RecordMove& side : alternatives[k]) add_branch(parent, std::move(side));
    parent.unread = std::move(unread[k]);
  }
  // A side line beside the first move now stands apart from this text, so the text is written anew.
  if (!brackets_at_first) chain.front().written = std::string(text);
  return std::move(chain.front());
}

std::string side_line_text(const RecordMove& first, std::size_t ply) {
  // The cached text, when set, is returned unchanged.
  if (!first.written.empty()) return first.written;
  std::vector<std::string> pieces;
  // A Black move is numbered ("3...Nc6" at ply 5) only at the start of the line and after a
  // comment or side lines.
  bool numbered = true;  // the next Black move takes its number ("3...Nc6")
  const RecordMove* parent = nullptr;
  // `ply` is the move's half-move index from the game start: even is White, and ply / 2 + 1 is the
  // move number.
  for (const RecordMove* m = &first;; ++ply) {
    if (ply % 2 == 0)
      pieces.push_back(fmt::format("{}. {}", ply / 2 + 1, m->san));
    else if (numbered)
      pieces.push_back(fmt::format("{}...{}", ply / 2 + 1, m->san));
    else
      pieces.push_back(" " + m->san);
    numbered = false;
    if (!m->glyphs.empty()) pieces.push_back(m->glyphs);
    // The note is split into lines; blank lines and program labels are left out, and each comment
    // is written in braces.
    for (const std::string_view note : lines_of(m->note))
      if (!trim_blank(note).empty() && !program_label(note)) {
        pieces.push_back("{" + std::string(note) + "}");
        numbered = true;
      }
    // The alternatives to `m` are its siblings under `parent`, written after it. The first move's
    // siblings belong to the caller and are not written here.
    if (parent && (parent->next.size() > 1 || !parent->unread.empty())) {
      write_alternatives(pieces, *parent, ply);
      numbered = true;
    }
    if (m->next.empty()) break;
    parent = m;
    m = &m->next.front();
  }
  std::string text;
  // The pieces are joined with spaces and the ends trimmed.
  for (const std::string& piece : pieces) text += piece + ' ';
  return std::string(trim_blank(text));
}

RecordTree record_tree(const GameSnapshot& line) {
  RecordTree tree;
  // The root node holds the start position and the first evaluation. The move of ply k is a child
  // of node k, and evals[k + 1] belongs to it.
  tree.start.after = line.positions.empty() ? chess::Board::start() : line.positions.front();
  tree.start.eval = line.evals.empty() ? 0.0f : line.evals.front();
  RecordMove* parent = &tree.start;
  for (std::size_t ply = 0; ply + 1 < line.positions.size(); ++ply) {
    RecordMove m;
    m.after = line.positions[ply + 1];
    if (ply < line.san_moves.size()) m.san = line.san_moves[ply];
    if (ply < line.move_texts.size()) m.text = line.move_texts[ply];
    if (ply + 1 < line.evals.size()) m.eval = line.evals[ply + 1];
    if (const auto it = line.move_annotations.find(static_cast<std::uint32_t>(ply)); it != line.move_annotations.end())
      m.note = it->second;
    parent->next.push_back(std::move(m));
    // Variations of a ply are read from the position before it, so they stand beside the ply's own
    // move. Texts that cannot be read are kept in `unread`.
    if (const auto it = line.move_variations.find(static_cast<std::uint32_t>(ply)); it != line.move_variations.end()) {
      std::vector<RecordMove> given;
      for (const std::string_view text : lines_of(it->second)) {
        if (trim_blank(text).empty()) continue;
        const std::size_t at = given.size();
        // The read line goes in at `at`, ahead of the first-move alternatives that the read
        // appended.
        if (std::optional<RecordMove> side = read_side_line(text, parent->after, given, parent->unread))
          given.insert(given.begin() + static_cast<std::ptrdiff_t>(at), std::move(*side));
        else
          parent->unread.push_back(std::string(trim_blank(text)));
      }
      // A side line that begins with the line's own move is the line: what it adds goes there.
      for (RecordMove& side : given) add_branch(*parent, std::move(side));
    }
    // The line's own move was pushed first, and add_branch only merges into it or appends after
    // it, so front() continues the line.
    parent = &parent->next.front();
  }
  return tree;
}

// Turns the first branches back into a snapshot; the side lines at each ply are written one per
// line into move_variations.
GameSnapshot first_branch(const RecordTree& tree, Language lang) {
  GameSnapshot line;
  line.positions.push_back(tree.start.after);
  line.evals.push_back(tree.start.eval);
  const RecordMove* parent = &tree.start;
  for (std::uint32_t ply = 0; !parent->next.empty(); ++ply) {
    const RecordMove& m = parent->next.front();
    if (m.text.empty()) {
      // Nodes from read_side_line have a move but no display text. Otherwise move_between derives
      // the move from the two positions, and without one the SAN serves as both texts.
      const std::optional<chess::Move> move = m.move ? m.move : move_between(parent->after, m.after);
      const PlyTexts texts = move ? ply_texts(parent->after, chess::to_uci(*move), lang) : PlyTexts{m.san, m.san};
      line.move_texts.push_back(texts.display);
      line.san_moves.push_back(texts.english);
    } else {
      line.move_texts.push_back(m.text);
      line.san_moves.push_back(m.san);
    }
    line.positions.push_back(m.after);
    line.evals.push_back(m.eval);
    if (!m.note.empty()) line.move_annotations[ply] = m.note;
    if (std::string sides = side_lines_at(*parent, ply); !sides.empty()) line.move_variations[ply] = std::move(sides);
    parent = &m;
  }
  return line;
}

void show_line(App& app, const GameSnapshot& line, std::size_t shown) {
  const std::size_t plies = line.positions.empty() ? 0 : line.positions.size() - 1;
  // Example: a 5-ply snapshot shown to 2 gives 3 played positions, and the redo stack holds
  // positions 5, 4, 3. back() is position 3, the next ply.
  shown = std::min(shown, plies);
  const auto split = [shown](const auto& all, auto& played, auto& ahead, std::size_t first) {
    const std::size_t cut = std::min(all.size(), shown + first);
    played.assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(cut));
    // The reversed range leaves out the first `cut` elements, so the ahead lists run last-first.
    ahead.assign(all.rbegin(), all.rend() - static_cast<std::ptrdiff_t>(cut));
  };
  if (line.positions.empty()) {
    // An empty snapshot leaves only the start position and nothing ahead.
    app.positions = {chess::Board::start()};
    app.positions_redo.clear();
  } else {
    split(line.positions, app.positions, app.positions_redo, 1);
  }
  split(line.move_texts, app.move_texts, app.move_texts_redo, 0);
  split(line.san_moves, app.san_moves, app.san_moves_redo, 0);
  std::vector<float> evals = line.evals;
  // Evaluations are padded with 0 or cut to plies + 1, at least 1, so they line up with the
  // positions.
  evals.resize(std::max<std::size_t>(plies + 1, 1), 0.0f);
  split(evals, app.evals, app.evals_redo, 1);
  app.move_annotations = line.move_annotations;
  app.move_variations = line.move_variations;
  // Stamping comes after both maps are replaced.
  stamp_annotations(app);
  stamp_variations(app);
}

void take_branch(RecordTree& tree, std::size_t ply, RecordMove played) {
  RecordMove* parent = &tree.start;
  // Walks `ply` first branches, stopping early on a shorter line, to reach the node before the
  // ply.
  for (std::size_t k = 0; k < ply && !parent->next.empty(); ++k) parent = &parent->next.front();
  auto& next = parent->next;
  const auto known = std::find_if(next.begin(), next.end(), [&](const RecordMove& m) { return m.after == played.after; });
  // An existing branch to the same position is reused with its continuations and note. Its texts,
  // evaluation and move are taken from `played`, and its cached text is cleared.
  if (known != next.end()) {
    // The side line that begins with the move is the line now: its own moves and notes go on.
    RecordMove taken = std::move(*known);
    next.erase(known);
    taken.text = std::move(played.text);
    taken.san = std::move(played.san);
    taken.eval = played.eval;
    taken.move = played.move;
    taken.written.clear();
    played = std::move(taken);
  }
  // The move becomes the first branch, and the former first branch becomes the second, written as
  // a side line.
  next.insert(next.begin(), std::move(played));
}

void merge_record(RecordTree& into, const RecordTree& from) {
  // Trees that begin from different positions are left unmerged.
  if (into.start.after != from.start.after) return;
  merge_moves(into.start, from.start);
}
