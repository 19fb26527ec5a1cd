// Board, puzzle, hint, step and history messages.
#include <algorithm>
#include <charconv>
#include <filesystem>
#include <iostream>

#include "app/board/after_move.h"
#include "app/board/board_helpers.h"
#include "app/board/board_moves.h"
#include "app/board/line_ahead.h"
#include "app/board/record_tree.h"
#include "app/dispatcher_tasks.h"
#include "app/explorer/opening_name.h"
#include "app/explorer/opening_trainer.h"
#include "app/overloaded.h"
#include "app/puzzles/puzzle_file_failure_text.h"
#include "app/puzzles/puzzle_loading.h"
#include "app/screen_state.h"
#include "app/update.h"
#include "app/engine/engine_commands.h"
#include "app/engine/vs_engine_controller.h"
#include "chess/san.h"
#include "chess/uci.h"
#include "services/i18n/lang.h"
#include "services/i18n/move_text.h"

using namespace msg;

namespace {

constexpr std::string_view last_puzzle_text = "This is the last puzzle of the list.";

bool engine_running(const App& app) { return !app.engine_stopped && app.engine_channel != nullptr; }

bool puzzle_shown(const App& app) { return app.mode == AppMode::Puzzle; }

std::string engine_fen(const App& app) { return fix_fen_en_passant(app.game.board().fen()); }

void end_selection(App& app) { app.selection_active = false; }

void play_last_move_sound(App& app) {
  const std::string last = app.san_moves.empty() ? std::string() : app.san_moves.back();
  play_board_sound(app, move_sound_kind(app.game.board(), last));
}

// --- Selecting and moving ------------------------------------------------------------------------

Task square_clicked(App& app, SquareIndex square) {
  if (app.selection_active) {
    if (square != app.selected_square) {
      Task task = handle_board_move(app, app.selected_square, square);
      end_selection(app);
      return task;
    }
    app.user_arrows.clear();
    app.drawing_arrow.reset();
    app.hint_arrow.reset();
    return Task::none();
  }
  app.user_arrows.clear();
  const bool puzzle = app.mode == AppMode::Puzzle;
  const chess::Board& board = shown_position(app);
  const chess::Color side = board.side_to_move();
  const auto piece = square < 64 ? board.piece_at(chess::Square(square)) : std::nullopt;
  const bool own_piece = piece && piece->color == side;
  const bool solving = app.puzzle_status == 0 || !puzzle;
  // The side setting belongs to the Engine, Training and Course games: a solver moves the puzzle's side.
  const bool may_move = puzzle || app.mode == AppMode::Classroom || app.mode == AppMode::Course ||
                        app.play_as == PlayAs::Both || app.user_side == side;
  if (own_piece && solving && may_move) {
    app.selection_active = true;
    app.selected_square = square;
    app.selection_for = shown_stamp(app);
    app.hint_square.reset();
  } else {
    app.selection_active = false;
  }
  return Task::none();
}

Task piece_dropped(App& app, const DropRecord& drop) {
  if (app.mode == AppMode::Puzzle && app.puzzle_status != 0) return Task::none();
  const std::uint8_t from = drop.from;
  return Task::platform(platform::DropZonesAt{
      drop.point, [from](std::vector<WidgetId> zones) -> Message { return DropZonesFound{std::move(zones), from}; }});
}

Task drop_zones_found(App& app, const DropZonesFound& found) {
  if (found.zones.empty()) return Task::none();
  const auto it = app.square_zones.find(found.zones.front());
  // A piece put back where it was picked up is no move.
  if (it != app.square_zones.end() && it->second == found.from) return Task::none();
  Task task;
  if (it != app.square_zones.end()) task = handle_board_move(app, found.from, it->second);
  end_selection(app);
  return task;
}

void arrow_finished(App& app, SquareIndex square) {
  if (!app.drawing_arrow) return;
  const Arrow arrow{app.drawing_arrow->from, square};
  if (auto it = std::find(app.user_arrows.begin(), app.user_arrows.end(), arrow); it != app.user_arrows.end())
    app.user_arrows.erase(it);
  else
    app.user_arrows.push_back(arrow);
  app.drawing_arrow.reset();
}

// --- Walking the history -------------------------------------------------------------------------

// Engine, Training and Course with the program playing one side: the program is to move.
bool program_to_move(const App& app) {
  return (app.mode == AppMode::Engine || app.mode == AppMode::Training || app.mode == AppMode::Course) &&
         app.play_as != PlayAs::Both && app.game.board().side_to_move() != app.user_side;
}

// Course with only the book's first move shown: the user has nothing to take back, and the book
// would only play again at once.
bool only_book_move_shown(const App& app) {
  return app.mode == AppMode::Course && app.play_as != PlayAs::Both && history_ply_count(app) == 1 &&
         app.game.board().side_to_move() == app.user_side;
}

Task step_back(App& app) {
  if (only_book_move_shown(app)) return Task::none();
  app.takeback.reset();
  if (history_step_back(app)) {
    // A takeback against the program gives the move back to the user; one ply would only take
    // back the program's reply, which it then plays again at once.
    const bool two = program_to_move(app) && history_step_back(app);
    app.takeback = Takeback{shown_stamp(app), static_cast<std::uint8_t>(two ? 2 : 1)};
  }
  refresh_trainer_moves(app);
  refresh_opening_name(app);
  app.user_arrows.clear();
  clear_engine_reading(app);
  play_board_sound(app, SoundKind::OnePiece);
  return after_move_update(app);
}

Task step_forward_message(App& app) {
  // Forward brings back what the takeback just before took, and otherwise a whole move against the
  // program: its reply too, which it would else search and play again in place of the game's own.
  const bool after_takeback = app.takeback && app.takeback->left == shown_stamp(app);
  const int plies = after_takeback ? app.takeback->plies : 1;
  const bool replaying = !app.positions_redo.empty();
  app.takeback.reset();
  step_forward(app);
  const bool whole_move = after_takeback ? plies == 2 : replaying && program_to_move(app);
  if (whole_move && !app.positions_redo.empty()) step_forward(app);
  refresh_trainer_moves(app);
  refresh_opening_name(app);
  app.user_arrows.clear();
  clear_engine_reading(app);
  play_last_move_sound(app);
  return after_move_update(app);
}

Task go_to_ply(App& app, std::uint32_t ply) {
  const std::size_t shown = app.move_texts.size();
  if (ply == shown) return Task::none();
  play_board_sound(app, SoundKind::OnePiece);
  for (std::size_t k = shown; k > ply && history_step_back(app); --k) {
  }
  for (std::size_t k = shown; k < ply && history_step_forward(app); ++k) {
  }
  app.game = chess::Game(app.positions.back());
  refresh_opening_name(app);
  refresh_trainer_moves(app);
  play_last_move_sound(app);
  return after_move_update(app);
}

Task play_san_move(App& app, const std::string& san) {
  if (app.mode == AppMode::Puzzle) return Task::none();
  const chess::Board before = app.game.board();
  const std::optional<chess::Move> move = chess::parse_san(before, san);
  if (!move) return Task::none();
  if (continues_line_ahead(app, *before.make_move(*move))) return ready_message_task(StepForward{});
  const std::string display = move_display_text(before, chess::to_uci(*move), app.ui_lang).value_or(san);
  if (!play_new_ply(app, *move, PlyTexts{display, san})) return Task::none();
  end_selection(app);
  refresh_trainer_moves(app);
  play_board_sound(app, move_sound_kind(app.game.board(), san));
  refresh_opening_name(app);
  return after_move_update(app);
}

Task restore_main_line(App& app) {
  if (!app.saved_main_game) return Task::none();
  RecordTree main = record_tree(*app.saved_main_game);
  app.saved_main_game.reset();
  // The game comes back whole, with its side lines; what was explored off it stays as side lines.
  merge_record(main, record_tree(history_snapshot(app)));
  const GameSnapshot line = first_branch(main, app.ui_lang);
  show_line(app, line, line.move_texts.size());
  // Rebuilt from the positions: the stored texts are display texts ("0-0", "exd6 e.p."), which do
  // not read back as SAN.
  app.game = game_along(app.positions);
  refresh_opening_name(app);
  set_status_text(app, "Main Game Restored!");
  return after_move_update(app);
}

// A new game from the start: the names, the result, the review, the side lines and whatever else
// described the game cleared go with its game_id (settle_screen_state).
Task reset_board(App& app) {
  app.game = chess::Game();
  app.puzzle_board = chess::Board::start();
  history_reset(app, chess::Board::start());
  if (app.mode == AppMode::Puzzle) app.puzzle_status = 2;  // no puzzle is on the board any more
  app.engine_sent_fen.clear();  // a fresh search of the start position
  refresh_trainer_moves(app);
  // The drill goes on from the start: the book plays White's first move when the user plays Black.
  make_computer_book_move(app);
  refresh_opening_name(app);
  return after_move_update(app);
}

// --- Modes and sides -----------------------------------------------------------------------------

Task mode_selected(App& app, AppMode mode) {
  const AppMode old = app.mode;
  app.mode = mode;
  app.user_arrows.clear();
  app.drawing_arrow.reset();
  app.hint_arrow.reset();
  if (mode == AppMode::Puzzle) {
    app.panel_tab = PanelTab::SearchAndPuzzles;
    if (old != AppMode::Puzzle) enter_puzzle_mode(app);
    refresh_opening_name(app);
    return after_move_update(app);
  }
  app.panel_tab = mode == AppMode::Training ? PanelTab::ReferenceDb : PanelTab::Notation;
  if (old == AppMode::Puzzle) {
    // The puzzle position becomes the start of a new game.
    app.game = chess::Game(app.puzzle_board);
    history_reset(app, app.puzzle_board);
  }
  refresh_opening_name(app);
  std::error_code error;
  const bool engine_file = !app.engine_exe_path.empty() && std::filesystem::exists(app.engine_exe_path, error);
  // Into Engine mode a running engine goes on: stopped and started again on an unchanged position,
  // its stream would be the same one, which ends on the "STOP" and leaves the engine off.
  const bool engine_goes_on = mode == AppMode::Engine && engine_file && !app.engine_stopped;
  if (!app.engine_stopped && !engine_goes_on) {
    send_engine_command(app.engine_channel, "STOP");
    app.engine_sent_fen.clear();
    app.engine_stopped = true;
  }
  // The engine is stopped now: its lines and their arrows would stay on the board as if it ran.
  clear_engine_reading(app);
  // The database's arrows stay: refresh_opening_name above made them for this mode and position.
  set_status_text(app, "");
  end_selection(app);

  if (engine_goes_on) return after_move_update(app);
  if (mode == AppMode::Engine && engine_file) {
    app.current_fen = engine_fen(app);
    app.engine_stopped = false;
    return after_move_update(app);
  }
  if (mode == AppMode::Training) return after_move_update(app);
  refresh_trainer_moves(app);
  // The book's best move when the computer is to move, played as its every reply is.
  if (mode == AppMode::Course) make_computer_book_move(app, BookPick::Best);
  refresh_opening_name(app);
  return after_move_update(app);
}

Task play_as_selected(App& app, PlayAs play_as) {
  app.play_as = play_as;
  if (play_as != PlayAs::Both) app.user_side = play_as == PlayAs::White ? chess::Color::White : chess::Color::Black;
  Task task;
  if (app.mode == AppMode::Engine) {
    resend_engine_position(app);
    make_computer_book_move(app);
  } else if (app.mode == AppMode::Course) {
    make_computer_book_move(app);
  } else if (app.mode == AppMode::Training) {
    task = after_move_update(app);
  }
  if (play_as == PlayAs::Both) {
    app.best_move_arrow.reset();
    app.engine_best_move.clear();
  }
  return task;
}

// --- The puzzle list -----------------------------------------------------------------------------

Task puzzles_found(App& app, const PuzzlesFound& found) {
  end_selection(app);
  app.search_tab.searching = false;
  if (found.puzzles) std::cout << "FOUND PUZZLES = " << found.puzzles->size() << std::endl;
  // The game of another mode does not stay on the board under the puzzles' toolbar.
  if (app.mode != AppMode::Puzzle) show_puzzle_board(app);
  app.mode = AppMode::Puzzle;
  if (engine_running(app)) send_engine_command(app.engine_channel, "STOP");
  app.search_tab.file_failure = found.failure;
  if (!found.puzzles || found.puzzles->empty()) {
    app.puzzle_status = 2;
    // A file that could not be searched says why, not that nothing matched.
    set_status_text(app, found.failure ? puzzle_file_failure_text(app.ui_lang, *found.failure)
                                       : tr(app.ui_lang, "no_puzzle_found"));
    return Task::none();
  }
  app.puzzle_list = *found.puzzles;
  app.puzzle_index = 0;
  app.puzzle_number_text = "1";
  load_puzzle(app, false);
  return Task::none();
}

// The puzzle number typed into the toolbar, 1-based; none unless it is a plain decimal.
std::optional<std::uint64_t> puzzle_number(std::string_view text) {
  std::uint64_t n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

void go_to_puzzle(App& app) {
  const auto n = puzzle_number(app.puzzle_number_text);
  if (n && *n >= 1 && *n <= app.puzzle_list.size()) app.puzzle_index = static_cast<std::uint32_t>(*n - 1);
  load_puzzle(app, false);
}

void show_hint(App& app) {
  app.hint_square.reset();
  app.hint_arrow.reset();
  app.hint_for = shown_stamp(app);
  // Only a puzzle being solved has a next move to hint at.
  if (app.mode != AppMode::Puzzle || app.puzzle_status != 0 || app.puzzle_index >= app.puzzle_list.size()) return;
  const std::vector<std::string> moves = puzzle_moves(app.puzzle_list[app.puzzle_index]);
  if (app.puzzle_move_index >= moves.size()) return;
  const std::string_view move = moves[app.puzzle_move_index];
  if (move.size() < 4) return;
  const auto from = chess::Square::parse(move.substr(0, 2));
  const auto to = chess::Square::parse(move.substr(2, 2));
  if (!from || !to) return;
  app.hint_square = from->index();
  app.hint_arrow = Arrow{from->index(), to->index()};
}

}  // namespace

std::optional<Task> update_board(App& app, Message& message) {
  return std::visit(
      overloaded{
          [&](const SquareClicked& m) -> std::optional<Task> { return square_clicked(app, m.square); },
          [&](const PieceDropped& m) -> std::optional<Task> { return piece_dropped(app, m.drop); },
          [&](const DropZonesFound& m) -> std::optional<Task> { return drop_zones_found(app, m); },
          [&](const ArrowStarted& m) -> std::optional<Task> {
            app.drawing_arrow = Arrow{m.square, m.square};
            app.user_arrows_for = shown_stamp(app);
            return Task::none();
          },
          [&](const ArrowMoved& m) -> std::optional<Task> {
            if (app.drawing_arrow) app.drawing_arrow->to = m.square;
            return Task::none();
          },
          [&](const ArrowFinished& m) -> std::optional<Task> {
            arrow_finished(app, m.square);
            return Task::none();
          },
          // A puzzle is played forward only: its board and the history stay one position.
          [&](const StepBack&) -> std::optional<Task> { return puzzle_shown(app) ? Task::none() : step_back(app); },
          [&](const StepForward&) -> std::optional<Task> {
            return puzzle_shown(app) ? Task::none() : step_forward_message(app);
          },
          [&](const GoToPly& m) -> std::optional<Task> { return puzzle_shown(app) ? Task::none() : go_to_ply(app, m.ply); },
          [&](const PlaySanMove& m) -> std::optional<Task> { return play_san_move(app, m.san); },
          [&](const RestoreMainLine&) -> std::optional<Task> { return restore_main_line(app); },
          [&](const ResetBoard&) -> std::optional<Task> { return reset_board(app); },
          [&](const ModeSelected& m) -> std::optional<Task> { return mode_selected(app, m.mode); },
          [&](const PlayAsSelected& m) -> std::optional<Task> { return play_as_selected(app, m.play_as); },
          [&](const PuzzlesFound& m) -> std::optional<Task> { return puzzles_found(app, m); },
          [&](const NextPuzzle&) -> std::optional<Task> {
            // Past the last puzzle there is nothing to load; the puzzle on the board stays.
            if (app.puzzle_index + 1 < app.puzzle_list.size())
              load_puzzle(app, true);
            else if (!app.puzzle_list.empty())
              set_status_text(app, std::string(last_puzzle_text));
            return Task::none();
          },
          [&](const PreviousPuzzle&) -> std::optional<Task> {
            if (app.mode == AppMode::Puzzle && app.puzzle_index > 0) {
              app.puzzle_index -= 1;
              app.puzzle_number_text = std::to_string(app.puzzle_index + 1);
              load_puzzle(app, false);
            }
            return Task::none();
          },
          [&](const RedoPuzzle&) -> std::optional<Task> {
            load_puzzle(app, false);
            return Task::none();
          },
          [&](const PuzzleNumberChanged& m) -> std::optional<Task> {
            app.puzzle_number_text = m.text;
            return Task::none();
          },
          [&](const GoToPuzzle&) -> std::optional<Task> {
            go_to_puzzle(app);
            return Task::none();
          },
          [&](const ToggleFavorite&) -> std::optional<Task> {
            toggle_favorite(app);
            return Task::none();
          },
          [&](const ShowHint&) -> std::optional<Task> {
            show_hint(app);
            return Task::none();
          },
          [&](const PanelSelected& m) -> std::optional<Task> {
            app.panel_tab = m.tab;
            return Task::none();
          },
          [&](const ShowEvalBar& m) -> std::optional<Task> {
            app.show_eval_bar = m.value;
            return Task::none();
          },
          [&](const ShowHints& m) -> std::optional<Task> {
            app.show_hints = m.value;
            return Task::none();
          },
          [&](const ShowPgnArrows& m) -> std::optional<Task> {
            std::cout << "PGN ARROWS = " << (m.value ? "true" : "false") << std::endl;
            app.show_pgn_arrows = m.value;
            return Task::none();
          },
          [&](const ShowBookArrows& m) -> std::optional<Task> {
            app.show_book_arrows = m.value;
            return Task::none();
          },
          [&](const TogglePanel&) -> std::optional<Task> {
            app.show_panel = !app.show_panel;
            return Task::none();
          },
          [&](const ToggleReviewReport&) -> std::optional<Task> {
            app.show_review_details = !app.show_review_details;
            return Task::none();
          },
          [&](const OpenDashboard&) -> std::optional<Task> {
            app.dashboard_open = true;
            return Task::none();
          },
          [&](const auto&) -> std::optional<Task> { return std::nullopt; },
      },
      message);
}
