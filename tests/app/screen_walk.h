#pragma once
// A seeded random walk of the window's messages through update, and the invariants that tie what the
// screen shows to what the board shows. The walk plays a user (clicks, drags, steps, modes, puzzles,
// the set-up page, reviews, the library, arrows, favourites, the language) and the outside world
// answering late (an engine reporting on the position it was sent or on an earlier one, or after it
// was switched off, a review finishing after the game has moved on, the online explorer answering on
// a position the board has left). The checks go both ways: nothing of another position is shown, and
// what belongs to the shown one is there.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <span>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/board/board_helpers.h"
#include "app/board/board_view.h"
#include "app/board/player_bars_view.h"
#include "app/board/after_move.h"
#include "app/boot.h"
#include "app/engine/vs_engine_controller.h"
#include "app/explorer/opening_name.h"
#include "app/puzzles/puzzle_loading.h"
#include "app/screen_state.h"
#include "app/setup/setup_editor.h"
#include "app/shell/theme.h"
#include "app/shell/toolbar_view.h"
#include "app/side/engine_lines_view.h"
#include "app/side/notation_view.h"
#include "app/update.h"
#include "record_lines.h"
#include "chess/san.h"
#include "chess/uci.h"
#include "runtime/bounded_channel.h"
#include "services/engine/review_result.h"
#include "services/explorer/openings.h"
#include "services/i18n/lang.h"
#include "services/i18n/move_text.h"
#include "services/pgn/pgn.h"
#include "services/puzzles/puzzle_csv.h"

namespace walk {

using namespace msg;

inline constexpr const char* book_file = "/usr/share/games/gnuchess/book.bin";

// Real puzzles of the collection, black and white to solve, mates and promotions among them.
inline std::vector<Puzzle> walk_puzzles() {
  std::vector<Puzzle> out;
  std::optional<PuzzleCsvReader> reader =
      deserialize_puzzle_record(std::filesystem::path(TALVORIC_FIXTURES) / "puzzles/fifty_puzzles.csv");
  while (reader && out.size() < 12)
    if (std::optional<PuzzleItem> item = reader->next()) {
      if (const Puzzle* p = std::get_if<Puzzle>(&*item)) out.push_back(*p);
    } else {
      break;
    }
  return out;
}

// A small library: comments, variations, a promotion, castling, an en-passant capture.
inline constexpr const char* walk_library =
    "[White \"Tal, M.\"]\n[Black \"Botvinnik, M.\"]\n[Result \"1-0\"]\n\n"
    "{A walk's game.} 1. e4 e5 {solid} {[%clk 0:01:00]} {and sound} 2. Nf3 (2. f4 {the gambit} exf4) (2. Bc4) Nc6 3. Bb5 a6\n"
    "4. Ba4 Nf6 5. O-O Be7 1-0\n\n"
    "[White \"Polgar, J.\"]\n[Black \"Kasparov, G.\"]\n[Result \"0-1\"]\n\n"
    "{Notes by the winner.} 1. d4 Nf6 2. c4 e6 3. Nc3 Bb4 4. e3 O-O 0-1\n\n"
    "[White \"Anand, V.\"]\n[Black \"Carlsen, M.\"]\n[Result \"1/2-1/2\"]\n\n"
    "1. e4 c5 2. e5 d5 3. exd6 e6 4. dxe7 Qd7 5. exf8=N Kxf8 1/2-1/2\n";

inline constexpr const char* walk_lines[] = {
    "1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 *",
    "[White \"Morphy, P.\"]\n[Black \"Anderssen, A.\"]\n\n1. e4 e5 2. f4 exf4 3. Bc4 Qh4+ *",
    "1. d4 d5 2. c4 *",
};

// A legal move goes between the squares, castling also written as the king taking its rook.
inline bool legal_squares(const chess::Board& board, SquareIndex from, SquareIndex to) {
  for (const chess::Move& m : board.legal_moves())
    if (m.from.index() == from && m.to.index() == to) return true;
  return chess::parse_uci(board, chess::Square(from).name() + chess::Square(to).name()).has_value();
}

inline bool legal_uci(const chess::Board& board, std::string_view uci) { return chess::parse_uci(board, uci).has_value(); }

// The legal move that leads from one position to the next, found by the walk itself: the checks
// do not trust the program's own finder.
inline std::optional<chess::Move> rules_move(const chess::Board& before, const chess::Board& after) {
  for (const chess::Move& m : before.legal_moves())
    if (const std::optional<chess::Board> next = before.make_move(m); next && *next == after) return m;
  return std::nullopt;
}

inline constexpr Language walk_languages[] = {Language::English, Language::Portuguese, Language::Spanish,
                                              Language::French,  Language::Chinese,    Language::Dutch};

// The first word after "|" of an engine line.
inline std::string first_line_move(std::string_view line) {
  const auto bar = line.find('|');
  if (bar == std::string_view::npos) return {};
  std::string_view rest = line.substr(bar + 1);
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  return std::string(rest.substr(0, rest.find(' ')));
}

// The first move of a variation text ("3...Nc6 4. Bb5", "2. f4 exf4"), without its number.
inline std::string first_variation_move(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  std::string_view word = text.substr(0, text.find(' '));
  if (const auto dot = word.find_last_of('.'); dot != std::string_view::npos) {
    word = word.substr(dot + 1);
    if (word.empty()) {  // "1. e4": the move is the next word
      text = text.substr(text.find(' ') == std::string_view::npos ? text.size() : text.find(' ') + 1);
      while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
      word = text.substr(0, text.find(' '));
    }
  }
  return std::string(word);
}

inline const char* const review_classes[] = {"Blunder", "Mistake", "Inaccuracy", "Excellent", "Good Move", "Best Move"};

// What the walk itself knows of the world, so that invariants need not trust what App records.
struct Model {
  // Engine: the evaluation it gave for each position it reported on, what it was last told.
  std::map<std::string, std::string> eval_for_fen;
  std::vector<std::string> searched;  // every position put on the channel, in order
  std::string engine_position;        // the one the engine is searching now
  std::shared_ptr<runtime::BoundedChannel<std::string>> channel;
  bool ready_due = false;  // started, EngineReady not yet delivered
  bool stop_due = false;   // "STOP" taken: the worker answers StopEngine
  // Reviews started and not answered yet: the game (by App's number then) and the line's FENs.
  struct Review {
    std::uint64_t game;
    std::vector<std::string> fens;
    ReviewResult result;
  };
  std::vector<Review> reviews;
  std::optional<Review> running;  // the last one started, until answered or its game leaves
  // Where annotations may come from: a review taken or a library game selected.
  struct NoteSource {
    std::uint64_t game;
    std::vector<chess::Board> line;
    std::map<std::uint32_t, std::string> notes;
  };
  std::vector<NoteSource> note_sources;
  // The names the bars must show for one game.
  struct Names {
    std::uint64_t game;
    std::string white, black, result;
    std::vector<chess::Board> line;  // the loaded game's: a record off it is a game of the board
  };
  std::optional<Names> names;
  // The opening text the notation must show for one game: the library game's.
  struct StartNote {
    std::uint64_t game;
    std::string text;
  };
  std::optional<StartNote> start_note;
  bool typing = false;  // a puzzle number was typed and not yet gone to
  // The game and position each user arrow was drawn on.
  struct Drawn {
    std::uint64_t game;
    chess::Board board;
  };
  std::map<std::pair<SquareIndex, SquareIndex>, Drawn> arrows;
  std::optional<Drawn> drawing;  // where the arrow being drawn started
  // A status line that speaks of a move (the positions up to it) or of a whole line, when it came.
  struct Spoken {
    std::string text;
    std::vector<chess::Board> positions;
  };
  std::optional<Spoken> about_move, about_line, about_position;
  std::uint64_t review_run_game = 0;  // the game a review was started on
  // The opening names the board has rightly carried, by position: a name stays on its position.
  std::map<std::string, std::set<std::string>> names_of_position;
  std::map<std::string, std::string> explorer_names;  // the online explorer's, by FEN
};

inline std::string join(const std::vector<std::string>& parts, std::size_t last = 60) {
  std::string out;
  const std::size_t from = parts.size() > last ? parts.size() - last : 0;
  if (from > 0) out += fmt::format("({} earlier) ", from);
  for (std::size_t i = from; i < parts.size(); ++i) out += (i > from ? ", " : "") + parts[i];
  return out;
}

class Walk {
 public:
  explicit Walk(unsigned seed) : rng_(seed), favourite_(static_cast<AppMode>(seed % 5)) {
    app = boot(true);
    app.book_reply_rng.seed(seed);  // the book's replies in Course are the seed's too
    app.explorer_online = false;  // no network: the loaded games answer in Training
    app.settings_tab.config.play_sound = false;
    app.settings_tab.config.auto_load_next = seed % 2 == 0;  // solved puzzles wait for Next on odd seeds
    // A file that exists; the walk plays the engine itself.
    app.engine_exe_path = app.settings_tab.engine_path_input = "/bin/sh";
    if (std::filesystem::exists(book_file)) app.trainer_book_path = std::string(book_file);
    puzzles_ = walk_puzzles();
    deliver(GamesLoaded{parse_pgn_games(walk_library)}, "GamesLoaded(library)");
    deliver(PuzzlesFound{puzzles_}, "PuzzlesFound");
  }

  App app;
  std::vector<std::string> path;
  std::map<std::string, int> counts;  // how often each kind of message and state came up

  // One user action or outside answer, and all that follows from it.
  void step() {
    const auto [message, name] = any_message();
    deliver(message, name);
  }

  // The first invariant that does not hold, described; none when all hold.
  std::optional<std::string> broken() const { return broken_; }

  void deliver(Message message, const std::string& name) {
    path.push_back(name);
    ++counts[name.substr(0, name.find('('))];
    std::vector<Message> queue;
    queue.push_back(std::move(message));
    // The message and the follow-up messages its tasks deliver on later turns of the loop.
    for (std::size_t n = 0; n < queue.size() && n < 16 && !broken_; ++n) {
      Message m = std::move(queue[n]);
      const Before before = take_before(m);
      Task task = update(app, std::move(m));
      drain_engine();
      for (auto& effect : task.effects) {
        if (auto* ready = std::get_if<Task::Ready>(&effect)) queue.push_back(std::move(ready->message));
        if (auto* op = std::get_if<Task::Platform>(&effect))
          if (auto* zones = std::get_if<platform::DropZonesAt>(&op->op)) queue.push_back(drop_target_.empty() ? zones->answer({}) : zones->answer({drop_target_}));
      }
      check(before);
      if (n > 0) path.back() += "+follow-up";
    }
  }

 private:
  std::mt19937 rng_;
  AppMode favourite_;  // each seed's user keeps coming back to one mode
  std::vector<Puzzle> puzzles_;
  Model model_;
  std::optional<std::string> broken_;
  WidgetId drop_target_;
  // The history before the last message, when that message stepped back: the next forward step
  // must restore it.
  std::optional<std::pair<std::vector<chess::Board>, std::vector<chess::Board>>> last_step_back_;

  std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }
  bool chance(int percent) { return static_cast<int>(pick(100)) < percent; }

  // --- The outside world ------------------------------------------------------------------------

  void drain_engine() {
    if (!model_.channel) return;
    while (auto command = model_.channel->try_receive()) {
      if (*command == "STOP" || *command == "EXIT") {
        model_.stop_due = true;
        continue;
      }
      model_.searched.push_back(*command);
      model_.engine_position = *command;
    }
  }

  static std::string eval_text_for(const std::string& fen) {
    const std::size_t h = std::hash<std::string>{}(fen);
    return fmt::format("{:.2f}", static_cast<double>(static_cast<int>(h % 601) - 300) / 100.0);
  }

  // What an engine reports on `fen`: three lines of its legal moves, or a mate or stalemate.
  EngineOutput engine_report(const std::string& fen) {
    EngineOutput out;
    out.fen = fen;
    out.lines.assign(3, std::string());
    const chess::FenResult read = chess::Board::from_fen(fen);
    if (!read.board) return out;
    const chess::Board& board = *read.board;
    const chess::MoveList legal = board.legal_moves();
    if (legal.size() == 0) {
      out.eval_text = board.in_check() ? "Mate in 0" : "0.00";
      model_.eval_for_fen[fen] = *out.eval_text;
      return out;
    }
    out.eval_text = eval_text_for(fen);
    model_.eval_for_fen[fen] = *out.eval_text;
    for (std::size_t i = 0; i < 3 && i < legal.size(); ++i) {
      const chess::Move& m = legal[(i * 7 + std::hash<std::string>{}(fen)) % legal.size()];
      out.lines[i] = fmt::format("{} | {}", *out.eval_text, chess::to_uci(m));
      if (i == 0) out.best_move = chess::to_uci(m);
    }
    return out;
  }

  ReviewResult review_of(std::size_t plies) {
    ReviewResult r;
    for (std::uint32_t i = 0; i < plies; ++i) r.labels[i] = review_classes[pick(std::size(review_classes))];
    r.accuracy = {static_cast<float>(pick(1000)) / 10.0f, static_cast<float>(pick(1000)) / 10.0f};
    return r;
  }

  // --- The user -----------------------------------------------------------------------------------

  using Choice = std::pair<Message, std::string>;

  SquareIndex any_square() { return static_cast<SquareIndex>(pick(64)); }

  // A square of the side to move, or any square now and then.
  SquareIndex own_square() {
    const chess::Board& b = shown_position(app);
    std::vector<SquareIndex> own;
    for (SquareIndex s = 0; s < 64; ++s)
      if (auto p = b.piece_at(chess::Square(s)); p && p->color == b.side_to_move()) own.push_back(s);
    return own.empty() || chance(10) ? any_square() : own[pick(own.size())];
  }

  // A move of the shown position: a legal one mostly, the puzzle's answer sometimes.
  std::pair<SquareIndex, SquareIndex> any_move() {
    const chess::Board& b = shown_position(app);
    if (app.mode == AppMode::Puzzle && app.puzzle_index < app.puzzle_list.size() && chance(80)) {
      const auto moves = puzzle_moves(app.puzzle_list[app.puzzle_index]);
      if (app.puzzle_move_index < moves.size())
        if (auto m = chess::parse_uci(b, moves[app.puzzle_move_index])) return {m->from.index(), m->to.index()};
    }
    if (app.mode == AppMode::Course && !app.book_moves.empty() && chance(60)) {
      if (auto m = chess::parse_uci(b, app.book_moves[pick(app.book_moves.size())].uci))
        return {m->from.index(), m->to.index()};
    }
    if (!app.pgn_arrows.empty() && chance(50)) {
      const Arrow a = app.pgn_arrows[pick(app.pgn_arrows.size())];
      return {a.from, a.to};
    }
    const chess::MoveList legal = b.legal_moves();
    if (legal.size() == 0 || chance(5)) return {any_square(), any_square()};
    const chess::Move& m = legal[pick(legal.size())];
    return {m.from.index(), m.to.index()};
  }

  Choice click_move() {
    // A click on a piece, then the next click on its target (two messages in a row).
    const auto [from, to] = any_move();
    pending_click_ = to;
    return {SquareClicked{from}, fmt::format("Click({})", chess::Square(from).name())};
  }

  Choice drag_move() {
    const auto [from, to] = any_move();
    drop_target_ = app.square_ids.size() == 64 ? app.square_ids[to] : std::to_string(to);
    // Now and then the piece is let go off the board: over another widget or over nothing.
    if (chance(8)) drop_target_ = chance(50) ? WidgetId("notation-panel") : WidgetId();
    return {PieceDropped{DropRecord{Rect{}, Point{1, 1}, from}},
            fmt::format("Drag({}-{})", chess::Square(from).name(), chess::Square(to).name())};
  }

  Choice toolbar(ToolbarMessage m, const char* name) { return {Toolbar{std::move(m)}, name}; }

  Choice setup_message() {
    switch (pick(7)) {
      case 0: return {SetupPage{setup_msg::ApplySetup{}}, "Setup.Apply"};
      case 1: return {SetupPage{setup_msg::CancelSetup{}}, "Setup.Cancel"};
      case 2: {
        const auto kind = static_cast<std::uint8_t>(pick(6));
        const auto colour = static_cast<std::uint8_t>(pick(3));
        return {SetupPage{setup_msg::PaletteSelected{kind, colour}}, fmt::format("Setup.Palette({},{})", kind, colour)};
      }
      case 3: {
        const SquareIndex s = any_square();
        return {SetupPage{setup_msg::EditorSquareClicked{s}}, fmt::format("Setup.Square({})", chess::Square(s).name())};
      }
      case 4: return {SetupPage{setup_msg::SideToMoveSelected{static_cast<std::uint8_t>(pick(2))}}, "Setup.SideToMove"};
      case 5: return {SetupPage{setup_msg::LoadSetup{}}, "Setup.LoadLine"};
      default: return {SetupPage{setup_msg::ResetEditor{}}, "Setup.Reset"};
    }
  }

  Choice engine_message() {
    // A report that reaches the window after the engine was switched off.
    if (app.engine_stopped && chance(20)) return {EngineAnalysis{engine_report(shown_fen(app))}, "EngineAnalysis(off)"};
    if (app.engine_stopped) return {StartEngine{}, "StartEngine"};
    if (model_.stop_due) {
      model_.stop_due = false;
      return {StopEngine{false}, "StopEngine(worker)"};
    }
    if (!app.engine_channel || model_.ready_due) {
      model_.channel = std::make_shared<runtime::BoundedChannel<std::string>>(100);
      model_.engine_position = app.current_fen;  // the stream started on it
      model_.ready_due = false;
      return {EngineReady{model_.channel}, "EngineReady"};
    }
    if (chance(8)) return {StopEngine{false}, "StopEngine(button)"};
    // A report on the position searched now, or a late one on a position sent earlier.
    std::string fen = model_.engine_position;
    if (!model_.searched.empty() && chance(35)) fen = model_.searched[pick(model_.searched.size())];
    const bool current = fen == shown_fen(app);
    return {EngineAnalysis{engine_report(fen)}, current ? "EngineAnalysis(shown)" : "EngineAnalysis(earlier)"};
  }

  Choice review_message() {
    if (!model_.reviews.empty() && (chance(60) || app.mode != AppMode::Classroom)) {
      const std::size_t i = pick(model_.reviews.size());
      Model::Review r = model_.reviews[i];
      model_.reviews.erase(model_.reviews.begin() + static_cast<std::ptrdiff_t>(i));
      return {ReviewFinished{r.result, false, r.fens}, "ReviewFinished"};
    }
    if (app.mode != AppMode::Classroom) return {StepForward{}, "Right"};
    if (line_length(app) >= 2) {
      model_.reviews.push_back({app.game_id, walk_line_fens(), review_of(line_length(app) - 1)});
      model_.running = model_.reviews.back();
    }
    return toolbar(toolbar_msg::ReviewPressed{}, "Review");
  }

  std::vector<std::string> walk_line_fens() const {
    std::vector<std::string> fens;
    for (std::size_t i = 0; i < line_length(app); ++i) fens.push_back(line_position(app, i).fen());
    return fens;
  }

  // The online explorer's answer on the game's position or on one the game has left: a few of its
  // legal moves with counts, an opening name now and then.
  Choice explorer_answer() {
    const bool earlier = !model_.searched.empty() && chance(40);
    const std::string fen = earlier ? model_.searched[pick(model_.searched.size())] : app.game.board().fen();
    LichessBookResponse answer;
    if (const chess::FenResult read = chess::Board::from_fen(fen); read.board) {
      const chess::MoveList legal = read.board->legal_moves();
      for (std::size_t i = 0; i < 3 && i < legal.size(); ++i) {
        const chess::Move& m = legal[pick(legal.size())];
        answer.moves.push_back({chess::to_uci(m), chess::to_san(*read.board, m), pick(90) + 1, pick(50), pick(90)});
      }
      if (chance(50)) answer.opening = LichessOpening{"A00", "Walk Opening"};
    }
    std::optional<LichessBookResponse> response;
    if (!chance(15)) response = std::move(answer);  // none: the service failed
    return {ExplorerFetched{fen, std::move(response)}, earlier ? "ExplorerAnswer(earlier)" : "ExplorerAnswer(shown)"};
  }

  // The language of the window changes (the settings read back after a Save).
  Choice language_change() {
    PellumarConfig config = app.settings_tab.config;
    config.lang = walk_languages[pick(std::size(walk_languages))];
    return {SettingsLoaded{config, 0}, fmt::format("UiLanguage({})", static_cast<int>(config.lang))};
  }

  // A user arrow: pressed on a square, dragged over others, let go.
  Choice arrow_message() {
    if (!app.drawing_arrow || chance(20)) {
      const auto a = any_move();
      pending_arrow_end_ = chance(80) ? a.second : any_square();
      return {ArrowStarted{a.first}, "ArrowStarted"};
    }
    if (chance(40)) return {ArrowMoved{any_square()}, "ArrowMoved"};
    const SquareIndex to = pending_arrow_end_.value_or(any_square());
    pending_arrow_end_.reset();
    return {ArrowFinished{to}, "ArrowFinished"};
  }
  std::optional<SquareIndex> pending_arrow_end_;

  std::optional<SquareIndex> pending_click_;

  Choice any_message() {
    if (!pending_.empty() && chance(80)) {
      Message m = std::move(pending_.front());
      pending_.erase(pending_.begin());
      return {std::move(m), "Analyze"};
    }
    if (pending_click_ && chance(85)) {
      const SquareIndex to = *pending_click_;
      pending_click_.reset();
      return {SquareClicked{to}, fmt::format("Click({})", chess::Square(to).name())};
    }
    pending_click_.reset();
    if (app.drawing_arrow && pending_arrow_end_ && chance(70)) return arrow_message();
    if (app.setup_open) {
      if (chance(80)) return setup_message();
    }
    switch (pick(30)) {
      case 0: case 1: case 2: return click_move();
      case 3: case 4: return drag_move();
      case 5: return {StepBack{}, "Left"};
      case 6: return {StepForward{}, "Right"};
      case 7: return {EventOccurred{event::KeyPressed{chance(50) ? event::Key::ArrowLeft : event::Key::ArrowRight}}, "ArrowKey"};
      case 8: {
        const auto ply = static_cast<std::uint32_t>(pick(line_length(app)));
        return {GoToPly{ply}, fmt::format("GoToPly({})", ply)};
      }
      case 9: {
        const auto mode = chance(50) ? favourite_ : static_cast<AppMode>(pick(5));
        return {ModeSelected{mode}, fmt::format("Mode({})", static_cast<int>(mode))};
      }
      case 10: {
        if (app.mode == AppMode::Puzzle || app.mode == AppMode::Classroom) return {StepBack{}, "Left"};
        const auto side = static_cast<PlayAs>(pick(3));
        return {PlayAsSelected{side}, fmt::format("PlayAs({})", static_cast<int>(side))};
      }
      case 11:
        if (app.mode == AppMode::Puzzle) return toolbar(toolbar_msg::NextPressed{}, "Next");
        switch (pick(3)) {
          case 0: return toolbar(toolbar_msg::ResetPressed{}, "Reset");
          case 1: return toolbar(toolbar_msg::TakebackPressed{}, "Takeback");
          default: return toolbar(toolbar_msg::MainLinePressed{}, "MainLine");
        }
      case 12:
        if (app.mode != AppMode::Puzzle) return toolbar(toolbar_msg::TakebackPressed{}, "Takeback");
        switch (pick(4)) {
          case 0: return toolbar(toolbar_msg::NextPressed{}, "Next");
          case 1: return toolbar(toolbar_msg::PrevPressed{}, "Prev");
          case 2: return toolbar(toolbar_msg::RedoPressed{}, "Redo");
          default: return toolbar(toolbar_msg::GoPressed{}, "Go");
        }
      case 13: {
        if (app.mode != AppMode::Puzzle) return toolbar(toolbar_msg::ResetPressed{}, "Reset");
        const std::string text = chance(80) ? std::to_string(pick(puzzles_.size() + 2)) : "x";
        model_.typing = true;
        return toolbar(toolbar_msg::PuzzleNumberEdited{text}, "Number");
      }
      case 14:
        if (app.mode != AppMode::Puzzle) return toolbar(toolbar_msg::MainLinePressed{}, "MainLine");
        if (chance(25)) return toolbar(toolbar_msg::FavoritePressed{}, "Fav");
        return toolbar(toolbar_msg::HintPressed{}, "Hint");
      case 15: return {OpenSetup{}, "OpenSetup"};
      case 16: return review_message();
      case 17: case 18: case 19: case 24: case 25: return engine_message();
      case 20: {
        if (!app.book_moves.empty() && chance(70))
          return {PlayBookMove{app.book_moves[pick(app.book_moves.size())].uci}, "PlayBookMove"};
        const auto a = any_move();
        return {PlayBookMove{chess::Square(a.first).name() + chess::Square(a.second).name()}, "PlayBookMove(any)"};
      }
      case 21: {
        if (favourite_ != AppMode::Classroom && chance(70)) return {ModeSelected{favourite_}, "Mode(favourite)"};
        const auto index = static_cast<std::uint32_t>(pick(4));
        return {ExplorerGameSelected{index}, fmt::format("LibraryGame({})", index)};
      }
      case 22: {
        if (favourite_ != AppMode::Classroom && chance(70)) return engine_message();
        const char* line = walk_lines[pick(std::size(walk_lines))];
        pending_.push_back(AnalyzePgnLine{});
        return {PgnLineChanged{line}, "PgnLine"};
      }
      case 26: return explorer_answer();
      case 27:
        if (app.mode == AppMode::Puzzle)
          return chance(40) ? toolbar(toolbar_msg::FavoritePressed{}, "Fav") : toolbar(toolbar_msg::HintPressed{}, "Hint");
        return arrow_message();
      case 28: return chance(50) ? language_change() : arrow_message();
      case 29:
        // The Course drill's user goes back in the line and comes into Course again with moves ahead.
        if (favourite_ == AppMode::Course && app.mode != AppMode::Course && !app.positions_redo.empty())
          return {ModeSelected{AppMode::Course}, "Mode(Course, moves ahead)"};
        if (favourite_ == AppMode::Course || favourite_ == AppMode::Puzzle) return {StepBack{}, "Left"};
        return engine_message();
      default:
        if (chance(30)) return {PuzzlesFound{puzzles_}, "PuzzlesFound"};
        switch (pick(5)) {
          case 0:
          case 1: return arrow_message();
          case 2:
            if (chance(50)) {
              const auto lang = chance(50) ? Language::Spanish : Language::English;
              return {SettingsPage{settings_msg::LanguageSelected{app.settings_tab.lang, lang}}, "Language"};
            }
            return {SettingsPage{settings_msg::SaveSettings{}}, "SaveSettings"};
          default: {
            // A press on an engine line plays its first move.
            const EngineLinesView v = engine_lines_view(app);
            for (const auto& line : v.lines)
              if (line.san) return {PlaySanMove{*line.san}, "EngineLine"};
            return {StepForward{}, "Right"};
          }
        }
    }
  }

  std::vector<Message> pending_;  // what the user does next (Analyze after pasting a line)

  // --- What is checked ------------------------------------------------------------------------------

  struct Before {
    std::uint64_t game = 0;
    std::vector<chess::Board> positions;
    std::map<std::uint32_t, std::string> annotations;
    bool saved_main = false;
    std::string status;
    bool review_running = false;
    bool engine_stopped = true;
    std::string current_fen;
    std::optional<Model::Review> running;
    std::string shown_fen;
    bool is_review = false, is_engine_report = false, is_library_game = false, is_line = false, is_go = false;
    std::string library_start_comment;  // of the library game selected
    std::optional<Model::Review> review;
    std::string report_fen;
    std::vector<chess::Board> redo;
    bool is_step_back = false, is_step_forward = false;
    // What the message asks to be shown.
    bool is_hint = false, is_favourite = false, is_drop = false, is_arrow_started = false, is_arrow_finished = false;
    std::optional<SquareIndex> clicked;
    bool selection_active = false;
    bool favourite = false;
    std::string failure;
    AppMode mode = AppMode::Puzzle;
    bool setup_open = false;
    std::uint8_t puzzle_status = 0;
    std::uint32_t puzzle_index = 0;
    std::optional<Arrow> drawing;
    std::vector<Arrow> user_arrows;
    SquareIndex arrow_square = 0;
    std::optional<std::string> explorer_fen, explorer_opening;
    // Every line the record held, and the comments its side lines gave their moves.
    record_lines::Held held;
    // An engine report on its own turn: the position its best move leads to.
    bool engines_turn = false;
    std::optional<chess::Board> report_best_after;
  };

  Before take_before(const Message& m) {
    Before b;
    b.game = app.game_id;
    b.positions = app.positions;
    b.annotations = app.move_annotations;
    b.saved_main = app.saved_main_game.has_value();
    b.status = app.status_text;
    b.review_running = app.review_running;
    b.engine_stopped = app.engine_stopped;
    b.current_fen = app.current_fen;
    b.running = model_.running;
    b.shown_fen = shown_fen(app);
    if (const auto* r = std::get_if<ReviewFinished>(&m)) {
      b.is_review = true;
      b.review = Model::Review{0, r->fens, r->result.value_or(ReviewResult{})};
    }
    if (const auto* e = std::get_if<EngineAnalysis>(&m)) {
      b.is_engine_report = true;
      b.report_fen = e->output.fen;
      const chess::Board& board = app.game.board();
      b.engines_turn = app.mode == AppMode::Engine && !app.engine_stopped && app.play_as != PlayAs::Both &&
                       app.user_side != board.side_to_move();
      if (e->output.best_move)
        if (const auto best = chess::parse_uci(board, *e->output.best_move)) b.report_best_after = board.make_move(*best);
    }
    b.held = record_lines::held_by(app);
    b.redo = app.positions_redo;
    const auto* key = std::get_if<EventOccurred>(&m);
    const auto* pressed = key ? std::get_if<event::KeyPressed>(&key->event) : nullptr;
    const auto* tool = std::get_if<Toolbar>(&m);
    b.is_step_back = std::holds_alternative<StepBack>(m) || (pressed && pressed->key == event::Key::ArrowLeft) ||
                     (tool && std::holds_alternative<toolbar_msg::TakebackPressed>(tool->message));
    b.is_step_forward = std::holds_alternative<StepForward>(m) || (pressed && pressed->key == event::Key::ArrowRight);
    if (const auto* e = std::get_if<ExplorerGameSelected>(&m)) {
      b.is_library_game = true;
      if (e->index < app.loaded_games.size()) b.library_start_comment = app.loaded_games[e->index].start_comment;
    }
    b.is_hint = tool && std::holds_alternative<toolbar_msg::HintPressed>(tool->message);
    b.is_favourite = tool && std::holds_alternative<toolbar_msg::FavoritePressed>(tool->message);
    if (const auto* c = std::get_if<SquareClicked>(&m)) b.clicked = c->square;
    if (const auto* d = std::get_if<DropZonesFound>(&m))
      b.is_drop = d->zones.empty() || !app.square_zones.contains(d->zones.front());  // let go over no square
    if (const auto* a = std::get_if<ArrowStarted>(&m)) {
      b.is_arrow_started = true;
      b.arrow_square = a->square;
    }
    if (const auto* a = std::get_if<ArrowFinished>(&m)) {
      b.is_arrow_finished = true;
      b.arrow_square = a->square;
    }
    if (const auto* e = std::get_if<ExplorerFetched>(&m); e && e->response && e->response->opening) {
      b.explorer_fen = e->fen;
      b.explorer_opening = e->response->opening->name;
    }
    b.selection_active = app.selection_active;
    b.favourite = app.puzzle_is_favorite;
    b.failure = app.status_failure;
    b.mode = app.mode;
    b.setup_open = app.setup_open;
    b.puzzle_status = app.puzzle_status;
    b.puzzle_index = app.puzzle_index;
    b.drawing = app.drawing_arrow;
    b.user_arrows = app.user_arrows;
    if (std::holds_alternative<AnalyzePgnLine>(m)) b.is_line = true;
    if (const auto* t = std::get_if<Toolbar>(&m))
      b.is_go = std::holds_alternative<toolbar_msg::GoPressed>(t->message);
    return b;
  }

  void fail(std::string what) {
    if (!broken_) broken_ = std::move(what);
  }

  std::vector<chess::Board> line() const {
    std::vector<chess::Board> out;
    for (std::size_t i = 0; i < line_length(app); ++i) out.push_back(line_position(app, i));
    return out;
  }

  void learn(const Before& before) {
    if (before.engine_stopped && !app.engine_stopped) model_.ready_due = true;  // a new stream starts
    // Stopped and started again on another position: a new stream, and the old one's end is dropped.
    if (model_.stop_due && !app.engine_stopped && app.current_fen != before.current_fen) {
      model_.stop_due = false;
      model_.ready_due = true;
    }
    if (app.engine_stopped && model_.channel) {
      model_.channel->close();  // the worker ends and closes its channel
      model_.channel.reset();
    }
    if (app.engine_stopped) model_.stop_due = false;
    if (before.is_review && model_.running && model_.running->fens == before.review->fens) model_.running.reset();
    if (app.game_id != before.game) model_.running.reset();
    if (before.is_library_game && app.game_id != before.game) {
      model_.names = Model::Names{app.game_id, app.white_name, app.black_name, app.game_result, line()};
      model_.note_sources.push_back({app.game_id, line(), app.move_annotations});
      model_.start_note = Model::StartNote{app.game_id, before.library_start_comment};
    }
    if (before.is_line && app.game_id != before.game)
      model_.names = Model::Names{app.game_id, app.white_name, app.black_name, app.game_result, line()};
    if (before.is_go || app.game_id != before.game) model_.typing = false;
    if (app.status_text != before.status) {
      // The praise is of the user's move, the first one after the positions before the message (the
      // program's reply may follow it).
      if ((app.status_text == "Correct!" || app.status_text == "Correct Book Move!") &&
          app.positions.size() > before.positions.size())
        model_.about_move = Model::Spoken{
            app.status_text, {app.positions.begin(), app.positions.begin() + static_cast<std::ptrdiff_t>(before.positions.size() + 1)}};
      if (app.status_text.starts_with("Review Complete")) model_.about_line = Model::Spoken{app.status_text, line()};
      if (app.status_text == "Not in Book!" || app.status_text == "Move not in PGN database!")
        model_.about_position = Model::Spoken{app.status_text, app.positions};
    }
    if (!before.review_running && app.review_running) model_.review_run_game = app.game_id;
    if (before.explorer_fen && before.explorer_opening) model_.explorer_names[*before.explorer_fen] = *before.explorer_opening;
    if (!app.opening_name.empty() && opening_name_explained(app.opening_name))
      model_.names_of_position[shown_position(app).fen()].insert(app.opening_name);
    if (before.is_arrow_finished && before.drawing)
      for (const Arrow& a : app.user_arrows)
        if (std::find(before.user_arrows.begin(), before.user_arrows.end(), a) == before.user_arrows.end())
          model_.arrows[{a.from, a.to}] = Model::Drawn{app.game_id, shown_position(app)};
  }

  void count_states() {
    const auto seen = [&](const char* what, bool on) {
      if (on) ++counts[what];
    };
    seen("state: engine lines shown", engine_lines_view(app).shown);
    seen("state: annotations", !app.move_annotations.empty());
    seen("state: variations", !app.move_variations.empty());
    seen("state: opening text", !app.start_note.empty());
    seen("state: hint", app.hint_square.has_value());
    seen("state: book moves", !app.book_moves.empty());
    seen("state: database arrows", !app.pgn_arrows.empty());
    seen("state: selection", app.selection_active);
    seen("state: user arrows", !app.user_arrows.empty());
    seen("state: review running", app.review_running);
    seen("state: main line stored", app.saved_main_game.has_value());
    seen("state: names of a game", app.white_name != "White Player");
    seen("state: puzzle solving", app.mode == AppMode::Puzzle && app.puzzle_status == 0);
    seen("state: puzzle solved", app.mode == AppMode::Puzzle && app.puzzle_status == 1);
    seen("state: status text", !app.status_text.empty());
    seen("state: moves ahead", !app.positions_redo.empty());
    seen("state: engine running", !app.engine_stopped);
    seen("state: setup open", app.setup_open);
    seen("state: engine's turn, moves ahead", app.mode == AppMode::Engine && !app.engine_stopped && app.play_as != PlayAs::Both &&
                                                  app.user_side != app.game.board().side_to_move() && !app.positions_redo.empty());
    seen("state: engine mode vs a side", app.mode == AppMode::Engine && app.play_as != PlayAs::Both);
    seen("state: Course with moves ahead", app.mode == AppMode::Course && !app.positions_redo.empty());
    seen("state: Course with book moves", app.mode == AppMode::Course && !app.book_moves.empty());
    seen("state: window not in English", app.ui_lang != Language::English);
    seen("state: favourite puzzle", app.puzzle_is_favorite);
    seen("state: explorer rows", !app.explorer_rows.empty());
    for (int m = 0; m < 5; ++m) seen(fmt::format("mode {}", m).c_str(), static_cast<int>(app.mode) == m);
  }

  void check(const Before& before) {
    count_states();
    check_answers(before);
    learn(before);
    if (broken_) return;
    check_history();
    check_lines_kept(before);
    check_board_and_notation();
    check_engine();
    check_decorations();
    check_notes(before);
    check_start_note();
    check_game_texts(before);
    check_puzzle();
    check_record();
    check_shown(before);
  }

  // No line is lost while the game stays on the board: every line the record held before the
  // message (its own, a side line, a side line inside one, the stored main line) is still the start
  // of a line it holds, through Main Line, a review, a mode change, a move off the line or a
  // program's reply. Another game taking the board (Reset, a load, a puzzle, a set-up) starts anew.
  void check_lines_kept(const Before& before) {
    if (app.game_id != before.game) return;
    const record_lines::Held now = record_lines::held_by(app);
    for (const record_lines::Line& line : before.held.lines)
      if (!record_lines::holds(now, line)) {
        fail(fmt::format("the line {} was lost", record_lines::describe(line)));
        return;
      }
    if (!app.move_variations.empty()) ++counts["state: side lines kept"];
    if (app.saved_main_game && !app.saved_main_game->move_variations.empty()) ++counts["state: main line stored with side lines"];
  }

  // A late review or engine report touches the shown game only when it is about it.
  void check_answers(const Before& before) {
    if (before.is_review) {
      const bool running_one = before.running && before.running->fens == before.review->fens &&
                               before.running->game == before.game;
      const bool same_line = before.review->fens == walk_line_fens();
      if (running_one && same_line) {
        if (app.move_annotations != before.review->result.labels) fail("a review of the shown line was not taken");
        if (!app.status_text.starts_with("Review Complete")) fail("a review of the shown line did not say it completed");
        model_.note_sources.push_back({app.game_id, line(), app.move_annotations});
      } else {
        if (app.move_annotations != before.annotations) fail("a review of another line changed the annotations");
        if (app.saved_main_game.has_value() != before.saved_main && app.saved_main_game)
          fail("a review of another line stored the main line");
        if (app.status_text != before.status && app.status_text.starts_with("Review Complete"))
          fail("a review of another line said it completed");
        if (running_one && !app.status_text.starts_with("The game changed"))
          fail("a review whose line changed while it ran was not said to be out of date");
      }
    }
    if (before.is_engine_report && before.report_fen != before.shown_fen && app.positions != before.positions)
      fail("the engine played a move on its report of an earlier position");
    // On its turn the engine plays its move at once, moves ahead or not (they stay as a side line or
    // it is their next one); on the user's turn it plays nothing.
    if (before.is_engine_report && before.report_fen == before.shown_fen && before.engines_turn && before.report_best_after) {
      std::vector<chess::Board> played = before.positions;
      played.push_back(*before.report_best_after);
      if (app.positions != played)
        fail(before.redo.empty() ? "the engine did not play its move on its turn"
                                 : "the engine did not play its move on its turn with moves ahead");
    }
    if (before.is_engine_report && !before.engines_turn && (app.positions != before.positions || app.positions_redo != before.redo))
      fail("the engine played a move on the user's turn");
    // Forward brings back what a step back took, and nothing else.
    if (before.is_step_forward && last_step_back_ && app.mode != AppMode::Puzzle && app.game_id == before.game &&
        (app.positions != last_step_back_->first || app.positions_redo != last_step_back_->second))
      fail("forward did not bring back what the step back took");
    last_step_back_.reset();
    if (before.is_step_back && app.positions != before.positions) last_step_back_ = std::pair{before.positions, before.redo};
  }

  void check_history() {
    if (app.positions.size() != app.move_texts.size() + 1 || app.san_moves.size() != app.move_texts.size() ||
        app.evals.size() != app.positions.size() || app.move_texts_redo.size() != app.positions_redo.size() ||
        app.san_moves_redo.size() != app.positions_redo.size() || app.evals_redo.size() != app.positions_redo.size())
      fail("the history's lists are out of step");
    if (app.game.board() != app.positions.back()) fail("the game's board is not the history's last position");
    if (shown_position(app) != app.positions.back()) fail("the board shows another position than the history");
  }

  void check_board_and_notation() {
    const BoardView v = board_view(app, theme(app), 40);
    const chess::Board& shown = app.positions.back();
    for (const SquareView& s : v.squares)
      if (s.piece != shown.piece_at(chess::Square(s.square))) {
        fail(fmt::format("the board's square {} is not the position's", chess::Square(s.square).name()));
        return;
      }
    // The notation's current move is the last one played.
    const NotationView n = notation_view(app);
    std::optional<std::uint32_t> current;
    for (const MoveRowView& row : n.rows)
      for (const auto* e : {row.white ? &*row.white : nullptr, row.black ? &*row.black : nullptr})
        if (e && e->current) current = e->ply;
    const std::optional<std::uint32_t> want =
        app.move_texts.empty() || app.move_texts.back() == "..." ? std::nullopt
                                                               : std::optional(static_cast<std::uint32_t>(app.move_texts.size() - 1));
    if (current != want) fail("the notation marks another move than the one that led to the board");

    // The highlight: the move that led to the position shown, or none.
    std::set<SquareIndex> lit, expected;
    for (const SquareView& s : v.squares)
      if (s.highlighted) lit.insert(s.square);
    if (app.selection_active) lit.erase(app.selected_square);
    if (app.hint_square) lit.erase(*app.hint_square);
    const bool highlight_shown = app.mode != AppMode::Puzzle || app.puzzle_status == 0;
    if (highlight_shown && app.positions.size() >= 2)
      if (auto m = rules_move(app.positions[app.positions.size() - 2], app.positions.back())) {
        expected.insert(m->from.index());
        expected.insert(m->to.index());
      }
    if (lit != expected) fail("the highlighted squares are not the move that led to the position");
    if (app.selection_active) {
      const auto p = shown.piece_at(chess::Square(app.selected_square));
      if (!p || p->color != shown.side_to_move()) fail("the selected square holds no piece of the side to move");
    }
  }

  void check_engine() {
    const std::string fen = shown_fen(app);
    if (!app.engine_stopped && app.engine_channel && model_.channel == app.engine_channel &&
        model_.engine_position != fen && !model_.stop_due)
      fail("the running engine searches another position than the one shown");
    if (app.engine_stopped && (!app.engine_eval_text.empty() || !app.engine_lines.empty()))
      fail("an engine reading is shown while the engine is off");
    if (!app.engine_eval_text.empty()) {
      const auto it = model_.eval_for_fen.find(fen);
      if (app.mode == AppMode::Puzzle) fail("an engine evaluation is shown over a puzzle");
      if (it == model_.eval_for_fen.end() || it->second != app.engine_eval_text)
        fail("the engine's evaluation is not the one it gave for the shown position");
    }
    const chess::Board& shown = app.positions.back();
    for (const std::string& l : app.engine_lines)
      if (!l.empty() && !legal_uci(shown, first_line_move(l))) fail("an engine line starts with no move of the shown position");
    if (!app.engine_best_move.empty() && !legal_uci(shown, app.engine_best_move))
      fail("the engine's best move is no move of the shown position");
    if (app.engine_eval_text.empty() && app.eval_score != 0) fail("the evaluation bar shows a score with no evaluation");
    const EngineLinesView lines = engine_lines_view(app);
    if (lines.shown && lines.best_text == "Best: ") fail("\"Best:\" names no move");
  }

  void check_decorations() {
    const chess::Board& shown = app.positions.back();
    for (const Arrow& a : app.user_arrows) {
      const auto drawn = model_.arrows.find({a.from, a.to});
      if (drawn == model_.arrows.end() || drawn->second.game != app.game_id || drawn->second.board != shown_position(app)) {
        fail(fmt::format("the user's arrow {}-{} was not drawn on the position shown", chess::Square(a.from).name(),
                         chess::Square(a.to).name()));
        break;
      }
    }
    const BoardOverlay o = board_overlay(app, 40);
    const auto legal = [&](const Arrow& a, const char* what) {
      if (!legal_squares(shown, a.from, a.to)) fail(fmt::format("the {} arrow is no move of the shown position", what));
    };
    if (o.best_move_arrow) legal(*o.best_move_arrow, "best-move");
    for (const auto& a : o.engine_line_arrows)
      if (a) legal(*a, "engine line");
    for (const Arrow& a : o.pgn_arrows) legal(a, "database");
    for (const Arrow& a : o.book_arrows) legal(a, "book");
    if (!o.book_arrows.empty() && app.mode != AppMode::Course && app.mode != AppMode::Classroom)
      fail("the book's arrows stand on a board outside Classroom and Course");
    for (const BookCandidate& c : app.book_moves)
      if (!legal_uci(shown, c.uci)) fail("a book candidate is no move of the shown position");
    if (!app.db_next_move.empty() && !chess::parse_san(shown, app.db_next_move))
      fail("the database's next move is no move of the shown position");
    for (const PgnExplorerRow& row : app.explorer_rows)
      if (!chess::parse_san(shown, row.san)) fail("an explorer row is no move of the shown position");
    // The hint is the puzzle's next move, on the puzzle it was asked for.
    if (app.hint_square || app.hint_arrow) {
      if (app.mode != AppMode::Puzzle || app.puzzle_status != 0 || app.puzzle_index >= app.puzzle_list.size()) {
        fail("a hint is shown with no puzzle being solved");
        return;
      }
      const auto moves = puzzle_moves(app.puzzle_list[app.puzzle_index]);
      const auto want = app.puzzle_move_index < moves.size() ? chess::parse_uci(shown, moves[app.puzzle_move_index]) : std::nullopt;
      if (!want) fail("a hint is shown where the puzzle has no next move");
      else if ((app.hint_square && *app.hint_square != want->from.index()) ||
               (app.hint_arrow && (app.hint_arrow->from != want->from.index() || app.hint_arrow->to != want->to.index())))
        fail("the hint is not the puzzle's next move");
    }
  }

  // The opening text shown is the library game's while the record is within that game, and only then.
  void check_start_note() {
    // Above the loaded game only: not above a game started over it, back with Main Line.
    const std::vector<chess::Board> record = line();
    const bool within = model_.names && model_.names->game == app.game_id && record.size() <= model_.names->line.size() &&
                        std::equal(record.begin(), record.end(), model_.names->line.begin());
    const bool loaded = model_.start_note && model_.start_note->game == app.game_id && within;
    if (app.start_note != (loaded ? model_.start_note->text : std::string()))
      fail(fmt::format("the opening text \"{}\" is not the one of the game on the board", app.start_note));
    else if (notation_view(app).start_note.value_or("") != app.start_note)
      fail("the notation does not show the game's opening text");
  }

  // Every annotation comes from a review or a library game of this game, or from a side line taken
  // up, ply by ply on its line; no variation marker stands under the very move it gives.
  void check_notes(const Before& before) {
    const std::vector<chess::Board> now = line();
    for (const auto& [ply, text] : app.move_annotations) {
      const bool from_source = std::any_of(model_.note_sources.begin(), model_.note_sources.end(), [&](const Model::NoteSource& s) {
        if (s.game != app.game_id || ply + 1 >= s.line.size() || ply + 1 >= now.size()) return false;
        const auto it = s.notes.find(ply);
        return it != s.notes.end() && it->second == text && std::equal(now.begin(), now.begin() + ply + 2, s.line.begin());
      });
      // A side line taken up brings its comments: they were written after this move, on this line.
      const bool from_side_line = before.game == app.game_id && ply + 1 < now.size() &&
                                  std::any_of(before.held.notes.begin(), before.held.notes.end(), [&](const record_lines::LineNote& n) {
                                    return n.note == text && n.line.size() == ply + 2 &&
                                           std::equal(n.line.begin(), n.line.end(), now.begin());
                                  });
      const bool explained = from_source || from_side_line;
      if (from_side_line && !from_source) model_.note_sources.push_back({app.game_id, now, {{ply, text}}});
      if (!explained) {
        fail(fmt::format("the annotation \"{}\" of ply {} belongs to no review or game of this line", text, ply));
        return;
      }
    }
    for (const auto& [ply, text] : app.move_variations) {
      if (ply + 1 >= now.size()) {
        fail(fmt::format("a variation marker stands past the line's end (ply {})", ply));
        return;
      }
      const auto move = move_between(now[ply], now[ply + 1]);
      // Each side line of the move, one a line.
      for (std::size_t at = 0; at <= text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const auto first = chess::parse_san(now[ply], first_variation_move(std::string_view(text).substr(at, end - at)));
        if (first && move && *first == *move)
          fail(fmt::format("the variation marker \"{}\" stands under its own first move (ply {})", text, ply));
        at = end + 1;
      }
    }
  }

  void check_game_texts(const Before& before) {
    // The bars and the result: of the game loaded while the record is within its moves, else the
    // defaults of a game played on the board.
    const std::vector<chess::Board> record = line();
    const auto within = [&](const std::vector<chess::Board>& loaded) {
      return record.size() <= loaded.size() && std::equal(record.begin(), record.end(), loaded.begin());
    };
    if (model_.names && model_.names->game == app.game_id && within(model_.names->line)) {
      if (app.white_name != model_.names->white || app.black_name != model_.names->black ||
          app.game_result != model_.names->result)
        fail("the player bars changed within their game");
    } else if (app.white_name != "White Player" || app.black_name != "Black Player" || app.game_result != "*") {
      fail(fmt::format("the player bars name {} - {} ({}) over a game that is not theirs", app.white_name,
                       app.black_name, app.game_result));
    }
    // Texts about a game go with it.
    static const char* const game_texts[] = {"Review Complete", "Analyzing full game", "Correct Book Move!", "Not in Book!",
                                             "Correct!", "Move not in PGN database!", "Main Game Restored!",
                                             "The game changed during the review"};
    if (app.game_id != before.game && app.status_text == before.status && !app.status_text.empty())
      for (const char* t : game_texts)
        if (app.status_text.starts_with(t)) fail(fmt::format("\"{}\" stayed on the status line into another game", app.status_text));
    if (app.status_text.starts_with("Analyzing full game") && !app.review_running)
      fail("\"Analyzing full game\" with no review running");
    // A side-to-move prompt names the side to move of the puzzle being solved.
    for (const char* key : {"white_to_move", "black_to_move"})
      if (app.status_text == tr(app.ui_lang, key)) {
        const bool black = std::string(key) == "black_to_move";
        if (app.mode != AppMode::Puzzle || app.puzzle_status != 0 ||
            app.puzzle_board.side_to_move() != (black ? chess::Color::Black : chess::Color::White))
          fail("a side-to-move prompt does not describe the puzzle on the board");
      }
    // The settings page's result is in the page's language.
    if (!app.settings_tab.settings_status.empty()) {
      bool in_page_language = false;
      for (const char* key : {"settings_saved", "error_saving", "error_saving_token", "error_reading_config"})
        in_page_language = in_page_language || app.settings_tab.settings_status == tr(app.settings_tab.lang, key);
      if (!in_page_language) fail("the settings page's result is in another language than the page");
    }
    // A status that speaks of a move or a line goes with it.
    if (model_.about_move && app.status_text == model_.about_move->text &&
        (app.positions.size() < model_.about_move->positions.size() ||
         !std::equal(model_.about_move->positions.begin(), model_.about_move->positions.end(), app.positions.begin())))
      fail(fmt::format("\"{}\" stayed after the move it praised was taken back ({} positions then, {} now, game {})", app.status_text,
                       model_.about_move->positions.size(), app.positions.size(), app.game_id));
    if (model_.about_position && app.status_text == model_.about_position->text && app.positions != model_.about_position->positions)
      fail(fmt::format("\"{}\" stayed on another position than the one the move was refused in", app.status_text));
    if (model_.about_line && app.status_text == model_.about_line->text && line() != model_.about_line->positions)
      fail(fmt::format("\"{}\" stayed after the line reviewed changed", app.status_text));
    if (app.review_running && model_.review_run_game != app.game_id) fail("a review runs for another game than the one shown");
    // The opening name: the table's for the moves played or for a position on the way, the online
    // explorer's for the position, or one the position carried before.
    if (!app.opening_name.empty() && !opening_name_explained(app.opening_name)) {
      const auto known = model_.names_of_position.find(shown_position(app).fen());
      if (known == model_.names_of_position.end() || !known->second.contains(app.opening_name))
        fail(fmt::format("the opening name \"{}\" belongs to no position of the line shown", app.opening_name));
    }
    if (app.saved_main_game && (app.saved_main_game->positions.empty() || app.saved_main_game->positions.front() != line_position(app, 0)))
      fail("the stored main line is of another game");
  }

  // Looked up once per name and history: the table is long.
  struct NameCheck {
    std::string name;
    std::vector<std::string> san_moves;
    std::vector<chess::Board> positions;
    chess::Color side;
    std::string online;
    bool explained;
  };
  mutable std::optional<NameCheck> name_check_;

  bool opening_name_explained(const std::string& name) const {
    const auto online = model_.explorer_names.find(app.game.board().fen());
    const std::string online_name = online == model_.explorer_names.end() ? std::string() : online->second;
    if (name_check_ && name_check_->name == name && name_check_->side == app.user_side &&
        name_check_->online == online_name && name_check_->san_moves == app.san_moves && name_check_->positions == app.positions)
      return name_check_->explained;
    const bool explained = lookup_opening_name(name) || (!online_name.empty() && online_name == name);
    name_check_ = NameCheck{name, app.san_moves, app.positions, app.user_side, online_name, explained};
    return explained;
  }

  bool lookup_opening_name(const std::string& name) const {
    static const std::vector<OpeningLine> table = opening_lines(embedded_opening_table());
    if (name == "Starting Position" || name == opening_name_for_moves(app.san_moves, table, app.user_side)) return true;
    // The table's name of a position of the line, as the line reached it.
    for (std::size_t k = 1; k <= app.positions.size(); ++k)
      if (newest_opening_label(app.fen_openings, std::span(app.positions).first(k)) == name) return true;
    return false;
  }

  // The record is one chain: the shown positions, then the moves ahead, each one legal move from the
  // one before, with the texts of those moves, and the notation shows those texts.
  void check_record() {
    const std::vector<chess::Board> all = line();
    std::vector<std::string> sans = app.san_moves, texts = app.move_texts;
    sans.insert(sans.end(), app.san_moves_redo.rbegin(), app.san_moves_redo.rend());
    texts.insert(texts.end(), app.move_texts_redo.rbegin(), app.move_texts_redo.rend());
    if (sans.size() + 1 != all.size() || texts.size() + 1 != all.size()) {
      fail("the record's moves and positions are out of step");
      return;
    }
    for (std::size_t i = 0; i + 1 < all.size(); ++i) {
      if (i == 0 && all[0] == all[1] && texts[0] == "...") continue;  // a puzzle's placeholder for White's move
      const std::optional<chess::Move> m = rules_move(all[i], all[i + 1]);
      const std::string where = fmt::format("ply {} (\"{}\", {} shown, {} ahead)", i, texts[i], app.move_texts.size(),
                                            app.move_texts_redo.size());
      if (!m) {
        fail("the record is no chain of legal moves at " + where);
        return;
      }
      const std::string uci = chess::to_uci(*m);
      // The English text stands beside the one shown, whatever language that was played in (a game
      // read from a file keeps the file's SAN).
      const std::optional<chess::Move> san = chess::parse_san(all[i], sans[i]);
      if (move_display_text(all[i], uci, Language::English) != sans[i] && (!san || *san != *m)) {
        fail(fmt::format("the record's English text \"{}\" is not its move {} at {}", sans[i], uci, where));
        return;
      }
      if (std::none_of(std::begin(walk_languages), std::end(walk_languages),
                       [&](Language l) { return move_display_text(all[i], uci, l) == texts[i]; })) {
        fail("the record shows another move at " + where);
        return;
      }
    }
    // The notation: every ply's text, in order, the upcoming ones marked so.
    std::vector<std::pair<std::uint32_t, std::string>> shown;
    for (const MoveRowView& row : notation_view(app).rows)
      for (const auto* e : {row.white ? &*row.white : nullptr, row.black ? &*row.black : nullptr})
        if (e) {
          shown.emplace_back(e->ply, e->text);
          if (e->upcoming != (e->ply >= app.move_texts.size())) fail(fmt::format("the notation marks ply {} wrongly as ahead or played", e->ply));
        }
    std::vector<std::pair<std::uint32_t, std::string>> want;
    for (std::uint32_t i = 0; i < texts.size(); ++i)
      if (!(i == 0 && texts[0] == "...")) want.emplace_back(i, texts[i]);
    if (shown != want) fail("the notation's moves are not the record's");
  }

  // What a message asks for is shown: a hint, a selection, the engine's reading, a favourite.
  void check_shown(const Before& before) {
    const bool puzzle_solving = before.mode == AppMode::Puzzle && before.puzzle_status == 0 &&
                                before.puzzle_index < app.puzzle_list.size() && app.mode == AppMode::Puzzle &&
                                app.puzzle_index == before.puzzle_index;
    if (before.is_hint && puzzle_solving) {
      const auto moves = puzzle_moves(app.puzzle_list[app.puzzle_index]);
      if (app.puzzle_move_index < moves.size() && (!app.hint_square || !app.hint_arrow))
        fail("Hint pressed on a puzzle being solved showed no hint");
    }
    if (before.clicked && !before.selection_active && !before.setup_open && app.positions == before.positions) {
      const chess::Board& b = shown_position(app);
      const auto piece = *before.clicked < 64 ? b.piece_at(chess::Square(*before.clicked)) : std::nullopt;
      const bool mover = piece && piece->color == b.side_to_move();
      const bool may_move = before.mode == AppMode::Puzzle
                                ? before.puzzle_status == 0
                                : before.mode == AppMode::Classroom || before.mode == AppMode::Course ||
                                      app.play_as == PlayAs::Both || app.user_side == b.side_to_move();
      if (mover && may_move && (!app.selection_active || app.selected_square != *before.clicked))
        fail(fmt::format("a click on {}, a piece the user may move, did not select it", chess::Square(*before.clicked).name()));
    }
    if (before.is_engine_report && !before.engine_stopped && before.mode != AppMode::Puzzle &&
        before.report_fen == before.shown_fen && app.positions == before.positions && app.mode == before.mode) {
      const auto it = model_.eval_for_fen.find(before.report_fen);
      if (it != model_.eval_for_fen.end() && app.engine_eval_text != it->second)
        fail("the engine's report on the shown position is not shown");
      if (std::none_of(app.engine_lines.begin(), app.engine_lines.end(), [](const std::string& l) { return !l.empty(); }) &&
          shown_position(app).legal_moves().size() > 0)
        fail("the engine's lines on the shown position are not shown");
    }
    if (before.is_favourite && before.mode == AppMode::Puzzle && before.puzzle_status <= 1 &&
        before.puzzle_index < app.puzzle_list.size()) {
      const bool failed = !app.status_failure.empty() && app.status_text == app.status_failure;
      if (!failed && app.puzzle_is_favorite == before.favourite) fail("Fav pressed changed nothing and said nothing");
      if (toolbar_view(app).is_favorite != app.puzzle_is_favorite ||
          toolbar_layout(toolbar_view(app)).favorite.label != (app.puzzle_is_favorite ? "⭐ Unfav" : "☆ Fav"))
        fail("the toolbar shows another favourite state than the puzzle's");
    }
    if (before.is_drop && (app.positions != before.positions || app.positions_redo != before.redo))
      fail("a piece let go over no square made a move");
    if (before.is_arrow_finished && before.drawing && app.positions == before.positions) {
      const Arrow a{before.drawing->from, before.arrow_square};
      const bool had = std::find(before.user_arrows.begin(), before.user_arrows.end(), a) != before.user_arrows.end();
      const bool has = std::find(app.user_arrows.begin(), app.user_arrows.end(), a) != app.user_arrows.end();
      if (had == has) fail("an arrow drawn was neither added nor taken away");
    }
  }

  // In Puzzle mode the toolbar's number names the puzzle whose position is shown.
  void check_puzzle() {
    if (app.mode != AppMode::Puzzle || app.puzzle_status == 2 || app.puzzle_index >= app.puzzle_list.size()) return;
    const Puzzle& puzzle = app.puzzle_list[app.puzzle_index];
    if (!model_.typing && app.puzzle_number_text != std::to_string(app.puzzle_index + 1))
      fail("the toolbar's puzzle number is not the puzzle shown");
    if (toolbar_view(app).puzzle_number_text != app.puzzle_number_text) fail("the toolbar shows another number");
    // The history is the puzzle's line from its position: the solution played out so far.
    chess::Board b = *chess::Board::from_fen(puzzle.fen).board;
    std::vector<chess::Board> solution{b};
    for (const std::string& uci : puzzle_moves(puzzle))
      if (auto m = chess::parse_uci(b, uci)) {
        b = *b.make_move(*m);
        solution.push_back(b);
      }
    std::vector<chess::Board> shown = line();
    if (shown.size() >= 2 && shown[0] == shown[1]) shown.erase(shown.begin());  // Black's placeholder ply
    const std::size_t compared = app.puzzle_status == 1 ? shown.size() - 1 : shown.size();  // a mate of its own ends it
    if (shown.size() > solution.size() + 1 || !std::equal(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(std::min(compared, solution.size())), solution.begin()))
      fail(fmt::format("the board shows another line than puzzle {}'s", app.puzzle_index + 1));
  }
};

}  // namespace walk
