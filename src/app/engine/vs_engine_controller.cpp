/*
 * Connects the analysis engine's reports to the board. engine_message_update dispatches the engine
 * messages. handle_engine_output turns a report into the shown evaluation, the line arrows and the
 * best-move arrow, and in Engine mode on the engine's side it plays the best move through
 * play_program_move. A report is matched by FEN against shown_fen, and engine_output_fen records
 * which position the current reading belongs to. stop_engine sets engine_stopped, which drops
 * every later report until StartEngine clears it. step_forward takes one ply from history, else
 * the database or book move.
 */
#include "app/engine/vs_engine_controller.h"

#include <charconv>
#include <cmath>
#include <filesystem>

#include "app/board/after_move.h"
#include "app/board/board_helpers.h"
#include "app/board/board_moves.h"
#include "app/board/line_ahead.h"
#include "app/engine/engine_commands.h"
#include "app/explorer/opening_name.h"
#include "app/overloaded.h"
#include "app/screen_state.h"
#include "app/board/sound.h"
#include "chess/san.h"
#include "chess/square.h"
#include "chess/uci.h"

namespace {

// "e2e4..." -> the two squares, when the first four characters name squares.
std::optional<Arrow> squares_of(std::string_view uci) {
  // Fewer than four characters cannot hold two square names; a fifth, promotion character is
  // ignored here.
  if (uci.size() < 4) return std::nullopt;
  auto from = chess::Square::parse(uci.substr(0, 2));
  auto to = chess::Square::parse(uci.substr(2, 2));
  if (!from || !to) return std::nullopt;
  return Arrow{from->index(), to->index()};
}

// A legal move of `board` from and to those squares (the first one found; promotions differ only
// in the piece, which the caller fills in).
std::optional<chess::Move> legal_move_between(const chess::Board& board, Arrow squares,
                                              std::optional<chess::PieceKind> promotion = std::nullopt) {
  // Scans the legal moves in order and keeps the first with matching squares. A non-promotion move
  // always passes. With no piece asked, only the queen promotion matches, so "e7e8" gives e7-e8=Q;
  // with a piece asked, a promotion must be to that piece.
  std::optional<chess::Move> found;
  for (const chess::Move& m : board.legal_moves()) {
    if (m.from.index() != squares.from || m.to.index() != squares.to) continue;
    if (m.promotion && promotion && *m.promotion != *promotion) continue;
    if (m.promotion && !promotion && m.promotion != chess::PieceKind::Queen) continue;
    found = m;
    break;
  }
  return found;
}

// Checkmate outranks check and check outranks capture; the capture flag comes from the caller
// because the captured piece is already gone from `after`.
SoundKind move_sound(const chess::Board& after, bool capture) {
  if (after.status() == chess::Status::Checkmate) return SoundKind::Checkmate;
  if (after.in_check()) return SoundKind::Check;
  return capture ? SoundKind::Capture : SoundKind::OnePiece;
}

// Plays the program's `move` (given as `uci`) on the game.
bool play_on_game(App& app, const chess::Move& move, std::string_view uci) {
  // The ply texts are built from the board before the move, since arguments are evaluated before
  // play_program_move runs.
  return play_program_move(app, move, ply_texts(app.game.board(), uci, app.ui_lang));
}

}  // namespace

float eval_score_of(std::string_view text) {
  // Any 'M' marks a mate, signed by any '-': "M3" gives 100, "-M2" gives -100.
  if (text.find('M') != std::string_view::npos) return text.find('-') != std::string_view::npos ? -100.0f : 100.0f;
  float value = 0;
  const char* begin = text.data();
  // from_chars does not accept a leading '+', so it is skipped: "+0.35" reads as 0.35, while
  // "1.5x" fails the end check and gives 0.
  if (!text.empty() && *begin == '+') ++begin;
  auto [ptr, ec] = std::from_chars(begin, text.data() + text.size(), value);
  // "inf" and "nan" read as floats, but no evaluation bar can show them.
  if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value)) return 0.0f;
  return value;
}

void stop_engine(App& app) {
  send_engine_command(app.engine_channel, "STOP");  // a worker that is gone makes this fail
  // Set even when the send fails, so later reports are dropped either way.
  app.engine_stopped = true;
  app.engine_sent_fen.clear();
  clear_engine_reading(app);
}

Task handle_engine_output(App& app, const EngineOutput& output) {
  // Puzzle mode never shows engine output, and late reports from a stopped engine are ignored.
  if (app.mode == AppMode::Puzzle || app.engine_stopped) return Task::none();
  // A report on a position the board has left (sent before the board moved on) is not about this
  // one: neither shown nor played.
  if (output.fen != shown_fen(app)) return Task::none();
  // The first report on a new position wipes the old reading; later reports on the same position
  // overwrite it in place.
  if (output.fen != app.engine_output_fen) {
    clear_engine_reading(app);
    app.engine_output_fen = output.fen;
  }
  const chess::Board& board = app.game.board();
  app.engine_lines = output.lines;
  // A report without an evaluation keeps the last one shown.
  if (output.eval_text) {
    app.engine_eval_text = *output.eval_text;
    app.eval_score = eval_score_of(*output.eval_text);
  }

  // Up to three arrows, one per line, from the first word after the '|' and any blanks: "x | e2e4
  // e7e5" gives e2 to e4. A slot stays empty when that move is not legal here.
  app.engine_line_arrows = {};
  for (std::size_t i = 0; i < 3 && i < output.lines.size(); ++i) {
    const std::string& line = output.lines[i];
    const auto bar = line.find('|');
    if (bar == std::string::npos) continue;
    std::string_view rest = std::string_view(line).substr(bar + 1);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    const std::string_view first = rest.substr(0, rest.find(' '));
    if (auto squares = squares_of(first); squares && legal_move_between(board, *squares))
      app.engine_line_arrows[i] = *squares;
  }

  // Without a best move only the reading changes.
  if (!output.best_move) return Task::none();
  const std::string& best = *output.best_move;
  const auto squares = squares_of(best);
  if (!squares) return Task::none();
  // When uci_promotion_piece gives no piece, only a queen promotion can match.
  const auto move = legal_move_between(board, *squares, uci_promotion_piece(best));
  // An illegal best move is still stored as text but gets no arrow and is never played.
  if (!move) {
    app.engine_best_move = best;
    return Task::none();
  }
  app.best_move_arrow = *squares;
  // With moves ahead the engine plays too: its move steps forward when it is the line's next one,
  // and otherwise the moves ahead become a side line (play_program_move).
  const bool engines_turn =
      app.mode == AppMode::Engine && app.play_as != PlayAs::Both && app.user_side != board.side_to_move();
  if (!engines_turn) {
    app.engine_best_move = best;
    return Task::none();
  }
  // Read before the move: a capture is a piece on the target square or a pawn changing file, which
  // also covers en passant onto an empty square.
  const bool capture = board.piece_at(move->to).has_value() ||
                       (board.piece_at(move->from) && board.piece_at(move->from)->kind == chess::PieceKind::Pawn &&
                        move->from.file() != move->to.file());
  // If the game refuses the move, it stays shown as the best move.
  if (!play_on_game(app, *move, best)) {
    app.engine_best_move = best;
    return Task::none();
  }
  refresh_opening_name(app);
  play_board_sound(app, move_sound(app.game.board(), capture));
  // The reading described the old position, so it is cleared before after_move_update supplies the
  // follow-up task.
  clear_engine_reading(app);
  return after_move_update(app);
}

void step_forward(App& app) {
  // Redo history comes first; the database or book move is tried only when there is nothing to
  // redo.
  if (history_step_forward(app)) {
    refresh_opening_name(app);
    return;
  }
  const chess::Board& board = app.game.board();
  // In Training the SAN in db_next_move is resolved on this board and played with a from-to UCI
  // string.
  if (app.mode == AppMode::Training && !app.db_next_move.empty()) {
    if (auto move = chess::parse_san(board, app.db_next_move)) {
      const std::string uci = move->from.name() + move->to.name();
      if (play_on_game(app, *move, uci)) refresh_opening_name(app);
    }
    return;
  }
  // In Course the first book candidate is played. Its promotion letter is mapped here, and an
  // unknown letter leaves no promotion for is_legal to judge.
  if (app.mode == AppMode::Course && !app.book_moves.empty()) {
    const std::string& uci = app.book_moves.front().uci;
    const auto squares = squares_of(uci);
    if (!squares) return;
    std::optional<chess::PieceKind> promotion;
    if (uci.size() == 5) {
      switch (uci[4]) {
        case 'b': promotion = chess::PieceKind::Bishop; break;
        case 'n': promotion = chess::PieceKind::Knight; break;
        case 'r': promotion = chess::PieceKind::Rook; break;
        case 'q': promotion = chess::PieceKind::Queen; break;
        default: break;
      }
    }
    const chess::Move move{chess::Square(squares->from), chess::Square(squares->to), promotion};
    // The move is built by hand, so is_legal checks it before it reaches the game.
    if (board.is_legal(move) && play_on_game(app, move, uci)) refresh_opening_name(app);
  }
}

Task engine_message_update(App& app, Message& message) {
  // Message kinds without their own lambda fall to the generic one and give no task.
  return std::visit(overloaded{
                        [&](msg::StartEngine&) {
                          std::error_code ec;
                          // Acts only on a stopped engine whose executable exists; with the
                          // error_code overload a filesystem error reads as "not there" instead of
                          // throwing.
                          if (app.engine_stopped && !app.engine_exe_path.empty() &&
                              std::filesystem::exists(app.engine_exe_path, ec)) {
                            // The worker will start from this FEN; clearing engine_stopped lets
                            // its reports through.
                            app.current_fen = shown_fen(app);
                            app.engine_stopped = false;
                            app.engine_failure.reset();
                          }
                          return Task::none();
                        },
                        [&](msg::StopEngine& m) {
                          stop_engine(app);
                          // A failure sent with the stop replaces the stored one; without one the
                          // earlier failure stays.
                          if (m.failure) app.engine_failure = std::move(m.failure);
                          return Task::none();
                        },
                        [&](msg::EngineAnalysis& m) { return handle_engine_output(app, m.output); },
                        [&](msg::EngineReady& m) {
                          app.engine_channel = std::move(m.sender);
                          // The worker starts on current_fen; the board may have moved on while it
                          // started.
                          app.engine_sent_fen = app.current_fen;
                          send_engine_position(app);
                          return Task::none();
                        },
                        [&](auto&) { return Task::none(); },
                    },
                    message);
}
