/*
 * Writes the puzzle list as PGN games. For each puzzle, puzzles_pgn_text replays the UCI moves
 * from the FEN to get the SAN and the final position. It then writes the tag pairs, a blank line
 * and the numbered movetext ending in the result. Any unreadable puzzle aborts the whole text.
 * export_puzzles_pgn dates the games with today's local date and replaces the file atomically.
 */
#include "services/exports/export_pgn.h"
#include "services/ascii_text.h"

#include <ctime>
#include <sstream>

#include <fmt/format.h>

#include "chess/board.h"
#include "services/exports/saved_game.h"
#include "services/files/atomic_file.h"
#include "services/net/endpoints.h"
#include "services/pgn/pgn_write.h"

// tm_year counts from 1900 and tm_mon from 0, hence the offsets. The zero padding gives the PGN
// form year.month.day, with January as "01".
std::string pgn_date_today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return fmt::format("{:04}.{:02}.{:02}", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

PuzzlesPgn puzzles_pgn_text(const std::vector<Puzzle>& puzzles, std::string_view date) {
  const std::string site = endpoints().lichess_site + "/training/";
  std::string text;
  for (const Puzzle& p : puzzles) {
    const chess::FenResult fen = chess::Board::from_fen(p.fen);
    if (!fen.board) return {std::nullopt, fmt::format("puzzle {}: the position cannot be read", p.puzzle_id)};
    const std::vector<std::string> moves = blank_separated(p.moves);
    if (moves.empty()) return {std::nullopt, fmt::format("puzzle {} has no moves", p.puzzle_id)};

    chess::Board board = *fen.board;
    const chess::Color first_mover = board.side_to_move();
    std::vector<std::string> sans;
    for (const std::string& uci : moves) {
      // san_step gives the move's SAN and the board after it, so `board` ends at the last
      // position, which the result below is read from.
      std::optional<SanStep> step = san_step(board, uci);
      if (!step) return {std::nullopt, fmt::format("puzzle {}: move {} is not legal", p.puzzle_id, uci)};
      sans.push_back(std::move(step->san));
      board = step->after;
    }

    // The side to move plays the opponent's set-up move; the solver has the other colour.
    const bool solver_white = first_mover == chess::Color::Black;
    text += pgn_tag_line("Event", "Chess Puzzle");
    text += pgn_tag_line("Site", site + p.puzzle_id);
    text += pgn_tag_line("Date", date);
    text += pgn_tag_line("White", solver_white ? "Player" : "Opponent");
    text += pgn_tag_line("Black", solver_white ? "Opponent" : "Player");
    // A solution that ends in mate has a result, which PGN readers check against the last position.
    const std::string result(result_shown(board).value_or("*"));
    text += pgn_tag_line("Result", result);
    text += pgn_tag_line("GameID", p.game_url);
    text += pgn_tag_line("FEN", p.fen);
    text += pgn_tag_line("SetUp", "1");
    if (!p.opening_tags.empty()) text += pgn_tag_line("Opening", p.opening_tags);
    text += pgn_tag_line("PuzzleRating", std::to_string(p.rating));
    text += pgn_tag_line("PuzzleRatingDeviation", std::to_string(p.rd));
    text += pgn_tag_line("PuzzlePopularity", std::to_string(p.popularity));
    text += pgn_tag_line("PuzzleNbPlays", std::to_string(p.nb_plays));
    text += pgn_tag_line("PuzzleThemes", p.themes);
    text += '\n';  // the empty line between a game's tags and its moves
    // Numbering starts at 1, and the colour that moves first decides whether the line opens with a
    // White or a Black move.
    text += numbered_movetext(sans, first_mover, 1);
    text += " " + result + "\n\n";
  }
  return {std::move(text), {}};
}

ExportResult export_puzzles_pgn(const std::vector<Puzzle>& puzzles, const std::filesystem::path& path) {
  PuzzlesPgn pgn = puzzles_pgn_text(puzzles, pgn_date_today());
  if (!pgn.text) return {"PGN export failed: " + pgn.error};
  const AtomicWriteResult written = write_file_replacing(path, *pgn.text);
  if (!written.ok()) return {"Unable to write PGN file: " + written.error};
  // The count is the whole list, because any puzzle that fails stops the export before this point.
  return {{}, puzzles.size()};
}
