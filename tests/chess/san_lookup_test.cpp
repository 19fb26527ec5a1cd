// The SAN reader looks up the pieces reaching the target square instead of generating every legal move;
// these tests hold it to the list-based reading on every legal move of many positions, and on
// spellings that must fail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chess/board.h"
#include "chess/polyglot.h"
#include "chess/san.h"

namespace chess {
namespace {

// The list-based reading: the matching moves among all legal moves.
std::optional<Move> list_parse(const Board& board, std::string_view san) {
  // Strips check, mate and annotation marks in any number and order, so "e4!?" and "0-0-0+" reach
  // the rest bare; "+!" becomes empty and is refused below.
  while (!san.empty() && (san.back() == '+' || san.back() == '#' || san.back() == '!' || san.back() == '?'))
    san.remove_suffix(1);
  // Castling is taken as the king moving two squares along its rank, so O-O from e1 means e1g1.
  // Legality, including a blocked path or a king in check, is left to the legal move list.
  const auto castling_move = [&](bool king_side) -> std::optional<Move> {
    const Square from = board.king_square(board.side_to_move());
    const Move m{from, Square(static_cast<std::uint8_t>(from.index() + (king_side ? 2 : -2))), std::nullopt};
    if (from.index() + (king_side ? 2 : -2) < 0 || from.index() + (king_side ? 2 : -2) > 63) return std::nullopt;
    return board.legal_moves().contains(m) ? std::optional<Move>(m) : std::nullopt;
  };
  // Both the letter O and the digit zero are accepted, because game files use either.
  if (san == "O-O" || san == "0-0") return castling_move(true);
  if (san == "O-O-O" || san == "0-0-0") return castling_move(false);
  // Fewer than two characters cannot hold a target square.
  if (san.size() < 2) return std::nullopt;
  const auto letter = [](char c) -> std::optional<PieceKind> {
    switch (c) {
      case 'N': return PieceKind::Knight;
      case 'B': return PieceKind::Bishop;
      case 'R': return PieceKind::Rook;
      case 'Q': return PieceKind::Queen;
      case 'K': return PieceKind::King;
      default: return std::nullopt;
    }
  };
  PieceKind kind = PieceKind::Pawn;
  // Only an upper-case letter names a piece. A lower-case "b" stays a file, so "bxc8=N" is a pawn
  // move, and "nf3" leaves an "n" that fails as an origin.
  if (const auto k = letter(san.front())) {
    kind = *k;
    san.remove_prefix(1);
  }
  std::optional<PieceKind> promotion;
  // A promotion suffix is looked for only on pawn moves long enough to hold a square and a piece
  // letter.
  if (kind == PieceKind::Pawn && san.size() >= 3) {
    const char last = san.back();
    const bool eq = san[san.size() - 2] == '=';
    // A lower-case promotion letter is lifted only after '=': "b8=q" reads as a queen, while "b8q"
    // keeps its "q", and "8q" then fails as a square.
    const char upper = (eq && last >= 'a' && last <= 'z') ? static_cast<char>(last - 'a' + 'A') : last;
    // A king is never a promotion piece. After '=' any letter that is not a promotion piece
    // ("b8=K", "b8=P", "b8=") refuses the text at once.
    if (const auto k = letter(upper); k && *k != PieceKind::King) {
      promotion = k;
      san.remove_suffix(eq ? 2 : 1);
    } else if (eq) {
      return std::nullopt;
    }
  }
  if (san.size() < 2) return std::nullopt;
  // The target is always the last two characters left, e.g. d2 in "Nbd2".
  const auto to = Square::parse(san.substr(san.size() - 2));
  if (!to) return std::nullopt;
  san.remove_suffix(2);
  bool capture_mark = false;
  // An optional 'x' is only noted here. Whether the move really captures is checked once a move is
  // found, and a capture written without 'x' still reads.
  if (!san.empty() && san.back() == 'x') {
    capture_mark = true;
    san.remove_suffix(1);
  }
  // A value of -1 means no constraint. Two leftover characters must form a full origin square
  // ("Qa5b4"), one is a file or a rank ("Qcb4", "Q3b4"), and anything longer is refused.
  int from_file = -1, from_rank = -1;
  if (san.size() == 2) {
    const auto sq = Square::parse(san);
    if (!sq) return std::nullopt;
    from_file = sq->file();
    from_rank = sq->rank();
  } else if (san.size() == 1) {
    if (san[0] >= 'a' && san[0] <= 'h') from_file = san[0] - 'a';
    else if (san[0] >= '1' && san[0] <= '8') from_rank = san[0] - '1';
    else return std::nullopt;
  } else if (!san.empty()) {
    return std::nullopt;
  }
  // A pawn gives its origin by file only. A bare rank ("2e4") is refused, a missing file means a
  // push on the target's file, and a file equal to the target's is refused. So "e2e4" for a pawn
  // gives none.
  if (kind == PieceKind::Pawn) {
    if (from_rank >= 0 && from_file < 0) return std::nullopt;
    if (from_file < 0) from_file = to->file();
    else if (from_file == to->file()) return std::nullopt;
  }
  std::optional<Move> found;
  // Promotion must match exactly, so "b8" matches no promotion move and finds nothing.
  for (const Move& m : board.legal_moves()) {
    if (m.to != *to || m.promotion != promotion) continue;
    const auto p = board.piece_at(m.from);
    if (!p || p->kind != kind) continue;
    // King moves of two squares are skipped, so castling reads only from O-O text and "Kg1" in
    // kiwipete gives none.
    if (kind == PieceKind::King && (m.to.index() - m.from.index() == 2 || m.from.index() - m.to.index() == 2))
      continue;
    if (from_file >= 0 && m.from.file() != from_file) continue;
    if (from_rank >= 0 && m.from.rank() != from_rank) continue;
    // A second match makes the text ambiguous. For example, "Nd2" with knights on b3 and f3 gives
    // none.
    if (found) return std::nullopt;
    found = m;
  }
  // A capture mark needs a piece on the target, or a pawn changing file for en passant onto an
  // empty square. "Nxf3" in the start position therefore fails.
  if (found && capture_mark) {
    const auto p = board.piece_at(found->from);
    const bool capture = board.piece_at(found->to) || (p->kind == PieceKind::Pawn && found->from.file() != found->to.file());
    if (!capture) return std::nullopt;
  }
  return found;
}

// Positions rich in pins, checks, en passant, castling and promotions, everything one ply on and a sample two plies on.
std::vector<Board> positions() {
  const char* const fens[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
      "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
      "7k/8/8/Q1Q5/8/Q7/8/K7 w - - 0 1",
      "4k3/8/8/1N3N2/8/1N6/8/4K3 w - - 0 1",
      "8/8/8/K2pP2q/8/8/8/7k w - d6 0 1",  // en passant that would expose the king along the rank
      "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1",
  };
  std::vector<Board> out;
  for (const char* fen : fens) {
    // The FENs are fixed and assumed to read, so the board is taken without a check.
    const Board root = *Board::from_fen(fen).board;
    out.push_back(root);
    for (const Move& a : root.legal_moves()) {
      Board one = root;
      one.play_unchecked(a);
      out.push_back(one);
      std::size_t n = 0;
      for (const Move& b : one.legal_moves()) {
        // The counter keeps the 1st, 7th, 13th, ... reply: one second-ply move in six.
        if (n++ % 6) continue;  // a sample of the second ply keeps the test quick
        Board two = one;
        two.play_unchecked(b);
        out.push_back(two);
      }
    }
  }
  return out;
}

// Every spelling a game file may use for the move, and near misses.
std::vector<std::string> spellings(const Board& board, const Move& m) {
  const std::string san = to_san(board, m);
  const std::string from = m.from.name(), to = m.to.name();
  // The piece letter is the SAN's first character when it is upper case and not the O of castling;
  // it is empty for pawns.
  const std::string letter = san.substr(0, san[0] >= 'A' && san[0] <= 'Z' && san[0] != 'O' ? 1 : 0);
  // Correct spellings and near misses are mixed on purpose. The test requires only that both
  // readers agree, not that any of them reads. For Nf3 from g1 this gives "g1f3", "Ng1f3", "Ngf3",
  // "N1f3", "Nxf3" and so on.
  std::vector<std::string> out{san, from + to, letter + from + to, letter + from + "x" + to,
                               letter + from.substr(0, 1) + to, letter + from.substr(1, 1) + to,
                               letter + "x" + to, letter + to, "N" + to, "B" + to, "R" + to, "Q" + to, "K" + to,
                               to, from.substr(0, 1) + "x" + to, to + "=Q", to + "n", "O-O", "0-0-0"};
  // Capture-promotion spellings from the origin file cover '=' with upper and lower case, a bare
  // letter, and a king.
  for (const char* promo : {"=Q", "=N", "Q", "=r", "=K"}) out.push_back(from.substr(0, 1) + "x" + to + promo);
  return out;
}

// Each spelling of each legal move must read to the same move, or to none, under both readers.
// ASSERT stops the test at the first disagreement and prints the FEN and text.
TEST(SanLookup, AgreesWithTheListOfLegalMoves) {
  std::size_t checked = 0;
  for (const Board& board : positions()) {
    for (const Move& m : board.legal_moves()) {
      for (const std::string& text : spellings(board, m)) {
        const auto fast = parse_san(board, text), slow = list_parse(board, text);
        ASSERT_EQ(fast, slow) << board.fen() << " " << text;
        ++checked;
      }
    }
  }
  // The lower bound proves the sweep actually covered a wide set of positions and spellings.
  EXPECT_GT(checked, 200'000u);
}

// The SAN text to_san writes must read back with parse_san to the very move it was written from.
TEST(SanLookup, EveryMoveReadsBackFromItsSan) {
  for (const Board& board : positions())
    for (const Move& m : board.legal_moves()) ASSERT_EQ(parse_san(board, to_san(board, m)), m) << board.fen();
}

}  // namespace
}  // namespace chess
