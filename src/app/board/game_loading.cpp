/*
 * Puts PGN games on the board. Each loader switches to Classroom, then replay_and_rewind builds a
 * fresh history from the start position and rewinds it, so every ply sits on the redo stacks and
 * the board shows the start. The loaders then set the names and tags, and the opening name is
 * refreshed. load_pgn_games and select_pgn_game also tell the engine the start position.
 * set_game_list and load_pgn_line fill both the library and the explorer's reference games from
 * one list.
 */
#include "app/board/game_loading.h"

#include <algorithm>
#include <utility>

#include "app/board/after_move.h"
#include "app/board/board_helpers.h"
#include "app/engine/engine_commands.h"
#include "app/explorer/opening_name.h"
#include "app/screen_state.h"
#include "chess/san.h"
#include "chess/uci.h"
#include "services/pgn/pgn.h"

void set_game_list(App& app, std::vector<PgnGame> games) {
  // The copy is taken before the vector is moved into loaded_games, since the move leaves `games`
  // unspecified.
  app.reference_games = games;
  app.loaded_games = std::move(games);
  refresh_opening_name(app);
}

void replay_and_rewind(App& app, const SanList& moves) {
  // The replay always begins from the standard start position.
  const chess::Board start = chess::Board::start();
  app.game = chess::Game(start);
  // Every list and redo stack starts afresh, so the rewound game is all that the redo stacks hold.
  history_reset(app, start);
  for (const std::string_view san : moves) {
    const chess::Board before = app.game.board();
    const std::optional<chess::Move> move = chess::parse_san(before, san);
    // After a skipped SAN, the next one is read against the same unchanged position.
    if (!move) continue;
    // With the promotion piece: "bxa8=N" must not read as a queen's promotion.
    PlyTexts texts = ply_texts(before, chess::to_uci(*move), app.ui_lang);
    // A move the game refuses is skipped as well, and nothing is pushed for it.
    if (!app.game.play(*move)) continue;
    // Each replayed ply gets an evaluation of 0.
    history_push(app, HistoryPly{app.game.board(), std::move(texts.display), std::move(texts.english), 0.0f});
  }
  // Moves every pushed ply onto the redo stacks, so stepping forward replays the game with the
  // texts made above.
  history_rewind(app);
}

namespace {

// The start position as the engine and the explorer see it, and the task that tells a running engine.
Task show_start_to_engine(App& app) {
  // The FEN of the rewound start position, which the engine is then sent.
  app.current_fen = fix_fen_en_passant(app.game.board().fen());
  send_engine_position(app);
  return Task::none();
}

}  // namespace

Task load_pgn_games(App& app, std::string_view text) {
  std::vector<PgnGame> games = parse_pgn_games(text, 1);
  // A text with no readable game changes nothing.
  if (games.empty()) return Task::none();
  const PgnGame& g = games.front();
  app.mode = AppMode::Classroom;
  app.panel_tab = PanelTab::Notation;
  replay_and_rewind(app, g.moves);
  describe_game(app, g.white, g.black, g.result);
  app.loaded_game_tags = loaded_game_tags_of(g);
  Task task = show_start_to_engine(app);
  refresh_opening_name(app);
  return task;
}

Task select_pgn_game(App& app, std::uint32_t index) {
  if (index >= app.loaded_games.size()) return Task::none();
  // A copy, so `g` stays valid whatever the calls below do to loaded_games.
  const PgnGame g = app.loaded_games[index];
  app.mode = AppMode::Classroom;
  app.panel_tab = PanelTab::Notation;
  replay_and_rewind(app, g.moves);
  describe_game(app, g.white, g.black, g.result);
  app.loaded_game_tags = loaded_game_tags_of(g);
  app.move_annotations = g.comments;
  // With no comments, the first min(10, plies) plies get book_mark: a 6-ply game marks plies 0–5,
  // and a 40-ply game plies 0–9.
  if (app.move_annotations.empty()) {
    const std::uint32_t marked = static_cast<std::uint32_t>(std::min<std::size_t>(10, g.moves.size()));
    for (std::uint32_t ply = 0; ply < marked; ++ply) app.move_annotations[ply] = std::string(book_mark);
  }
  app.move_variations = g.variations;
  // The comments and variations are the game's, ply by ply.
  stamp_annotations(app);
  stamp_variations(app);
  app.loaded_start_note = g.start_comment;
  app.start_note = g.start_comment;
  // Records which game the start note belongs to.
  app.start_note_for = app.game_id;
  Task task = show_start_to_engine(app);
  refresh_opening_name(app);
  return task;
}

bool load_pgn_line(App& app) {
  // Empty text returns false before anything is touched.
  if (app.pgn_line_text.empty()) return false;
  PgnFileGames read = parse_pgn_collection(app.pgn_line_text);
  std::vector<PgnGame>& games = read.games;
  if (games.empty()) return false;
  // The result, tags and moves are copied out before `games` is moved into loaded_games, which
  // leaves it unusable.
  const std::string result = games.front().result;
  app.mode = AppMode::Classroom;
  app.pgn_arrows.clear();
  app.book_moves.clear();
  app.show_pgn_arrows = false;
  app.show_book_arrows = false;
  LoadedGameTags tags = loaded_game_tags_of(games.front());
  const SanList moves = games.front().moves;
  app.reference_games = games;
  app.loaded_games = std::move(games);
  app.loaded_games_file.reset();  // typed in, not read from a file
  app.loaded_games_pasted = true;
  app.loaded_games_left_out = read.left_out;
  app.loaded_games_issue = PgnTextIssue::none;
  replay_and_rewind(app, moves);
  // describe_game gets fixed player names, and the game's tags are stored on the next line.
  describe_game(app, "White Player", "Black Player", result);
  app.loaded_game_tags = std::move(tags);
  refresh_opening_name(app);
  return true;
}
