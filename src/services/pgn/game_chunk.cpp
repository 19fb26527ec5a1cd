#include "services/pgn/game_chunk.h"

#include "services/ascii_text.h"
#include "services/pgn/tag_section.h"
#include "services/pgn/termination.h"
#include "services/utf8_text.h"

namespace {

// A FEN tag of the standard start (some programs write one for every game) sets nothing up.
bool sets_up_a_position(std::string_view fen) {
  const chess::FenResult read = chess::Board::from_fen(fen);
  return !read.board || !(*read.board == pgn_start_board());
}

}  // namespace

ChunkKind parse_chunk(const PgnChunk& part, PgnGame& game, MovetextScratch& scratch) {
  const std::string_view chunk = part.text;
  const ChunkPlace place = part.place;
  if (all_blank(chunk)) return ChunkKind::nothing;
  GameTagValues tags;
  const std::size_t movetext = read_tag_section(chunk, tags);
  const bool a_game = place == ChunkPlace::game_start;
  // Moves are replayed from the standard start only: a study's moves would read as another game's,
  // a Crazyhouse game's drops as no moves at all.
  if (tags.variant && !plays_standard_chess(plain_value(*tags.variant))) return a_game ? ChunkKind::variant : ChunkKind::nothing;
  if (tags.fen && sets_up_a_position(plain_value(*tags.fen))) return a_game ? ChunkKind::set_up : ChunkKind::nothing;
  std::string escaped;
  game.white = with_elo(tags.white ? shown_name(*tags.white, escaped) : game.white, tags.white_elo ? plain_value(*tags.white_elo) : "");
  game.black = with_elo(tags.black ? shown_name(*tags.black, escaped) : game.black, tags.black_elo ? plain_value(*tags.black_elo) : "");
  if (const std::optional<TagValue>& date = tags.date; date && plain_value(*date).size() > 3) {
    const std::string_view year = plain_value(*date);
    game.date = bounded_tag(is_utf8_boundary(year, 4) ? year.substr(0, 4) : year);
  }

  const bool line_start = movetext == 0 ? !part.mid_line : chunk[movetext - 1] == '\n';
  const MovetextEnd end = read_movetext(chunk.substr(movetext), line_start, game, scratch);
  // The termination marker is the result where no tag gives one.
  if (tags.result) game.result = bounded_tag(standard_result(result_value(*tags.result)));
  else if (end.termination) game.result = std::string(*end.termination);
  if (game.moves.empty()) {
    const bool counted = a_game || (place == ChunkPlace::before_first ? end.termination.has_value() : end.any_token);
    return counted ? ChunkKind::no_moves : ChunkKind::nothing;
  }
  keep_tags(tags, game.tags);
  return ChunkKind::game;
}
