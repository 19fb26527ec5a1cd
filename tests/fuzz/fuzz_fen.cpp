// FEN text: whatever is read must write back as read, and every legal move's position must read back
// to the same position; SAN and UCI text of each move must read back to the move.
#include "chess/board.h"
#include "chess/san.h"
#include "chess/uci.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto read = chess::Board::from_fen(fuzz_text(data, size));
  if (!read.board) return 0;
  const chess::Board& board = *read.board;
  const std::string fen = board.fen();
  const auto again = chess::Board::from_fen(fen);
  FUZZ_CHECK(again.board && again.board->fen() == fen && *again.board == board);
  for (const chess::Move& m : board.legal_moves()) {
    chess::Board next = board;
    next.play_unchecked(m);
    const auto back = chess::Board::from_fen(next.fen());
    FUZZ_CHECK(back.board && back.board->fen() == next.fen() && *back.board == next);
    FUZZ_CHECK(back.board->polyglot_key() == next.polyglot_key());
    const auto san = chess::parse_san(board, chess::to_san(board, m));
    FUZZ_CHECK(san && *san == m);
    const auto uci = chess::parse_uci(board, chess::to_uci(m));
    FUZZ_CHECK(uci && *uci == m);
  }
  return 0;
}
