/*
 * Answers a user's move on the board according to the mode. handle_board_move clears the transient
 * arrows, refuses a same-square or off-board move, then passes the move to one handler per mode.
 * puzzle_move compares it with the stored solution and plays the listed reply; free_move takes any
 * legal move; training_move needs one of the PGN arrows; course_move needs a book candidate. The
 * free, Training and Course handlers end an accepted move by refreshing the opening name and
 * returning after_move_update's task. A refused move sets a status text and a sound and returns
 * Task::none. The file also chooses a sound from a move's English text, turns a king dropped on
 * its own rook into castling, and writes an abandoned line as text.
 */
#include "app/board/board_moves.h"

#include <fmt/format.h>

#include <algorithm>
#include <iostream>

#include "app/board/after_move.h"
#include "app/board/board_helpers.h"
#include "app/board/line_ahead.h"
#include "app/dispatcher_tasks.h"
#include "app/explorer/opening_name.h"
#include "app/explorer/opening_trainer.h"
#include "app/puzzles/puzzle_loading.h"
#include "app/screen_state.h"
#include "chess/uci.h"
#include "services/i18n/lang.h"

namespace {

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Keeps only the low six bits, so every value maps to a square 0..63; for example 64 becomes 0.
chess::Square square_of(SquareIndex index) { return chess::Square(static_cast<std::uint8_t>(index & 63)); }

std::optional<chess::Square> parse_square(std::string_view uci, std::size_t at) {
  // Reads the two characters starting at `at`, so for "e7e8q", at 0 gives e7 and at 2 gives e8;
  // text too short for both characters gives none.
  if (uci.size() < at + 2) return std::nullopt;
  return chess::Square::parse(uci.substr(at, 2));
}

// The user's choice of promotion piece, only for a pawn that reaches the first or last rank.
std::optional<chess::PieceKind> promotion_for(const App& app, const chess::Board& board, SquareIndex from, SquareIndex to) {
  const auto piece = board.piece_at(square_of(from));
  // The rank counts from 0, so square 60 gives 60 / 8 = 7. A pawn of either colour counts on rank
  // 0 or 7, and the piece comes from the search tab's promotion setting.
  const int rank = (to & 63) / 8;
  if (!piece || piece->kind != chess::PieceKind::Pawn || (rank != 0 && rank != 7)) return std::nullopt;
  return promotion_kind(app.search_tab.promotion_piece);
}

// A ply the user plays in Training or Course, which the program answers at once: the next move of
// the line ahead steps forward, any other keeps the line ahead as a side line.
bool play_user_ply(App& app, const chess::Board& before, const chess::Move& move) {
  // The texts are computed on `before` because the move's notation depends on the position it is
  // played from.
  return play_program_move(app, move, ply_texts(before, chess::to_uci(move), app.ui_lang));
}

// --- Puzzle -------------------------------------------------------------------------------------

void puzzle_solved(App& app, std::string_view english) {
  play_board_sound(app, move_sound_kind(app.puzzle_board, english));
  // When another puzzle follows, auto-load opens it at once; otherwise status 1 holds the solved
  // board and shows the correct-puzzle text.
  const bool later_puzzle = app.puzzle_index + 1 < app.puzzle_list.size();
  const bool auto_load = app.settings_tab.config.auto_load_next;
  if (later_puzzle) {
    if (auto_load) {
      load_puzzle(app, true);
    } else {
      app.puzzle_status = 1;
      set_status_text(app, tr(app.ui_lang, "correct_puzzle"));
    }
    return;
  }
  // On the last puzzle, auto-load restarts the history from the final board with move index 1 and
  // status 2; without auto-load the status is 1. Both cases show the all-done text.
  if (auto_load) {
    history_reset(app, app.puzzle_board);
    app.puzzle_move_index = 1;
    app.puzzle_status = 2;
  } else {
    app.puzzle_status = 1;
  }
  set_status_text(app, tr(app.ui_lang, "all_puzzles_done"));
}

void wrong_puzzle_move(App& app) {
  app.user_arrows.clear();
  app.drawing_arrow.reset();
  play_board_sound(app, SoundKind::Illegal);
  const bool black = app.puzzle_board.side_to_move() == chess::Color::Black;
  set_status_text(app, tr(app.ui_lang, black ? "wrong_move_black_play" : "wrong_move_white_play"));
}

Task puzzle_move(App& app, SquareIndex from, SquareIndex to) {
  // Moves are taken only while puzzle_status is 0 and the index points into the list.
  if (app.puzzle_status != 0 || app.puzzle_index >= app.puzzle_list.size()) return Task::none();
  const std::vector<std::string> moves = puzzle_moves(app.puzzle_list[app.puzzle_index]);

  const std::string uci = move_to_uci(app.puzzle_board, app.search_tab.promotion_piece, from, to);
  // The user's move is built from its UCI text, so its promotion piece follows the same byte rule
  // as the solution's text.
  const chess::Move user{square_of(from), square_of(to), uci_promotion_piece(uci)};
  const std::optional<chess::Board> after = app.puzzle_board.make_move(user);
  // A legal mate is accepted even when it differs from the listed move.
  const bool mates = after && after->status() == chess::Status::Checkmate;

  bool expected = false;
  // From, to and promotion must all match the entry at puzzle_move_index. Once that index is past
  // the list, expected stays false and only a mate is accepted.
  if (app.puzzle_move_index < moves.size()) {
    const std::string& want = moves[app.puzzle_move_index];
    const auto want_from = parse_square(want, 0);
    const auto want_to = parse_square(want, 2);
    expected = want_from && want_to && *want_from == user.from && *want_to == user.to &&
               uci_promotion_piece(want) == user.promotion;
  }
  // An illegal move is never taken, even when the puzzle's data names it.
  if (!after || !(mates || expected)) {
    wrong_puzzle_move(app);
    return Task::none();
  }

  const PlyTexts texts = ply_texts(app.puzzle_board, uci, app.ui_lang);
  set_puzzle_position(app, *after);
  history_push(app, {app.puzzle_board, texts.display, texts.english, app.eval_score});
  app.puzzle_move_index += 1;

  // Mate ends the puzzle even when the data goes on: there is no reply to a mate.
  if (app.puzzle_move_index >= moves.size() || mates) {
    // The max makes the index at least the list length, so a puzzle that ends early by mate still
    // reads as finished; with 6 moves and an index of 3 after the mate, it becomes 6.
    app.puzzle_move_index = static_cast<std::uint32_t>(std::max<std::size_t>(app.puzzle_move_index, moves.size()));
    puzzle_solved(app, texts.english);
    return Task::none();
  }

  play_board_sound(app, puzzle_step_sound_kind(app.puzzle_board, texts.english));
  // After the increment, the index points at the reply. Starting from index 1, the user's move is
  // compared with moves[1], the reply is moves[2], and the next user move is compared with
  // moves[3].
  const std::string& reply_text = moves[app.puzzle_move_index];
  const std::optional<chess::Move> reply = chess::parse_uci(app.puzzle_board, reply_text);
  if (!reply) {  // checked when the puzzle was loaded; kept so bad data can never reach the board
    app.puzzle_status = 2;
    set_status_text(app, fmt::format("Puzzle {} cannot be played: move {} ({}) is not legal.",
                                     app.puzzle_list[app.puzzle_index].puzzle_id, app.puzzle_move_index + 1, reply_text));
    return Task::none();
  }
  const PlyTexts reply_texts = ply_texts(app.puzzle_board, reply_text, app.ui_lang);
  set_puzzle_position(app, *app.puzzle_board.make_move(*reply));
  history_push(app, {app.puzzle_board, reply_texts.display, reply_texts.english, app.eval_score});
  // The reply's sound follows the user's a moment later, so the two are heard apart; the window
  // keeps answering meanwhile.
  if (app.settings_tab.config.play_sound && app.audio)
    app.audio->play_after(puzzle_step_sound_kind(app.puzzle_board, reply_texts.english), std::chrono::milliseconds(250));
  // The index steps past the reply, so the next user move is compared with the entry that follows
  // it.
  app.puzzle_move_index += 1;
  set_status_text(app, tr(app.ui_lang, "correct_move"));
  return Task::none();
}

// --- Classroom and Engine -----------------------------------------------------------------------

bool user_may_move(const App& app) {
  // With PlayAs::Both the user may move either colour; otherwise only when the side to move is
  // user_side.
  return app.play_as == PlayAs::Both || app.user_side == app.game.board().side_to_move();
}

Task free_move(App& app, SquareIndex from, SquareIndex to) {
  const chess::Board before = app.game.board();
  // The castling translation comes before the move is built, so dropping the king on its rook is
  // tested as e1g1 or e1c1. An illegal move is dropped without sound or text.
  to = castling_target(before, from, to);
  const chess::Move move{square_of(from), square_of(to), promotion_for(app, before, from, to)};
  if (!before.is_legal(move)) return Task::none();

  // When the resulting position continues the line ahead, the move is sent as a StepForward
  // message instead of being played as a new ply.
  if (continues_line_ahead(app, *before.make_move(move))) {
    app.selection_active = false;
    return ready_message_task(msg::StepForward{});
  }
  if (!play_new_ply(app, move, ply_texts(before, chess::to_uci(move), app.ui_lang))) return Task::none();
  // The sound is chosen from the last san_moves entry, together with the board after the move.
  play_board_sound(app, move_sound_kind(app.game.board(), app.san_moves.back()));
  refresh_opening_name(app);
  return after_move_update(app);
}

// --- Training -----------------------------------------------------------------------------------

Task training_move(App& app, SquareIndex from, SquareIndex to) {
  if (!user_may_move(app)) return Task::none();
  const chess::Board before = app.game.board();
  to = castling_target(before, from, to);
  const Arrow pair{from, to};
  // The castling-translated pair must exactly equal one of the PGN arrows; otherwise the move is
  // refused with the TwoPieces sound.
  if (std::find(app.pgn_arrows.begin(), app.pgn_arrows.end(), pair) == app.pgn_arrows.end()) {
    set_status_about_position(app, "Move not in PGN database!");
    app.selection_active = false;
    play_board_sound(app, SoundKind::TwoPieces);
    return Task::none();
  }
  const chess::Move move{square_of(from), square_of(to), promotion_for(app, before, from, to)};
  if (!play_user_ply(app, before, move)) {
    app.selection_active = false;
    return Task::none();
  }
  app.selection_active = false;
  app.user_arrows.clear();
  app.best_move_arrow.reset();
  set_status_about_move(app, "Correct!");
  play_board_sound(app, SoundKind::OnePiece);
  refresh_opening_name(app);
  return after_move_update(app);
}

// --- Course -------------------------------------------------------------------------------------

Task course_move(App& app, SquareIndex from, SquareIndex to) {
  const chess::Board before = app.game.board();
  to = castling_target(before, from, to);
  const std::string uci = move_to_uci(before, app.search_tab.promotion_piece, from, to);
  // The book test compares full UCI text, including any promotion letter. Because the text is
  // built after the castling translation, king-onto-rook matches e1g1 or e1c1.
  const bool in_book = std::any_of(app.book_moves.begin(), app.book_moves.end(),
                                   [&](const BookCandidate& c) { return c.uci == uci; });
  if (!in_book) {
    set_status_about_position(app, "Not in Book!");
    app.selection_active = false;
    app.drawing_arrow.reset();
    play_board_sound(app, SoundKind::TwoPieces);
    return Task::none();
  }
  const chess::Move move{square_of(from), square_of(to), promotion_for(app, before, from, to)};
  if (!play_user_ply(app, before, move)) {
    refresh_opening_name(app);
    return after_move_update(app);
  }
  // `english` is read before the computer's book reply, so the sound below describes the user's
  // move.
  const std::string english = app.san_moves.back();
  set_status_about_move(app, "Correct Book Move!");
  refresh_trainer_moves(app);
  // The computer answers only while the refreshed book still has candidates.
  if (!app.book_moves.empty()) make_computer_book_move(app);
  play_board_sound(app, move_sound_kind(app.game.board(), english));
  refresh_opening_name(app);
  return after_move_update(app);
}

}  // namespace

SoundKind move_sound_kind(const chess::Board& board, std::string_view text) {
  // For example, "Qxf7#" gives Checkmate, "Bb5+" gives Check, and "Nxe5" gives Capture.
  if (board.status() == chess::Status::Checkmate || contains(text, "#")) return SoundKind::Checkmate;
  return puzzle_step_sound_kind(board, text);
}

SoundKind puzzle_step_sound_kind(const chess::Board& board, std::string_view text) {
  if (board.in_check() || contains(text, "+")) return SoundKind::Check;
  if (contains(text, "x")) return SoundKind::Capture;
  return SoundKind::OnePiece;
}

void play_board_sound(const App& app, SoundKind kind) {
  if (app.settings_tab.config.play_sound && app.audio) play_sound_effect(app.audio, kind);
}

SquareIndex castling_target(const chess::Board& board, SquareIndex from, SquareIndex to) {
  const auto king = board.piece_at(square_of(from));
  const auto rook = board.piece_at(square_of(to));
  if (!king || !rook || king->kind != chess::PieceKind::King || rook->kind != chess::PieceKind::Rook ||
      king->color != rook->color)
    return to;
  // Indices are rank * 8 + file: 60 is e8, 56 is a8 and 58 is c8; 4 is e1, 0 is a1 and 2 is c1.
  // Only a king on its starting square is translated, and only onto a rook of its own colour.
  if (from == 60 && to == 56) return 58;
  if (from == 60 && to == 63) return 62;
  if (from == 4 && to == 0) return 2;
  if (from == 4 && to == 7) return 6;
  return to;
}

std::string variation_text(const std::vector<std::string>& redo_sans, std::size_t first_ply) {
  std::string text;
  std::size_t ply = first_ply;
  // Reading from rbegin starts at the top of the stack, the next ply. Even ply numbers are White's
  // and carry "n.". An odd ply gets "n..." only when it comes first. With first_ply 5, Nc6 then
  // Bb5 gives "3...Nc6 4. Bb5".
  for (auto it = redo_sans.rbegin(); it != redo_sans.rend(); ++it, ++ply) {
    if (ply % 2 == 0) {
      text += fmt::format("{}. {}", ply / 2 + 1, *it);
    } else if (text.empty()) {
      text += fmt::format("{}...{}", ply / 2 + 1, *it);
    } else {
      text += fmt::format(" {}", *it);
    }
    text += ' ';
  }
  // Each entry leaves a trailing blank, so trimming removes the last one. An empty stack returns
  // empty text.
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

Task handle_board_move(App& app, SquareIndex from, SquareIndex to) {
  if (from == to) return Task::none();  // the piece stays where it stood: no move, in any mode
  // Arrows are cleared before the range test, so even a refused off-board move clears them.
  app.user_arrows.clear();
  app.drawing_arrow.reset();
  app.hint_arrow.reset();
  app.best_move_arrow.reset();
  if (from > 63 || to > 63) return Task::none();
  switch (app.mode) {
    case AppMode::Puzzle: return puzzle_move(app, from, to);
    case AppMode::Classroom:
      // Classroom drops the PGN arrows before a free move; Engine first checks that the user moves
      // the side to play.
      app.pgn_arrows.clear();
      return free_move(app, from, to);
    case AppMode::Engine:
      if (!user_may_move(app)) return Task::none();
      return free_move(app, from, to);
    case AppMode::Training: return training_move(app, from, to);
    case AppMode::Course: return course_move(app, from, to);
  }
  return Task::none();
}
