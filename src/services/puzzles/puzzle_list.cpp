/*
 * Packs each puzzle into compact bytes in shared blocks, with an index entry of block and offset
 * per puzzle; each read decodes those bytes into a fresh Puzzle. Integers are stored as zigzag
 * varints, and each text is tagged packed or plain; a text is packed only when its packed form
 * decodes back to exactly the same text. Lengths and counts alone mark where fields end, so pack
 * and unpack must visit the fields in the same order. push_back fills the last block until it is
 * full or sealed by append, which takes over whole blocks and rebases their entries.
 */
#include "services/puzzles/puzzle_list.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

#include "services/settings/enums.h"

namespace {

// Each block holds 256 KiB unless a single packed puzzle is larger, so offsets fit in the 32-bit
// Entry offset.
constexpr std::size_t block_bytes = std::size_t{256} << 10;

// Each text starts with one of these: kept as it stands, or in its packed form.
enum : unsigned char { as_text = 0, packed = 1 };

// Base-128 with the low group first and the high bit set on every byte but the last: 300 goes out
// as 0xAC 0x02.
void put_varint(std::string& out, std::uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<char>((v & 0x7f) | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<char>(v));
}

// Reads until a byte below 0x80 and advances p past it, with no bound on p, so it needs bytes
// written by put_varint.
std::uint64_t get_varint(const char*& p) {
  std::uint64_t v = 0;
  for (int shift = 0;; shift += 7) {
    const auto byte = static_cast<unsigned char>(*p++);
    v |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
    if (byte < 0x80) return v;
  }
}

// Zigzag form keeps small negative numbers short: 0, -1, 1, -2 become 0, 1, 2, 3, each a single
// byte.
void put_int(std::string& out, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  put_varint(out, (u << 1) ^ (v < 0 ? 0xffffffffu : 0u));
}

// Undoes put_int: 3 shifts to 1, and its low bit 1 makes the mask all ones, which gives -2.
std::int32_t get_int(const char*& p) {
  const auto u = static_cast<std::uint32_t>(get_varint(p));
  return static_cast<std::int32_t>((u >> 1) ^ (0u - (u & 1)));
}

void put_bytes(std::string& out, std::string_view text) {
  put_varint(out, text.size());
  out.append(text);
}

// The view points into the block, so callers copy it into a std::string.
std::string_view get_bytes(const char*& p) {
  const auto n = static_cast<std::size_t>(get_varint(p));
  const std::string_view text(p, n);
  p += n;
  return text;
}

void put_plain(std::string& out, std::string_view text) {
  out.push_back(static_cast<char>(as_text));
  put_bytes(out, text);
}

// --- FEN: the placement as which squares hold a piece and which piece, the rest as it stands ---

constexpr std::string_view piece_letters = "PNBRQKpnbrqk";

// The placement, the text before the first blank, goes as eight occupancy bytes (bit rank*8+file,
// with the FEN's first rank at bit 0). Then comes one nibble per piece holding its index in
// piece_letters, two pieces to a byte, and finally the rest of the FEN, blank included, as bytes.
void put_fen(std::string& out, std::string_view fen) {
  const std::size_t placement_end = std::min(fen.find(' '), fen.size());
  std::uint64_t occupied = 0;
  std::array<unsigned char, 64> pieces{};
  int count = 0;
  int square = 0;
  int rank_squares = 0;
  int ranks = 1;
  bool after_digit = false;
  // Only a placement that get_fen writes back identically is packed: eight ranks of eight squares,
  // not empty, and no two digits in a row, since "44" would come back as "8".
  bool canonical = placement_end > 0;
  for (std::size_t i = 0; i < placement_end && canonical; ++i) {
    const char c = fen[i];
    if (c == '/') {
      canonical = rank_squares == 8 && ++ranks <= 8;
      rank_squares = 0;
      after_digit = false;
    } else if (c >= '1' && c <= '8') {
      canonical = !after_digit && rank_squares + (c - '0') <= 8;
      rank_squares += c - '0';
      square += c - '0';
      after_digit = true;
    } else if (const auto letter = piece_letters.find(c); letter != std::string_view::npos) {
      // A ninth square in a rank would shift past the board's 64 bits.
      if (rank_squares >= 8) {
        canonical = false;
        continue;
      }
      occupied |= std::uint64_t{1} << square;
      pieces[static_cast<std::size_t>(count++)] = static_cast<unsigned char>(letter);
      ++square;
      ++rank_squares;
      after_digit = false;
    } else {
      canonical = false;
    }
  }
  // A text that breaks any rule, or stops short of eight full ranks, is kept as it stands.
  if (!canonical || ranks != 8 || rank_squares != 8) return put_plain(out, fen);
  out.push_back(static_cast<char>(packed));
  for (int b = 0; b < 8; ++b) out.push_back(static_cast<char>((occupied >> (8 * b)) & 0xff));
  // With an odd count, the last high nibble reads pieces[count], which is still zero from its
  // initializer and which get_fen never decodes.
  for (int i = 0; i < count; i += 2)
    out.push_back(static_cast<char>(pieces[static_cast<std::size_t>(i)] | (pieces[static_cast<std::size_t>(i + 1)] << 4)));
  put_bytes(out, fen.substr(placement_end));
}

std::string get_fen(const char*& p) {
  if (static_cast<unsigned char>(*p++) == as_text) return std::string(get_bytes(p));
  std::uint64_t occupied = 0;
  for (int b = 0; b < 8; ++b) occupied |= std::uint64_t{static_cast<unsigned char>(*p++)} << (8 * b);
  // The piece count comes from the occupancy bits, so the nibbles need no stored length: 3 pieces
  // take 2 bytes.
  const int count = __builtin_popcountll(occupied);
  const char* nibbles = p;
  p += (count + 1) / 2;
  std::string fen;
  fen.reserve(80);
  int piece = 0;
  for (int rank = 0; rank < 8; ++rank) {
    if (rank > 0) fen.push_back('/');
    int empty = 0;
    for (int file = 0; file < 8; ++file) {
      if (!(occupied >> (rank * 8 + file) & 1)) {
        ++empty;
        continue;
      }
      if (empty > 0) fen.push_back(static_cast<char>('0' + empty));
      empty = 0;
      const auto byte = static_cast<unsigned char>(nibbles[piece / 2]);
      // Even-numbered pieces sit in the low nibble and odd ones in the high nibble, as put_fen
      // wrote them.
      fen.push_back(piece_letters[(piece % 2 == 0 ? byte : byte >> 4) & 0x0f]);
      ++piece;
    }
    if (empty > 0) fen.push_back(static_cast<char>('0' + empty));
  }
  fen.append(get_bytes(p));
  return fen;
}

// --- UCI moves: two bytes each (from, to, promotion) when the text is moves and single blanks ---

constexpr std::string_view promotion_letters = " qrbn";

bool is_uci_move(std::string_view m) {
  const auto file = [](char c) { return c >= 'a' && c <= 'h'; };
  const auto rank = [](char c) { return c >= '1' && c <= '8'; };
  if (m.size() != 4 && m.size() != 5) return false;
  if (!file(m[0]) || !rank(m[1]) || !file(m[2]) || !rank(m[3])) return false;
  // The blank at index 0 of promotion_letters is excluded, so promotion code 0 means no promotion.
  return m.size() == 4 || (m[4] != ' ' && promotion_letters.find(m[4]) != std::string_view::npos);
}

void put_moves(std::string& out, std::string_view moves) {
  std::size_t count = 0;
  // This first pass only checks. Looping while at <= size makes an empty text, or a trailing or
  // doubled blank, produce an empty token, which fails is_uci_move and sends the whole text plain.
  for (std::size_t at = 0; at <= moves.size();) {
    const std::size_t blank = std::min(moves.find(' ', at), moves.size());
    if (!is_uci_move(moves.substr(at, blank - at))) return put_plain(out, moves);
    ++count;
    at = blank + 1;
  }
  out.push_back(static_cast<char>(packed));
  put_varint(out, count);
  for (std::size_t at = 0; at < moves.size();) {
    const std::size_t blank = std::min(moves.find(' ', at), moves.size());
    const std::string_view m = moves.substr(at, blank - at);
    const auto square = [](char f, char r) { return static_cast<unsigned>((r - '1') * 8 + (f - 'a')); };
    const unsigned promotion = m.size() == 5 ? static_cast<unsigned>(promotion_letters.find(m[4])) : 0;
    // Six bits per square and three for the promotion: e2e4 is 12 | 28 << 6 = 1804, stored low
    // byte first as 0x0C 0x07, and e7e8q adds 1 << 12.
    const unsigned code = square(m[0], m[1]) | square(m[2], m[3]) << 6 | promotion << 12;
    out.push_back(static_cast<char>(code & 0xff));
    out.push_back(static_cast<char>(code >> 8));
    at = blank + 1;
  }
}

std::string get_moves(const char*& p) {
  if (static_cast<unsigned char>(*p++) == as_text) return std::string(get_bytes(p));
  const auto count = static_cast<std::size_t>(get_varint(p));
  std::string moves;
  moves.reserve(count * 5);
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned code = static_cast<unsigned char>(p[0]) | static_cast<unsigned>(static_cast<unsigned char>(p[1])) << 8;
    p += 2;
    if (i > 0) moves.push_back(' ');
    for (unsigned square : {code & 63, code >> 6 & 63}) {
      moves.push_back(static_cast<char>('a' + square % 8));
      moves.push_back(static_cast<char>('1' + square / 8));
    }
    if (const unsigned promotion = code >> 12) moves.push_back(promotion_letters[promotion]);
  }
  return moves;
}

// --- Words separated by single blanks: theme keys and opening tags as numbers ---

// Theme keys and opening family tags; a word may also be the previous word, "_" and more, as in
// "Sicilian_Defense Sicilian_Defense_Najdorf_Variation".
struct WordTable {
  std::vector<std::string_view> words;
  std::unordered_map<std::string_view, std::uint32_t> index;
  // Theme keys come first, then opening tags, skipping empty names; a word's code is its position
  // here plus first_table_word.
  WordTable() {
    for (PuzzleTheme t : all_values<PuzzleTheme>())
      if (!puzzle_theme_key(t).empty()) words.push_back(puzzle_theme_key(t));
    for (OpeningFamily f : all_values<OpeningFamily>())
      if (f != OpeningFamily::Any && !opening_tag_name(f).empty()) words.push_back(opening_tag_name(f));
    for (std::uint32_t i = 0; i < words.size(); ++i) index.emplace(words[i], i);
  }
};

// Built once on first use; C++ initializes a function-local static only once, even when several
// threads read puzzles.
const WordTable& word_table() {
  static const WordTable table;
  return table;
}

// Code 0 puts the word's bytes next, code 1 puts only the part after the previous word and an
// underscore, and code 2 and up name a table word.
enum : std::uint64_t { literal_word = 0, longer_word = 1, first_table_word = 2 };

void put_words(std::string& out, std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at <= text.size();) {
    const std::size_t blank = std::min(text.find(' ', at), text.size());
    if (blank == at) return put_plain(out, text);  // empty text, or a blank at the start, end or twice
    ++count;
    at = blank + 1;
  }
  const WordTable& table = word_table();
  out.push_back(static_cast<char>(packed));
  put_varint(out, count);
  std::string_view previous;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t blank = std::min(text.find(' ', at), text.size());
    const std::string_view word = text.substr(at, blank - at);
    if (const auto found = table.index.find(word); found != table.index.end()) {
      put_varint(out, first_table_word + found->second);
    } else if (!previous.empty() && word.size() > previous.size() + 1 && word.starts_with(previous) &&
               word[previous.size()] == '_') {
      put_varint(out, longer_word);
      put_bytes(out, word.substr(previous.size() + 1));
    } else {
      put_varint(out, literal_word);
      put_bytes(out, word);
    }
    // previous is the word's full text whatever its code, so chains like a, a_b, a_b_c each store
    // only their last part.
    previous = word;
    at = blank + 1;
  }
}

std::string get_words(const char*& p) {
  if (static_cast<unsigned char>(*p++) == as_text) return std::string(get_bytes(p));
  const WordTable& table = word_table();
  const auto count = static_cast<std::size_t>(get_varint(p));
  std::string text;
  std::size_t previous_at = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) text.push_back(' ');
    const std::size_t word_at = text.size();
    const std::uint64_t code = get_varint(p);
    if (code == literal_word) {
      text.append(get_bytes(p));
    } else if (code == longer_word) {
      // The previous word is rebuilt from the text already decoded, between its start and the
      // blank before this word, and is copied out before text grows.
      const std::string previous = text.substr(previous_at, word_at - 1 - previous_at);
      text.append(previous).push_back('_');
      text.append(get_bytes(p));
    } else {
      text.append(table.words[static_cast<std::size_t>(code - first_table_word)]);
    }
    previous_at = word_at;
  }
  return text;
}

// --- Game URL: the usual site prefix left out ---

constexpr std::string_view site_prefix = "https://lichess.org/";

void put_url(std::string& out, std::string_view url) {
  // Only URLs that begin with site_prefix are packed, and get_url adds the prefix back; any other
  // URL stays plain.
  if (!url.starts_with(site_prefix)) return put_plain(out, url);
  out.push_back(static_cast<char>(packed));
  put_bytes(out, url.substr(site_prefix.size()));
}

std::string get_url(const char*& p) {
  if (static_cast<unsigned char>(*p++) == as_text) return std::string(get_bytes(p));
  std::string url(site_prefix);
  url.append(get_bytes(p));
  return url;
}

// Four integers, the id as plain bytes, then each text in its own form; unpack reads in exactly
// this order.
void pack(std::string& out, const PuzzleFields& puzzle) {
  put_int(out, puzzle.rating);
  put_int(out, puzzle.rd);
  put_int(out, puzzle.popularity);
  put_int(out, puzzle.nb_plays);
  put_bytes(out, puzzle.puzzle_id);
  put_fen(out, puzzle.fen);
  put_moves(out, puzzle.moves);
  put_words(out, puzzle.themes);
  put_url(out, puzzle.game_url);
  put_words(out, puzzle.opening_tags);
}

// Decodes from p with no bounds, so p must point at bytes written by pack.
Puzzle unpack(const char* p) {
  Puzzle puzzle;
  puzzle.rating = get_int(p);
  puzzle.rd = get_int(p);
  puzzle.popularity = get_int(p);
  puzzle.nb_plays = get_int(p);
  puzzle.puzzle_id = std::string(get_bytes(p));
  puzzle.fen = get_fen(p);
  puzzle.moves = get_moves(p);
  puzzle.themes = get_words(p);
  puzzle.game_url = get_url(p);
  puzzle.opening_tags = get_words(p);
  return puzzle;
}

}  // namespace

PuzzleList::PuzzleList(const std::vector<Puzzle>& puzzles) {
  for (const Puzzle& p : puzzles) push_back(p);
}

PuzzleList::PuzzleList(std::initializer_list<Puzzle> puzzles) {
  for (const Puzzle& p : puzzles) push_back(p);
}

PuzzleList::PuzzleList(const PuzzleList& other)
    : block_used_(other.block_used_), entries_(other.entries_), sealed_(other.sealed_) {
  blocks_.reserve(other.blocks_.size());
  for (std::size_t b = 0; b < other.blocks_.size(); ++b) {
    // Each block gets the size push_back gave it, larger only for a single oversized puzzle, and
    // only its used bytes are copied.
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(std::max(block_bytes, std::size_t{block_used_[b]})));
    std::memcpy(blocks_.back().get(), other.blocks_[b].get(), block_used_[b]);
  }
}

PuzzleList& PuzzleList::operator=(const PuzzleList& other) {
  // The copy is built in a temporary and then move-assigned, so a throwing copy leaves this list
  // unchanged.
  if (this != &other) *this = PuzzleList(other);
  return *this;
}

// There is no bounds check, and each call decodes the whole puzzle again.
Puzzle PuzzleList::operator[](std::size_t index) const {
  const Entry e = entries_[index];
  return unpack(blocks_[e.block].get() + e.offset);
}

Puzzle PuzzleList::at(std::size_t index) const {
  if (index >= size()) throw std::out_of_range("PuzzleList::at");
  return (*this)[index];
}

void PuzzleList::push_back(const PuzzleFields& puzzle) {
  // thread_local keeps the string's capacity across calls; the whole packed size is needed before
  // a block is chosen.
  thread_local std::string scratch;
  scratch.clear();
  pack(scratch, puzzle);
  // A new block starts when there is none, when the last one came from append, or when this puzzle
  // would run past block_bytes; the unused end of the old block stays empty.
  if (blocks_.empty() || sealed_ || block_used_.back() + scratch.size() > block_bytes) {
    // A puzzle bigger than a block gets a block of its own size.
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(std::max(block_bytes, scratch.size())));
    block_used_.push_back(0);
    sealed_ = false;
  }
  const auto block = static_cast<std::uint32_t>(blocks_.size() - 1);
  std::memcpy(blocks_.back().get() + block_used_.back(), scratch.data(), scratch.size());
  entries_.push_back({block, block_used_.back()});
  block_used_.back() += static_cast<std::uint32_t>(scratch.size());
}

void PuzzleList::resize(std::size_t count) {
  if (count <= size()) {
    // Shrinking only drops index entries; the packed bytes stay in their blocks and memory_bytes
    // still counts them.
    entries_.resize(count);
    return;
  }
  while (size() < count) push_back(Puzzle{});
}

void PuzzleList::append(PuzzleList&& tail) {
  if (tail.empty()) return;
  // The tail's block numbers shift by the count of blocks already here, while their offsets stay
  // as they were.
  const auto base = static_cast<std::uint32_t>(blocks_.size());
  for (auto& block : tail.blocks_) blocks_.push_back(std::move(block));
  block_used_.insert(block_used_.end(), tail.block_used_.begin(), tail.block_used_.end());
  // Later puzzles go to a fresh block: the appended blocks' space stays theirs.
  sealed_ = true;
  for (const Entry e : tail.entries_) entries_.push_back({base + e.block, e.offset});
  // Leaves the moved-from tail as an empty, usable list.
  tail.clear();
}

void PuzzleList::clear() {
  blocks_.clear();
  block_used_.clear();
  entries_.clear();
  sealed_ = false;
}

std::size_t PuzzleList::memory_bytes() const {
  std::size_t bytes = entries_.capacity() * sizeof(Entry) + block_used_.capacity() * sizeof(std::uint32_t);
  // Counts each block at its allocated size, matching how push_back and the copy constructor
  // allocate.
  for (std::size_t b = 0; b < blocks_.size(); ++b) bytes += std::max(block_bytes, std::size_t{block_used_[b]});
  return bytes;
}

PuzzleList::operator std::vector<Puzzle>() const {
  std::vector<Puzzle> out;
  out.reserve(size());
  for (std::size_t i = 0; i < size(); ++i) out.push_back((*this)[i]);
  return out;
}

// Compares decoded puzzles, so lists with the same puzzles in different block layouts are equal.
bool operator==(const PuzzleList& a, const PuzzleList& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}
