/*
 * Supplies the opening trainer's book candidates and the computer's book replies in Course mode.
 * update_trainer_book_moves reads the candidates for the board from trainer_book_path into
 * book_moves and notes their position in book_moves_board. make_computer_book_move reloads them,
 * picks one, plays it through play_program_move, then reloads for the new position. Every step
 * writes trace lines to the given stream; the overloads without one use standard output.
 */
#include "app/explorer/opening_trainer.h"

#include <filesystem>
#include <iostream>
#include <ostream>
#include <system_error>

#include "app/board/board_helpers.h"
#include "app/board/line_ahead.h"
#include "app/explorer/opening_name.h"
#include "app/board/sound.h"
#include "chess/square.h"
#include "services/explorer/polyglot_book.h"

namespace {

// Writes an optional path into the trace as Some("...") or None.
std::string debug_form(const std::optional<std::string>& path) {
  return path ? "Some(\"" + *path + "\")" : std::string("None");
}

// An enciphered repertoire would need a key and a nonce the program cannot hold safely, so there is
// none: without a book the candidates stay as they are.
void load_repertoire(App&) {}

// book_moves is emptied first, so afterwards it holds only what get_book_moves returns for the
// board now shown.
void load_moves_from_bin_book(App& app, const std::string& path, std::ostream& log) {
  log << "load_moves_from_bin_book CALLED\n" << "LOAD BIN BOOK CALLED\n";
  app.book_moves.clear();
  std::error_code ec;
  const bool exists = std::filesystem::exists(path, ec);
  log << "BOOK PATH = " << path << "\n" << "BOOK FILE EXISTS = " << (exists ? "true" : "false") << "\n";
  app.book_moves = get_book_moves(path, app.game.board(), log);
  // Records the position the candidates were read for.
  app.book_moves_board = app.game.board();
}

}  // namespace

void update_trainer_book_moves(App& app, std::ostream& log) {
  log << "update_trainer_book_moves CALLED\n" << "TRAINER PATH = " << debug_form(app.trainer_book_path) << "\n";
  if (!app.trainer_book_path) {
    log << "No BIN Book, loading Encrypted DB...\n";
    load_repertoire(app);
    return;
  }
  const std::string path = *app.trainer_book_path;
  std::error_code ec;
  // A path that is no longer a regular file (a directory, say, or one that gives a filesystem
  // error) is forgotten along with the candidates, so later calls take the no-path branch.
  if (!std::filesystem::is_regular_file(path, ec)) {
    log << "Book file not found, resetting path.\n";
    app.trainer_book_path.reset();
    app.book_moves.clear();
    return;
  }
  log << "USING BIN BOOK: " << path << "\n"
      << "AUTO MOVE TRIGGERED\n"
      << "SIDE = " << trace_name(app.play_as) << "\n";
  load_moves_from_bin_book(app, path, log);
  log << "Trainer moves loaded = " << app.book_moves.size() << std::endl;
}

void update_trainer_book_moves(App& app) { update_trainer_book_moves(app, std::cout); }

void refresh_trainer_moves(App& app, std::ostream& log) {
  if (app.mode == AppMode::Course) update_trainer_book_moves(app, log);
}

void refresh_trainer_moves(App& app) { refresh_trainer_moves(app, std::cout); }

// False whenever the user plays both sides, otherwise true when Course mode has the other side to
// move.
bool course_computer_to_move(const App& app) {
  return app.mode == AppMode::Course && app.play_as != PlayAs::Both &&
         app.game.board().side_to_move() != app.user_side;
}

void make_computer_book_move(App& app, std::mt19937& rng, std::ostream& log, BookPick choice) {
  const chess::Color to_move = app.game.board().side_to_move();
  log << "COMPUTER TURN CHECK: side=" << chess::color_name(to_move) << ", human=" << chess::color_name(app.user_side)
      << "\n";
  // The trace line above is written even when the computer is not to move.
  if (!course_computer_to_move(app)) return;

  // Candidates are reloaded for the board now shown and then copied, because playing the move
  // rebuilds book_moves.
  update_trainer_book_moves(app, log);
  const std::vector<BookCandidate> candidates = app.book_moves;
  // Best takes the first candidate when there is one; otherwise pick_book_candidate chooses with
  // rng, and an empty pick ends the turn.
  const std::optional<BookCandidate> pick =
      choice == BookPick::Best && !candidates.empty() ? std::optional(candidates.front()) : pick_book_candidate(candidates, rng);
  if (!pick) {
    log << "NO BOOK MOVE FOUND\n";
    return;
  }

  const std::string& uci = pick->uci;
  // A pick naming no two squares plays nothing; only the final FEN line is logged.
  const auto from = uci.size() >= 4 ? chess::Square::parse(std::string_view(uci).substr(0, 2)) : std::nullopt;
  const auto to = uci.size() >= 4 ? chess::Square::parse(std::string_view(uci).substr(2, 2)) : std::nullopt;
  if (from && to) {
    // The board is copied before the move because ply_texts needs the position the move starts
    // from.
    const chess::Board before = app.game.board();
    const chess::Move move{*from, *to, uci_promotion_piece(uci)};
    if (play_program_move(app, move, ply_texts(before, uci, app.ui_lang))) {
      // Candidates are reloaded for the user's turn. The sound depends only on play_sound and is
      // always the one-piece sound.
      update_trainer_book_moves(app, log);
      refresh_opening_name(app);
      if (app.settings_tab.config.play_sound) play_sound_effect(app.audio, SoundKind::OnePiece);
      log << "COMPUTER PLAYED: " << uci << "\n";
    }
  }
  log << "AFTER COMPUTER MOVE FEN=" << app.game.board().fen() << std::endl;
}

void make_computer_book_move(App& app, BookPick choice) {
  // book_reply_rng lives in App, so successive replies continue one random sequence.
  make_computer_book_move(app, app.book_reply_rng, std::cout, choice);
}
