// A Polyglot book: candidates for a few positions, each of which must be a legal move there.
#include <algorithm>

#include "chess/board.h"
#include "fuzz_support.h"
#include "services/explorer/polyglot_book.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto& path = fuzz_file(fuzz_text(data, size), ".bin");
  chess::Board board = chess::Board::start();
  for (int ply = 0; ply < 4; ++ply) {
    const auto candidates = get_book_moves(path, board);
    const auto moves = board.legal_moves();
    for (const BookCandidate& c : candidates) {
      if (const auto move = book_candidate_move(board, c))
        FUZZ_CHECK(std::find(moves.begin(), moves.end(), *move) != moves.end());
    }
    if (moves.empty()) break;
    board.play_unchecked(moves[static_cast<std::size_t>(ply) % moves.size()]);
  }
  return 0;
}
