// SAN and UCI text against a position: the first line is a FEN (the start position when it does not
// read), every later line a move. A move that is read must be legal there.
#include <algorithm>

#include "chess/board.h"
#include "chess/san.h"
#include "chess/uci.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text = fuzz_text(data, size);
  const std::size_t eol = text.find('\n');
  const auto read = chess::Board::from_fen(text.substr(0, eol));
  chess::Board board = read.board ? *read.board : chess::Board::start();
  if (eol == std::string_view::npos) text = text.substr(0, 0);
  else text.remove_prefix(eol + 1);
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    (void)chess::parse_uci_text(line);
    const auto moves = board.legal_moves();
    const auto legal = [&](const chess::Move& m) { return std::find(moves.begin(), moves.end(), m) != moves.end(); };
    if (const auto uci = chess::parse_uci(board, line)) FUZZ_CHECK(legal(*uci));
    if (const auto san = chess::parse_san(board, line)) {
      FUZZ_CHECK(legal(*san));
      board.play_unchecked(*san);
    }
  }
  return 0;
}
