/*
 * Checks the Polyglot book reader against small books of 16-byte big-endian entries written into
 * the folder named by TALVORIC_TEST_HOME, which must be set. get_book_moves returns candidates of
 * UCI text and weight, sorted from high weight to low with ties kept in file order. Castling
 * stored as king-to-rook becomes the king's own move, and promotion codes become letters. Damaged
 * files give no moves and write a reason to the log stream. The remaining tests cover the
 * installed gnuchess book when present, the uniform random pick, conversion of a candidate to a
 * legal move, and listing book files with their size text.
 */
#include "services/explorer/polyglot_book.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "chess/board.h"
#include "chess/san.h"
#include "support/positions.h"

namespace {

namespace fs = std::filesystem;

// One book entry as written: the position key, the packed move and its weight.
struct RawEntry {
  std::uint64_t key;
  std::uint16_t move;
  std::uint16_t weight;
};

// Packs the to-square into the low six bits, the from-square into the next six and the promotion
// code from bit 12. Both square names must be valid, since the parsed values are dereferenced
// unchecked.
std::uint16_t packed(const char* from, const char* to, int promotion = 0) {
  const auto f = chess::Square::parse(from), t = chess::Square::parse(to);
  return static_cast<std::uint16_t>(t->index() | (f->index() << 6) | (promotion << 12));
}

// Writes a book in the 16-byte big-endian entry layout, in the given order, plus `extra` trailing bytes.
fs::path write_book(const std::string& name, const std::vector<RawEntry>& entries, std::size_t extra = 0) {
  // Each call creates or truncates the file, so a reused name replaces the earlier book.
  const fs::path path = fs::path(std::getenv("TALVORIC_TEST_HOME")) / name;
  std::ofstream out(path, std::ios::binary);
  // Writes the low `bytes` bytes of v, most significant first: put(0x0102, 2) writes 0x01 then
  // 0x02.
  const auto put = [&](std::uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  for (const auto& e : entries) {
    put(e.key, 8);
    put(e.move, 2);
    put(e.weight, 2);
    // Fills the four bytes that complete each 16-byte entry; no expected candidate carries
    // anything from them.
    put(0xdeadbeef, 4);
  }
  // Extra bytes leave a partial entry at the end, which the damaged-file cases need.
  for (std::size_t i = 0; i < extra; ++i) out.put('\x7f');
  return path;
}

// Plays SAN moves from the start; each must be legal, since the parse result is dereferenced
// without a check.
chess::Board after(std::initializer_list<const char*> sans) {
  chess::Board b;
  for (const char* san : sans) b.apply(*chess::parse_san(b, san));
  return b;
}

using Candidates = std::vector<BookCandidate>;

// Uses a throwaway log, for tests that check only the candidates.
std::vector<BookCandidate> lookup(const fs::path& path, const chess::Board& board) {
  std::ostringstream log;
  return get_book_moves(path, board, log);
}

TEST(PolyglotBook, CandidatesFromWrittenBooks) {
  const chess::Board start;
  const std::uint64_t k = start.polyglot_key();
  const chess::Board castles = board_of("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  const chess::Board black_castles = board_of("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1");
  const chess::Board rook_on_e1 = board_of("3k4/8/8/8/8/8/8/4R2K w - - 0 1");
  const chess::Board promotes = board_of("8/P6k/8/8/8/8/8/K7 w - - 0 1");
  // Start-position entries weighted 10, 30 and 10, so only the sort can put d2d4 first.
  const RawEntry e2e4{k, packed("e2", "e4"), 10}, d2d4{k, packed("d2", "d4"), 30}, c2c4{k, packed("c2", "c4"), 10};
  struct Case {
    const char* name;
    std::vector<RawEntry> entries;
    chess::Board board;
    Candidates expected;
  };
  // Filler entries with other keys placed around the position's run check that the search stops at
  // the run's edges. The first three cases put that run in the middle, at the start and at the end
  // of the file.
  const std::vector<Case> cases = {
      {"equal weights keep file order after the stable sort",
       {{1, 1, 1}, e2e4, d2d4, c2c4, {~0ull, 1, 1}},
       start,
       {{"d2d4", 30}, {"e2e4", 10}, {"c2c4", 10}}},
      {"entries at the very start of the file", {e2e4, d2d4, c2c4, {k + 1, 1, 1}}, start,
       {{"d2d4", 30}, {"e2e4", 10}, {"c2c4", 10}}},
      {"entries at the very end of the file", {{1, 1, 1}, {2, 1, 1}, {3, 1, 1}, e2e4, d2d4, c2c4}, start,
       {{"d2d4", 30}, {"e2e4", 10}, {"c2c4", 10}}},
      {"a book of only the position's entries", {e2e4}, start, {{"e2e4", 10}}},
      {"no entry for the key", {{1, 1, 1}, {k + 1, 1, 1}}, start, {}},
      {"castling entries become king moves",
       {{castles.polyglot_key(), packed("e1", "h1"), 5}, {castles.polyglot_key(), packed("e1", "a1"), 4}},
       castles,
       {{"e1g1", 5}, {"e1c1", 4}}},
      {"black castling entries become king moves",
       {{black_castles.polyglot_key(), packed("e8", "h8"), 5}, {black_castles.polyglot_key(), packed("e8", "a8"), 4}},
       black_castles,
       {{"e8g8", 5}, {"e8c8", 4}}},
      {"a rook on e1 is not castling", {{rook_on_e1.polyglot_key(), packed("e1", "h1"), 5}}, rook_on_e1,
       {{"e1h1", 5}}},
      {"promotion codes",
       {{promotes.polyglot_key(), packed("a7", "a8", 1), 1},
        {promotes.polyglot_key(), packed("a7", "a8", 2), 2},
        {promotes.polyglot_key(), packed("a7", "a8", 3), 3},
        {promotes.polyglot_key(), packed("a7", "a8", 4), 4},
        {promotes.polyglot_key(), packed("a7", "a8", 5), 0},
        {promotes.polyglot_key(), packed("a7", "a8", 6), 0},
        {promotes.polyglot_key(), packed("a7", "a8", 7), 0}},
       promotes,
       {{"a7a8q", 4}, {"a7a8r", 3}, {"a7a8b", 2}, {"a7a8n", 1}, {"a7a8", 0}, {"a7a8", 0}, {"a7a8", 0}}},
  };
  // The expectations show promotion codes 1 to 4 as n, b, r and q and codes 5 to 7 as no
  // promotion, listed by weight from 4 down to 0. King-to-rook entries become e1g1 or e1c1 only
  // when the king is the piece moving.
  int i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = write_book("book" + std::to_string(i++) + ".bin", c.entries);
    EXPECT_EQ(lookup(path, c.board), c.expected);
  }
  // A long run of one key reached from the middle: the backward walk finds the first entry.
  std::vector<RawEntry> run{{1, 1, 1}};
  // Weights 0 to 6 repeat, so the run holds many ties.
  for (int w = 0; w < 100; ++w) run.push_back({k, packed("g1", "f3"), static_cast<std::uint16_t>(w % 7)});
  run.push_back({k + 5, 1, 1});
  // All 100 entries must come back, with none lost at either end of the run.
  EXPECT_EQ(lookup(write_book("run.bin", run), start).size(), 100u);
}

TEST(PolyglotBook, DamagedFilesGiveNoMovesAndSayWhy) {
  const chess::Board start;
  const RawEntry e2e4{start.polyglot_key(), packed("e2", "e4"), 10};
  struct Case {
    const char* name;
    fs::path path;
    Candidates expected;
    const char* diagnostic;
  };
  const fs::path home = std::getenv("TALVORIC_TEST_HOME");
  // Fifteen bytes is less than one entry, and the folder case opens the test home itself. Sixteen
  // plus nine bytes still holds one whole entry, so the move is found while the log notes the odd
  // length.
  const Case cases[] = {
      {"empty file", write_book("empty.bin", {}), {}, "BOOK FILE TOO SHORT: 0 BYTES"},
      {"15 bytes", write_book("short.bin", {}, 15), {}, "BOOK FILE TOO SHORT: 15 BYTES"},
      {"missing file", home / "missing.bin", {}, "BOOK FILE CANNOT BE OPENED"},
      {"a folder", home, {}, "BOOK FILE CANNOT BE READ"},
      {"trailing bytes are ignored", write_book("odd.bin", {e2e4}, 9), {{"e2e4", 10}},
       "IS NOT A MULTIPLE OF 16"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream log;
    EXPECT_EQ(get_book_moves(c.path, start, log), c.expected);
    // Each diagnostic only has to appear somewhere in the log.
    EXPECT_NE(log.str().find(c.diagnostic), std::string::npos) << log.str();
  }
}

TEST(PolyglotBook, DiagnosticLines) {
  std::ostringstream log;
  get_book_moves(write_book("diag.bin", {{chess::Board().polyglot_key(), packed("e2", "e4"), 1}}), chess::Board(), log);
  const std::string fen = chess::Board().fen();
  const std::string expected_start = "GET_BOOK_MOVES CALLED\nBOOK PATH = ";
  // The log must begin with the call line, then the book path.
  EXPECT_EQ(log.str().substr(0, expected_start.size()), expected_start);
  // Each line must appear whole and end in a newline; their order is not checked.
  for (const std::string& line :
       {"FEN = " + fen, "CURRENT FEN = " + fen, std::string("SIDE = White"), std::string("CASTLING W = Both"),
        std::string("CASTLING B = Both"), std::string("EP = None"),
        std::string("DEBUG: Current Position Key: 463b96181691fc9c"), std::string("DECODED MOVE = e2e4"),
        std::string("Polyglot moves found: 1")})
    EXPECT_NE(log.str().find(line + "\n"), std::string::npos) << line;
}

// The real book of gnuchess-book, read with the program's lookup.
TEST(PolyglotBook, GnuchessBook) {
  const fs::path book = "/usr/share/games/gnuchess/book.bin";
  if (!fs::exists(book)) GTEST_SKIP() << "gnuchess-book is not installed";
  const Candidates start_moves = lookup(book, chess::Board());
  const Candidates expected_start = {{"e2e4", 12135}, {"d2d4", 11257}, {"g1f3", 3745}, {"c2c4", 3294},
                                     {"g2g3", 243},   {"b2b3", 38},    {"f2f4", 35},   {"b1c3", 16},
                                     {"b2b4", 16},    {"e2e3", 7},     {"d2d3", 5},    {"g2g4", 4},
                                     {"a2a3", 2}};
  EXPECT_EQ(start_moves, expected_start);
  const Candidates after_e4 = lookup(book, after({"e4"}));
  const Candidates expected_e4 = {{"c7c5", 14550}, {"e7e5", 10621}, {"e7e6", 3913}, {"c7c6", 2340},
                                  {"d7d6", 1135},  {"g7g6", 922},   {"g8f6", 860},  {"d7d5", 303},
                                  {"b8c6", 167},   {"b7b6", 48},    {"g7g5", 12},   {"a7a6", 8},
                                  {"h7h6", 5}};
  EXPECT_EQ(after_e4, expected_e4);
  // In the main line of the Spanish the book castles; the candidate is the king's move.
  const chess::Board spanish = after({"e4", "e5", "Nf3", "Nc6", "Bb5", "a6", "Ba4", "Nf6"});
  const Candidates moves = lookup(book, spanish);
  const auto has = [&](const char* uci) {
    return std::any_of(moves.begin(), moves.end(), [&](const BookCandidate& c) { return c.uci == uci; });
  };
  EXPECT_TRUE(has("e1g1"));
  EXPECT_FALSE(has("e1h1"));
  // Every candidate, castling included, must convert to a legal move on that board.
  for (const auto& c : moves) { EXPECT_TRUE(book_candidate_move(spanish, c)) << c.uci; }
}

TEST(PolyglotBook, ComputerReplyIsUniformAndLegal) {
  const Candidates candidates = {{"e2e4", 100}, {"d2d4", 1}, {"g1f3", 1}};
  std::mt19937 rng(42);
  std::map<std::string, int> seen;
  // A uniform pick gives about a thousand each over 3000 draws. Picking by weight would give d2d4
  // and g1f3 about 3000 / 102, roughly 29 each, far under 850.
  for (int i = 0; i < 3000; ++i) ++seen[pick_book_candidate(candidates, rng)->uci];
  for (const auto& [uci, n] : seen) EXPECT_GT(n, 850) << uci;  // weights play no part
  EXPECT_EQ(seen.size(), 3u);
  // An empty list gives no candidate.
  EXPECT_FALSE(pick_book_candidate({}, rng));

  struct Case {
    const char* name;
    const char* fen;
    const char* uci;
    std::optional<chess::Move> expected;
  };
  // Dereferenced unchecked, so only valid square names appear in the cases.
  const auto sq = [](const char* s) { return *chess::Square::parse(s); };
  const Case cases[] = {
      {"plain move", "startpos", "e2e4", chess::Move{sq("e2"), sq("e4"), std::nullopt}},
      {"castling", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", chess::Move{sq("e1"), sq("g1"), std::nullopt}},
      {"promotion letter", "8/P6k/8/8/8/8/8/K7 w - - 0 1", "a7a8n", chess::Move{sq("a7"), sq("a8"), chess::PieceKind::Knight}},
      {"too short", "startpos", "e2e", std::nullopt},
      {"unreadable square", "startpos", "e9e4", std::nullopt},
      {"illegal", "startpos", "e2e5", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The text startpos picks the default board; every other FEN goes through board_of.
    const chess::Board b = std::string(c.fen) == "startpos" ? chess::Board() : board_of(c.fen);
    // Text that is too short, an off-board square and an illegal move all give no move.
    EXPECT_EQ(book_candidate_move(b, {c.uci, 1}), c.expected);
  }
}

TEST(PolyglotBook, ListsBookFiles) {
  const fs::path folder = fs::path(std::getenv("TALVORIC_TEST_HOME")) / "bin";
  // A directory whose name ends in .bin must not be listed.
  fs::create_directories(folder / "folder.bin");
  const auto make = [&](const char* name, std::size_t size) {
    std::ofstream(folder / name, std::ios::binary) << std::string(size, 'x');
  };
  // The extension match ignores case, so .BIN and .Bin count, while .bin2, no extension, a bare
  // .bin and .txt do not. A listed name drops only its last extension, as two.dots shows.
  make("small.bin", 1536);
  make("Upper.BIN", 10);
  make("mixed.Bin", 0);
  make("two.dots.bin", 2048);
  make("other.bin2", 10);
  make("noext", 10);
  make(".bin", 10);
  make("book.txt", 10);
  auto names = list_book_files(folder);
  // Directory iteration order is unspecified, so the names are sorted before comparing.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Upper (0.01 KB)", "mixed (0.00 KB)", "small (1.50 KB)",
                                             "two.dots (2.00 KB)"}));
  // A missing folder gives an empty list, not an error.
  EXPECT_TRUE(list_book_files(folder / "missing").empty());

  // Sizes show in kilobytes with two decimals up to and including 1024 KB, then in megabytes up to
  // 1024 MB, then in gigabytes. For example, 10 bytes is 10 / 1024 = 0.0098, shown as 0.01 KB.
  const std::pair<std::uintmax_t, const char*> sizes[] = {
      {1'048'576, "1024.00 KB"}, {1'048'577, "1.00 MB"}, {1'073'741'824, "1024.00 MB"},
      {1'073'741'825, "1.00 GB"}, {0, "0.00 KB"}};
  for (const auto& [bytes, text] : sizes) { EXPECT_EQ(book_size_text(bytes), text) << bytes; }
}

}  // namespace
