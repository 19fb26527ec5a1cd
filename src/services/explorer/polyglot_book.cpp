/*
 * Reads Polyglot opening books: it lists and finds the .bin files of a folder, looks up a
 * position's entries by its Polyglot key, and turns a chosen entry into a legal move.
 * get_book_moves takes the key from a board rebuilt from the position's FEN. It binary-searches
 * the file's 16-byte entries, in memory or by seeking, taking them to be sorted by key, and
 * collects the run of entries with equal keys as UCI text. pick_book_candidate then draws one
 * candidate, and book_candidate_move checks it against the position.
 */
#include "services/explorer/polyglot_book.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iostream>
#include <system_error>

#include "chess/castling.h"
#include "chess/piece.h"
#include "chess/square.h"
#include "services/utf8_text.h"

namespace {

// Each entry is 16 bytes: an 8-byte key, a 2-byte move and a 2-byte weight, read below, then four
// bytes this code never reads.
constexpr std::int64_t entry_size = 16;
// Books up to 1 MiB (65,536 entries) are read into memory in one go; larger ones are searched by
// seeking.
constexpr std::int64_t small_book_bytes = std::int64_t{1} << 20;

struct Entry {
  std::uint64_t key = 0;
  std::uint16_t move = 0;
  std::uint16_t weight = 0;
};

// Reads `bytes` bytes as one big-endian number, most significant first: the bytes 01 02 give
// 0x0102. Up to eight bytes fit the result.
std::uint64_t big_endian(const unsigned char* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  return v;
}

// Splits a raw entry at offsets 0, 8 and 10, so the caller must supply at least 12 readable bytes.
Entry entry_of(const unsigned char* raw) {
  return Entry{big_endian(raw, 8), static_cast<std::uint16_t>(big_endian(raw + 8, 2)),
               static_cast<std::uint16_t>(big_endian(raw + 10, 2))};
}

// Seeks to entry `index` and reads it. The result is none when the seek or the read fails, as it
// does past the end of the file.
std::optional<Entry> read_entry(std::ifstream& in, std::int64_t index) {
  std::array<unsigned char, entry_size> raw;
  // A failed or end-of-file read leaves the stream's fail bits set, and every later seek would
  // then fail too, so they are cleared first.
  in.clear();
  if (!in.seekg(index * entry_size)) return std::nullopt;
  if (!in.read(reinterpret_cast<char*>(raw.data()), raw.size())) return std::nullopt;
  return entry_of(raw.data());
}

// The move field holds the target square in bits 0-5, the origin in bits 6-11 and the promotion
// piece in bits 12-14. The result is UCI text such as "e2e4" or "e7e8q".
std::string decode_move(std::uint16_t bits, const chess::Board& position) {
  const chess::Square from(static_cast<std::uint8_t>((bits >> 6) & 63));
  chess::Square to(static_cast<std::uint8_t>(bits & 63));
  // Books store castling as the king taking its own rook; only a king there can castle.
  const auto piece = position.piece_at(from);
  if (piece && piece->kind == chess::PieceKind::King) {
    const std::string f = from.name(), t = to.name();
    if (f == "e1" && t == "h1") to = *chess::Square::parse("g1");
    else if (f == "e1" && t == "a1") to = *chess::Square::parse("c1");
    else if (f == "e8" && t == "h8") to = *chess::Square::parse("g8");
    else if (f == "e8" && t == "a8") to = *chess::Square::parse("c8");
  }
  std::string uci = from.name() + to.name();
  // Promotion codes 1 to 4 are knight, bishop, rook and queen; 0 and codes 5 to 7 add nothing.
  switch ((bits >> 12) & 7) {
    case 1: uci += 'n'; break;
    case 2: uci += 'b'; break;
    case 3: uci += 'r'; break;
    case 4: uci += 'q'; break;
    default: break;
  }
  return uci;
}

}  // namespace

// Each unit divides by 1024, so 1,536 bytes show as "1.50 KB". At each limit the smaller unit is
// kept.
std::string book_size_text(std::uintmax_t bytes) {
  const double s = static_cast<double>(bytes);
  if (bytes <= 1'048'576ull) return fmt::format("{:.2f} KB", s / 1024);
  if (bytes <= 1'073'741'824ull) return fmt::format("{:.2f} MB", s / 1024 / 1024);
  return fmt::format("{:.2f} GB", s / 1024 / 1024 / 1024);
}

namespace {

// Every regular *.bin file of the folder (extension case ignored) with its size, in listing order.
template <class Visit>
void for_each_book_file(const std::filesystem::path& folder, Visit visit) {
  namespace fs = std::filesystem;
  // A folder that cannot be opened lists nothing. An error while stepping ends the listing with
  // the files found so far.
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return;
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    const fs::path& p = it->path();
    const std::string ext = p.extension().string();  // ".bin"
    // Extensions of any length other than four characters are skipped before lower-casing.
    if (ext.size() != 4) continue;
    std::string lower = ext.substr(1);
    // Lower-cases ASCII letters only, so ".BIN" and ".Bin" match while other bytes stay as they
    // are.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    if (lower != "bin") continue;
    std::error_code size_ec;
    // Entries that are not regular files, or whose type or size cannot be read, are skipped.
    if (!it->is_regular_file(size_ec) || size_ec) continue;
    const std::uintmax_t size = it->file_size(size_ec);
    if (size_ec) continue;
    // A visitor that returns false stops the walk; find_book_file uses this to stop at its first
    // match.
    if (!visit(p, size)) return;
  }
}

}  // namespace

std::vector<std::string> list_book_files(const std::filesystem::path& folder) {
  std::vector<std::string> out;
  for_each_book_file(folder, [&](const std::filesystem::path& p, std::uintmax_t size) {
    out.push_back(fmt::format("{} ({})", utf8_lossy(p.stem().string()), book_size_text(size)));
    return true;
  });
  return out;
}

// Compares the same lossy UTF-8 stem that list_book_files shows, so a name picked from that list
// finds its file. The first match in listing order wins.
std::optional<std::filesystem::path> find_book_file(const std::filesystem::path& folder, const std::string& stem) {
  std::optional<std::filesystem::path> found;
  for_each_book_file(folder, [&](const std::filesystem::path& p, std::uintmax_t) {
    if (utf8_lossy(p.stem().string()) != stem) return true;
    found = p;
    return false;
  });
  return found;
}

// Diagnostics go to standard output.
std::vector<BookCandidate> get_book_moves(const std::filesystem::path& path, const chess::Board& position) {
  return get_book_moves(path, position, std::cout);
}

std::vector<BookCandidate> get_book_moves(const std::filesystem::path& path, const chess::Board& position,
                                          std::ostream& log) {
  // The key comes from a board read back from the position's FEN, so the position must survive a
  // FEN round trip; one that does not gives no moves.
  const std::string fen = position.fen();
  log << "GET_BOOK_MOVES CALLED\n" << "BOOK PATH = " << path.string() << "\nFEN = " << fen << '\n';

  const chess::FenResult read_back = chess::Board::from_fen(fen);
  if (!read_back.board) {
    log << "FEN NOT USABLE FOR A BOOK KEY: " << read_back.error << '\n';
    return {};
  }
  const chess::Board& board = *read_back.board;
  const std::uint64_t key = board.polyglot_key();
  const auto ep = board.en_passant();
  log << "CURRENT FEN = " << fen << "\nFEN = " << fen << "\nSIDE = " << chess::color_name(board.side_to_move())
      << "\nCASTLING W = " << chess::castle_side_name(board.castling().side(chess::Color::White))
      << "\nCASTLING B = " << chess::castle_side_name(board.castling().side(chess::Color::Black))
      << "\nEP = " << (ep ? "Some(" + ep->name() + ")" : std::string("None"))
      << "\nDEBUG: Current Position Key: " << fmt::format("{:x}", key) << '\n';

  std::ifstream in(path, std::ios::binary);
  if (!in) {
    log << "BOOK FILE CANNOT BE OPENED: " << path.string() << '\n';
    return {};
  }
  std::error_code size_error;
  // file_size reports errors through size_error instead of throwing. The size is cast to a signed
  // count for the entry arithmetic below.
  const auto file_size = std::filesystem::file_size(path, size_error);  // fails for a folder
  const auto size = static_cast<std::int64_t>(file_size);
  if (size_error || size < 0) {
    log << "BOOK FILE CANNOT BE READ: " << path.string() << '\n';
    return {};
  }
  if (size < entry_size) {
    log << "BOOK FILE TOO SHORT: " << size << " BYTES\n";
    return {};
  }
  // A partial trailing entry is left out of n and never read: 40 bytes give two entries.
  if (size % entry_size != 0)
    log << "BOOK FILE SIZE " << size << " IS NOT A MULTIPLE OF 16, TRAILING BYTES IGNORED\n";
  const std::int64_t n = size / entry_size;
  // A small book is read in one go and searched in memory; a large one by seeking to each probe.
  std::vector<unsigned char> whole;
  // If the one-shot read fails, `whole` is emptied and the lookups below fall back to seeking into
  // the file.
  if (size <= small_book_bytes) {
    whole.resize(static_cast<std::size_t>(n * entry_size));
    in.clear();
    if (!in.read(reinterpret_cast<char*>(whole.data()), static_cast<std::streamsize>(whole.size()))) whole.clear();
  }
  // Gives entry `index` from memory, with its own bounds check, when the book was loaded, and
  // otherwise from the file. None means the entry could not be had.
  const auto entry_at = [&](std::int64_t index) -> std::optional<Entry> {
    if (whole.empty()) return read_entry(in, index);
    if (index < 0 || index >= n) return std::nullopt;
    return entry_of(whole.data() + index * entry_size);
  };

  // Binary search over entries taken to be in ascending key order. It stops at any entry with the
  // key, not necessarily the first. A failed read here gives no moves at all.
  std::int64_t lo = 0, hi = n - 1, mid = -1;
  while (lo <= hi) {
    const std::int64_t probe = lo + (hi - lo) / 2;
    const auto entry = entry_at(probe);
    if (!entry) {
      log << "BOOK FILE READ FAILED AT ENTRY " << probe << '\n';
      return {};
    }
    if (entry->key == key) {
      mid = probe;
      break;
    }
    if (entry->key < key) lo = probe + 1;
    else hi = probe - 1;
  }
  std::vector<BookCandidate> out;
  if (mid >= 0) {
    // Entries with the same key are adjacent, so stepping back from the hit finds the first of the
    // run. A failed read ends the step early.
    while (mid >= 1) {
      const auto before = entry_at(mid - 1);
      if (!before || before->key != key) break;
      --mid;
    }
    // Collects the run forwards until the key changes, the entries end or a read fails.
    for (; mid < n; ++mid) {
      const auto entry = entry_at(mid);
      if (!entry || entry->key != key) break;
      BookCandidate candidate{decode_move(entry->move, board), entry->weight};
      log << "DECODED MOVE = " << candidate.uci << '\n';
      out.push_back(std::move(candidate));
    }
  }
  // The sort is stable, so equal weights keep file order: weights 10, 30, 10 come out as 30, 10,
  // 10, with the two 10s in their old order.
  std::stable_sort(out.begin(), out.end(),
                   [](const BookCandidate& a, const BookCandidate& b) { return a.weight > b.weight; });
  log << "Polyglot moves found: " << out.size() << '\n';
  return out;
}

// The distribution's range 0..size-1 needs a non-empty list, hence the early return.
std::optional<BookCandidate> pick_book_candidate(const std::vector<BookCandidate>& candidates, std::mt19937& rng) {
  if (candidates.empty()) return std::nullopt;
  std::uniform_int_distribution<std::size_t> pick(0, candidates.size() - 1);
  return candidates[pick(rng)];
}

std::optional<chess::Move> book_candidate_move(const chess::Board& position, const BookCandidate& candidate) {
  const std::string& uci = candidate.uci;
  if (uci.size() < 4) return std::nullopt;
  const auto from = chess::Square::parse(std::string_view(uci).substr(0, 2));
  const auto to = chess::Square::parse(std::string_view(uci).substr(2, 2));
  if (!from || !to) return std::nullopt;
  chess::Move move{*from, *to, std::nullopt};
  // A fifth character chooses the promotion piece. 'q' and any character other than 'r', 'n' or
  // 'b' give a queen, and characters after the fifth are ignored.
  if (uci.size() >= 5) {
    switch (uci[4]) {
      case 'r': move.promotion = chess::PieceKind::Rook; break;
      case 'n': move.promotion = chess::PieceKind::Knight; break;
      case 'b': move.promotion = chess::PieceKind::Bishop; break;
      default: move.promotion = chess::PieceKind::Queen; break;
    }
  }
  // The parsed move is kept only when the position allows it, so a candidate from another
  // position's book gives none.
  if (!position.is_legal(move)) return std::nullopt;
  return move;
}
