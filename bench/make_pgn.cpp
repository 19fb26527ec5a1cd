// make-pgn <out> <games> [seed]: writes a PGN collection of random legal games, with comments,
// glyphs, judgement marks and side lines, for parser tests and the pgn benchmark.
#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "chess/board.h"
#include "chess/san.h"
#include "command.h"

namespace {

// Names in several scripts, with accents and an apostrophe, so tag values carry multibyte UTF-8
// and punctuation.
const char* const names[] = {"Carlsen, Magnus", "Müller, Jürgen", "Дмитриев, Олег", "Nakamura, Hikaru",
                             "Polgar, Judit",   "Tal, Mikhail",   "李, 明",           "O'Neill, Siobhán"};
// One remark holds parentheses and one a bracketed clock command, both written inside braces.
const char* const remarks[] = {"a natural developing move", "the critical test (and a sharp one)",
                               "White keeps the initiative", "only move", "[%clk 0:03:12]"};

// Lays out movetext words separated by single spaces, starting a new line before a word that would
// run past column 79.
class Writer {
 public:
  explicit Writer(std::ofstream& out) : out_(out) {}
  void word(const std::string& w) {
    // At column 75 a three-letter word makes 75 + 1 + 3 = 79 and stays; a longer one wraps. A word
    // at column 0 is written whatever its length.
    if (column_ && column_ + 1 + w.size() > 79) {
      out_ << '\n';
      column_ = 0;
    }
    if (column_) {
      out_ << ' ';
      ++column_;
    }
    out_ << w;
    column_ += w.size();
  }
  void end_game() {
    out_ << "\n\n";
    column_ = 0;
  }

 private:
  std::ofstream& out_;
  std::size_t column_ = 0;
};

// Ply 0 gives "1.", and ply 3 gives "2..." when forced and nothing otherwise, since Black's moves
// need a number only after an interruption.
std::string number(int ply, bool force) {
  const int n = ply / 2 + 1;
  if (ply % 2 == 0) return std::to_string(n) + ".";
  return force ? std::to_string(n) + "..." : "";
}

void write_game(std::ofstream& out, int index, std::mt19937& rng) {
  const auto chance = [&](int percent) { return std::uniform_int_distribution<int>(0, 99)(rng) < percent; };
  const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  chess::Board board;
  std::vector<std::string> words;
  const int target = std::uniform_int_distribution<int>(8, 160)(rng);
  // Set after a side line or comment, so the next Black move is written with its "n..." number.
  bool after_insert = false;
  for (int ply = 0; ply < target; ++ply) {
    const chess::MoveList legal = board.legal_moves();
    if (legal.empty()) break;
    chess::Move move = legal[pick(legal.size())];
    // Every castling move, a king moving two files, takes the pick with 40% chance, so a later
    // castle can replace an earlier one.
    for (const auto& m : legal)  // castle more often than chance would
      if (board.piece_at(m.from)->kind == chess::PieceKind::King && std::abs(m.from.file() - m.to.file()) == 2 &&
          chance(40))
        move = m;
    const std::string n = number(ply, after_insert);
    if (!n.empty()) words.push_back(n);
    std::string san = chess::to_san(board, move);
    if (chance(3)) san += chance(50) ? "!" : "?!";
    words.push_back(san);
    after_insert = false;
    if (chance(4)) {
      words.push_back("$" + std::to_string(pick(20) + 1));
    }
    // An alternative equal to the played move is dropped, leaving no side line.
    if (chance(5) && legal.size() > 1) {
      const chess::Move alt = legal[pick(legal.size())];
      if (!(alt == move)) {
        words.push_back("(" + number(ply, true) + " " + chess::to_san(board, alt) + ")");
        after_insert = true;
      }
    }
    if (chance(6)) {
      words.push_back(std::string("{") + remarks[pick(std::size(remarks))] + "}");
      after_insert = true;
    }
    // Played only after the SAN of both the move and its alternative is taken from the position
    // before it.
    board.play_unchecked(move);
  }
  std::string result;
  // In checkmate the side to move has lost, so White to move means 0-1; otherwise the result is
  // random.
  if (board.status() == chess::Status::Checkmate) result = board.side_to_move() == chess::Color::White ? "0-1" : "1-0";
  else {
    const char* const results[] = {"1-0", "0-1", "1/2-1/2", "*"};
    result = results[pick(4)];
  }
  const std::size_t month = pick(12) + 1;
  // Headers come after the moves are chosen because Result depends on them; days run 10 to 18 and
  // months are zero-padded.
  out << "[Event \"Generated game " << index << "\"]\n"
      << "[Site \"Talvoric\"]\n"
      << "[Date \"" << 1990 + pick(35) << "." << (month < 10 ? "0" : "") << month << ".1" << pick(9) << "\"]\n"
      << "[Round \"" << index % 9 + 1 << "\"]\n"
      << "[White \"" << names[pick(std::size(names))] << "\"]\n"
      << "[Black \"" << names[pick(std::size(names))] << "\"]\n"
      << "[Result \"" << result << "\"]\n"
      << "[WhiteElo \"" << 1200 + pick(1600) << "\"]\n"
      << "[BlackElo \"" << 1200 + pick(1600) << "\"]\n\n";
  Writer w(out);
  for (const auto& word : words) w.word(word);
  w.word(result);
  w.end_game();
}

int make_pgn_command(const std::vector<std::string>& args) {
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: talvoric-bench make-pgn <out> <games> [seed]\n");
    return 2;
  }
  std::ofstream out(args[0], std::ios::binary);
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", args[0].c_str());
    return 1;
  }
  const long games = std::stol(args[1]);
  // Seed 1 by default, so the same command writes the same file.
  std::mt19937 rng(args.size() > 2 ? static_cast<unsigned>(std::stoul(args[2])) : 1u);
  for (long i = 0; i < games; ++i) write_game(out, static_cast<int>(i + 1), rng);
  std::printf("wrote %ld games to %s\n", games, args[0].c_str());
  return out ? 0 : 1;
}

}  // namespace
TALVORIC_BENCH_COMMAND("make-pgn", "make-pgn <out> <games> [seed]", make_pgn_command);
