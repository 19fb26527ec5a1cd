// PGN text, as pasted and as a file: every game's moves replay legally from the start position and
// its position keys are the keys of the positions reached; its notes are words, one a line; a file parsed
// as it is read gives the same games and leaves out (and cuts short) the same ones.
#include <algorithm>
#include <string>

#include "chess/board.h"
#include "chess/san.h"
#include "fuzz_support.h"
#include "services/pgn/pgn.h"

namespace {
// Notes one a line, each of words: none blank, none with blanks at its ends or a line break inside.
void check_notes(const std::string& notes) {
  if (notes.empty()) return;
  std::size_t at = 0;
  for (;;) {
    const std::size_t end = std::min(notes.find('\n', at), notes.size());
    FUZZ_CHECK(end > at);
    FUZZ_CHECK(notes[at] != ' ' && notes[end - 1] != ' ');
    for (std::size_t i = at; i < end; ++i) FUZZ_CHECK(notes[i] != '\r' && notes[i] != '\t');
    if (end == notes.size()) break;
    at = end + 1;
  }
}

void check_game(const PgnGame& game) {
  check_notes(game.start_comment);
  for (const auto& [ply, notes] : game.comments) {
    FUZZ_CHECK(!notes.empty());
    check_notes(notes);
  }
  for (const auto& [ply, lines] : game.variations) {
    FUZZ_CHECK(!lines.empty());
    check_notes(lines);
  }
  FUZZ_CHECK(game.position_hashes.size() == game.moves.size());
  chess::Board board = chess::Board::start();
  for (std::size_t i = 0; i < game.moves.size(); ++i) {
    const auto move = chess::parse_san(board, game.moves[i]);
    FUZZ_CHECK(move.has_value());
    board.play_unchecked(*move);
    FUZZ_CHECK(board.polyglot_key() == game.position_hashes[i]);
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz_text(data, size);
  for (const PgnGame& game : parse_pgn_games(text)) check_game(game);
  const auto path = fuzz_file(text, ".pgn");
  const std::string from_file = read_pgn_file(path);
  const PgnFileGames parsed = parse_pgn_collection(from_file);
  // Parsing while reading gives what reading, then parsing, gives, the games left out included.
  const PgnFileGames loaded = load_pgn_file(path);
  FUZZ_CHECK(loaded.games == parsed.games);
  FUZZ_CHECK(loaded.left_out.set_up == parsed.left_out.set_up && loaded.left_out.no_moves == parsed.left_out.no_moves &&
             loaded.left_out.cut_short == parsed.left_out.cut_short);
  // The games past the file's limit are those a read without limits finds beyond the ones read.
  const PgnFileGames all = load_pgn_file(path, pgn_no_game_limit, pgn_no_game_limit);
  FUZZ_CHECK(all.left_out.past_limit == 0);
  FUZZ_CHECK(loaded.games.size() + loaded.left_out.total() + loaded.left_out.past_limit ==
             all.games.size() + all.left_out.total());
  return 0;
}
