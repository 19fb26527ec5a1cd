#include "app/puzzles/puzzle_loading.h"

#include <fmt/format.h>

#include <iostream>
#include <sstream>

#include "app/board/board_helpers.h"
#include "app/puzzles/puzzle_status_line.h"
#include "app/screen_state.h"
#include "app/shell/file_problems.h"
#include "app/shell/toolbar_view.h"
#include "app/engine/engine_commands.h"
#include "chess/uci.h"
#include "services/puzzles/favorites_db.h"
#include "services/i18n/lang.h"

std::vector<std::string> puzzle_moves(const Puzzle& puzzle) {
  std::vector<std::string> moves;
  std::istringstream in(puzzle.moves);
  for (std::string word; in >> word;) moves.push_back(word);
  return moves;
}

std::optional<std::string> puzzle_problem(const Puzzle& puzzle) {
  const chess::FenResult read = chess::Board::from_fen(puzzle.fen);
  if (!read.board) return fmt::format("its position does not read ({})", read.error);
  const std::vector<std::string> moves = puzzle_moves(puzzle);
  if (moves.empty()) return std::string("it has no moves");
  // The whole line is played out once here, so the solver's moves and the replies can later be
  // made on the board without a surprise.
  chess::Board board = *read.board;
  for (std::size_t i = 0; i < moves.size(); ++i) {
    const std::optional<chess::Move> move = chess::parse_uci(board, moves[i]);
    if (!move) return fmt::format("move {} ({}) is not legal", i + 1, moves[i]);
    board.play_unchecked(*move);
  }
  return std::nullopt;
}

void bump_puzzle_counter(App& app) {
  app.puzzle_index += 1;
  app.puzzle_number_text = std::to_string(app.puzzle_index + 1);
}

namespace {

void refuse_puzzle(App& app, std::string text) {
  app.puzzle_status = 2;
  set_status_text(app, std::move(text));
}

// A puzzle that cannot be played is said as a failure, over a board that shows no puzzle: the one
// before it is not this one. The page shows the puzzle's own position text.
void refuse_unplayable_puzzle(App& app, const Puzzle& puzzle, std::string text) {
  app.puzzle_status = 2;
  app.puzzle_fen = puzzle.fen;
  app.puzzle_board = chess::Board::start();
  if (app.mode == AppMode::Puzzle) show_puzzle_board(app);
  set_game_failure_status_text(app, std::move(text));
}

}  // namespace

bool load_puzzle(App& app, bool advance) {
  if (advance) bump_puzzle_counter(app);
  if (app.puzzle_index >= app.puzzle_list.size()) {
    refuse_puzzle(app, tr(app.ui_lang, "no_puzzle"));
    return false;
  }
  const Puzzle& puzzle = app.puzzle_list[app.puzzle_index];
  app.puzzle_is_favorite = is_favorite_puzzle(puzzle.puzzle_id);
  if (auto problem = puzzle_problem(puzzle)) {
    std::cerr << "Puzzle " << puzzle.puzzle_id << " refused: " << *problem << '\n';
    refuse_unplayable_puzzle(app, puzzle, fmt::format("Puzzle {} cannot be played: {}.", puzzle.puzzle_id, *problem));
    return false;
  }
  const std::vector<std::string> moves = puzzle_moves(puzzle);
  const chess::Board start = *chess::Board::from_fen(puzzle.fen).board;

  // A new game: what the board showed before (the engine's lines, a hint, arrows, review badges)
  // goes with it.
  app.puzzle_move_index = 1;
  history_reset(app, start);
  // Black's plies get odd indices: a placeholder ply before Black's first move.
  if (start.side_to_move() == chess::Color::Black) history_push(app, {start, "...", "...", app.eval_score});

  const std::string& setup = moves.front();
  const chess::Move move = *chess::parse_uci(start, setup);
  const PlyTexts texts = ply_texts(start, setup, app.ui_lang);
  set_puzzle_position(app, *start.make_move(move));
  history_push(app, {app.puzzle_board, texts.display, texts.english, app.eval_score});

  const bool black = app.puzzle_board.side_to_move() == chess::Color::Black;
  set_status_text(app, tr(app.ui_lang, black ? "black_to_move" : "white_to_move"));
  app.puzzle_side = app.puzzle_board.side_to_move();
  app.puzzle_fen = fix_fen_en_passant(app.puzzle_board.fen());
  app.puzzle_status = 0;
  app.puzzle_number_text = std::to_string(app.puzzle_index + 1);
  app.mode = AppMode::Puzzle;
  send_engine_position(app);
  return true;
}

void set_puzzle_position(App& app, const chess::Board& board) {
  app.puzzle_board = board;
  app.game = chess::Game(board);
}

void show_puzzle_board(App& app) {
  app.game = chess::Game(app.puzzle_board);
  history_reset(app, app.puzzle_board);
}

namespace {

// The progress kept belongs to the puzzle now at puzzle_index (or to no puzzle at all).
bool progress_of_current_puzzle(const App& app) {
  const auto& kept = app.puzzle_progress;
  if (!kept || kept->line.positions.empty()) return false;
  if (app.puzzle_index >= app.puzzle_list.size()) return app.puzzle_list.empty() && kept->puzzle_id.empty();
  return kept->puzzle_index == app.puzzle_index && kept->puzzle_id == app.puzzle_list[app.puzzle_index].puzzle_id;
}

}  // namespace

void keep_puzzle_progress(App& app) {
  if (app.mode != AppMode::Puzzle) return;
  PuzzleProgress kept;
  if (app.puzzle_index < app.puzzle_list.size()) kept.puzzle_id = app.puzzle_list[app.puzzle_index].puzzle_id;
  kept.puzzle_index = app.puzzle_index;
  kept.line = GameSnapshot{app.positions, app.move_texts, app.san_moves, app.evals, {}, app.game_id};
  kept.status_of_puzzle = app.status_game == app.game_id;
  if (kept.status_of_puzzle) kept.status_text = app.status_text;
  kept.status_lang = app.ui_lang;
  app.puzzle_progress = std::move(kept);
}

void enter_puzzle_mode(App& app) {
  app.mode = AppMode::Puzzle;
  if (progress_of_current_puzzle(app)) {
    const PuzzleProgress& kept = *app.puzzle_progress;
    // A new game number: numbers are never given twice, and nothing made for the puzzle before
    // outlived the mode left.
    history_reset(app, kept.line.positions.front());
    app.positions = kept.line.positions;
    app.move_texts = kept.line.move_texts;
    app.san_moves = kept.line.san_moves;
    app.evals = kept.line.evals;
    set_puzzle_position(app, app.positions.back());
    app.puzzle_number_text = std::to_string(app.puzzle_index + 1);
    if (kept.status_of_puzzle) {
      set_status_text(app, kept.status_text);
      translate_status_line(app, kept.status_lang, app.ui_lang);
    }
    return;
  }
  show_puzzle_board(app);
  if (app.puzzle_index < app.puzzle_list.size()) load_puzzle(app, false);
}

namespace {

// The status line says a Fav that failed.
bool status_says_failed_favorite(const App& app) {
  if (!status_line_says_failure(app)) return false;
  for (const FavoriteToggle outcome : {FavoriteToggle::SaveFailed, FavoriteToggle::RemoveFailed})
    if (app.status_text.rfind(favorite_toggle_error(outcome), 0) == 0) return true;
  return false;
}

// The database took a Fav: what said it could not goes, and the puzzle's prompt comes back.
void favourites_work_again(App& app) {
  const bool problems_shown = status_shows_file_problems(app);
  const bool failure_shown = status_says_failed_favorite(app);
  app.file_problems.favorites.reset();
  if (problems_shown) set_standing_status_text(app, file_problems_text(app.file_problems, app.ui_lang));
  else if (failure_shown) app.status_text.clear();
  if (!app.status_text.empty() || !(problems_shown || failure_shown)) return;
  set_status_text(app, tr(app.ui_lang, "white_to_move"));
  settle_status_line(app);  // the side to move, or nothing once the puzzle is done
}

}  // namespace

void toggle_favorite(App& app) {
  if (app.puzzle_index >= app.puzzle_list.size()) return;
  const Puzzle puzzle = app.puzzle_list[app.puzzle_index];
  // What the toolbar showed decides: Fav adds, Unfav removes, whatever another window did meanwhile.
  const FavoriteToggleResult result = toggle_favorite_checked(puzzle, current_puzzle_is_favorite(app));
  if (result.outcome == FavoriteToggle::Added) app.puzzle_is_favorite = true;
  if (result.outcome == FavoriteToggle::Removed) app.puzzle_is_favorite = false;
  std::string error = favorite_toggle_error(result);
  if (error.empty()) {
    favourites_work_again(app);
    return;
  }
  std::cerr << error << '\n';
  set_failure_status_text(app, std::move(error));
}
