// Engine, online explorer, opening book and review messages.
#include <fmt/format.h>

#include <filesystem>
#include <iostream>

#include "app/board/after_move.h"
#include "app/board/board_helpers.h"
#include "app/board/board_moves.h"
#include "app/dispatcher_tasks.h"
#include "app/board/game_loading.h"
#include "app/board/record_tree.h"
#include "app/explorer/opening_name.h"
#include "app/explorer/opening_trainer.h"
#include "app/overloaded.h"
#include "app/screen_state.h"
#include "app/shell/file_problems.h"
#include "app/explorer/pgn_explorer.h"
#include "app/board/database_reply.h"
#include "app/update.h"
#include "app/engine/vs_engine_controller.h"
#include "chess/square.h"
#include "services/files/data_folder.h"
#include "services/explorer/explorer_cache.h"
#include "services/library/lichess_game.h"
#include "services/explorer/polyglot_book.h"
#include "services/engine/review.h"
#include "services/settings/settings.h"
#include "app/explorer/explorer_game_index.h"

using namespace msg;

namespace {

constexpr std::string_view master_game_downloading = "Downloading Master Game...";

std::string current_fen(const App& app) { return app.game.board().fen(); }

bool database_to_move(const App& app) {
  return app.mode == AppMode::Training && app.play_as != PlayAs::Both &&
         app.game.board().side_to_move() != app.user_side;
}

// King-takes-rook castling drawn as the king's own move; only when a king stands on the from square.
Arrow castling_as_king_arrow(const chess::Board& board, Arrow a) {
  const auto piece = board.piece_at(chess::Square(a.from));
  if (!piece || piece->kind != chess::PieceKind::King) return a;
  struct Rewrite { SquareIndex from, rook, king_to; };
  static constexpr Rewrite rewrites[] = {{4, 7, 6}, {4, 0, 2}, {60, 63, 62}, {60, 56, 58}};
  for (const auto& r : rewrites)
    if (a.from == r.from && a.to == r.rook) return Arrow{a.from, r.king_to};
  return a;
}

std::optional<Arrow> arrow_of(std::string_view uci) {
  if (uci.size() < 4) return std::nullopt;
  auto from = chess::Square::parse(uci.substr(0, 2));
  auto to = chess::Square::parse(uci.substr(2, 2));
  if (!from || !to) return std::nullopt;
  return Arrow{from->index(), to->index()};
}

std::string result_of(const LichessTopGame& g) {
  if (g.winner == "white") return "1-0";
  if (g.winner == "black") return "0-1";
  return "1/2-1/2";
}

void show_online_answer(App& app, const LichessBookResponse& answer) {
  const chess::Board& board = app.game.board();
  if (answer.opening) {
    app.opening_name = answer.opening->name;
    app.opening_name_board = board;
  }
  app.explorer_rows.clear();
  app.pgn_arrows.clear();
  app.explorer_board = board;
  for (const LichessBookMove& m : answer.moves) {
    const std::uint64_t total = m.white + m.draws + m.black;
    if (total > 0) {
      const auto pct = [&](std::uint64_t n) { return static_cast<float>(n) * 100.0f / static_cast<float>(total); };
      app.explorer_rows.push_back(PgnExplorerRow{
          m.san, static_cast<std::uint32_t>(total),
          fmt::format("W:{:.0f}% D:{:.0f}% L:{:.0f}%", pct(m.white), pct(m.draws), pct(m.black))});
    }
    if (auto arrow = arrow_of(m.uci)) {
      const Arrow a = castling_as_king_arrow(board, *arrow);
      if (std::find(app.pgn_arrows.begin(), app.pgn_arrows.end(), a) == app.pgn_arrows.end()) app.pgn_arrows.push_back(a);
    }
  }
  // A second answer for the same position replaces the master games instead of listing them twice.
  std::erase_if(app.explorer_games, [](const ExplorerGame& g) { return g.game_index >= master_game_base; });
  for (std::size_t i = 0; i < answer.top_games.size(); ++i) {
    const LichessTopGame& g = answer.top_games[i];
    app.explorer_games.push_back(ExplorerGame{
        fmt::format("🌍 MASTER: {} vs {} ({}) [{}]", g.white ? g.white->name : "Unknown", g.black ? g.black->name : "Unknown",
                    result_of(g), g.year.value_or(0)),
        static_cast<std::uint32_t>(master_game_base + i)});
  }
  if (!app.explorer_rows.empty()) app.db_next_move = app.explorer_rows.front().san;
}

// True when the answer is one the cache did not hold yet (a cache hit comes back the same).
bool keep_explorer_answer(App& app, const std::string& fen, const LichessBookResponse& answer) {
  const auto [it, inserted] = app.explorer_cache.try_emplace(fen, answer);
  if (inserted) return true;
  if (it->second == answer) return false;
  it->second = answer;
  return true;
}

Task on_explorer_fetched(App& app, ExplorerFetched& m) {
  if (m.fen != current_fen(app)) {
    if (m.response) app.explorer_cache[m.fen] = std::move(*m.response);
    return Task::none();
  }
  Task task;
  if (!m.response) {
    // The local database stands in; it fills the lists from empty.
    app.explorer_rows.clear();
    app.explorer_games.clear();
    app.pgn_arrows.clear();
    app.db_moves_text.clear();
    refresh_pgn_explorer(app);
  } else {
    // Saving is done off the UI thread, and only for an answer the cache did not hold.
    if (keep_explorer_answer(app, m.fen, *m.response)) task.then(store_explorer_answer_task(m.fen, *m.response));
    task.then(explorer_crawl_task(m.fen, *m.response));
    show_online_answer(app, *m.response);
  }
  if (database_to_move(app)) task.then(check_and_make_pgn_move(app));
  return task;
}

std::string lichess_player_label(const std::optional<LichessPlayer>& p, const char* fallback) {
  if (!p) return fallback;
  return p->rating ? fmt::format("{} ({})", p->name, *p->rating) : p->name;
}

Task on_explorer_game_selected(App& app, std::uint32_t index) {
  if (index < master_game_base) {
    // The names and the result come with the game, when it loads; the game loaded brings
    // Classroom mode and the notation, a row past the list changes nothing.
    return select_pgn_game(app, index);
  }
  const auto cached = app.explorer_cache.find(current_fen(app));
  if (cached == app.explorer_cache.end() || index - master_game_base >= cached->second.top_games.size())
    return Task::none();
  const LichessTopGame& g = cached->second.top_games[index - master_game_base];
  set_status_text(app, std::string(master_game_downloading));
  // The names reach the bars with the game, not while the board still shows the one before.
  return Task::async([id = g.id, white = lichess_player_label(g.white, "White Player"),
                      black = lichess_player_label(g.black, "Black Player")]() -> std::optional<Message> {
    return MasterGameFetched{fetch_lichess_game_pgn(id), white, black};
  });
}

void store_trainer_book(App& app, const std::string& path) {
  PellumarConfig config = load_settings();
  config.trainer_book_path = path;
  note_settings_write(app, save_settings(config));
}

Task on_book_selected(App& app, const std::string& name) {
  app.selected_book = name;
  std::string stem = name.substr(0, name.find(" ("));
  const auto first = stem.find_first_not_of(" \t\r\n");
  const auto last = stem.find_last_not_of(" \t\r\n");
  stem = first == std::string::npos ? "" : stem.substr(first, last - first + 1);
  // The listed file itself: its extension may be written in capitals.
  const auto listed = find_book_file("bin", stem);
  app.trainer_book_path = listed ? listed->generic_string() : "bin/" + stem + ".bin";
  // The settings page saves the book in use, not the one it was started with.
  app.settings_tab.book_path_input = *app.trainer_book_path;
  store_trainer_book(app, *app.trainer_book_path);
  refresh_trainer_moves(app);
  return Task::none();
}

// The dialog is the shell's: its answer comes back as BookFileChosen, so update never waits in it.
Task on_load_book_file() {
  std::cout << "LOAD BOOK BUTTON CLICKED" << std::endl;
  return Task::platform(platform::FileDialog{
      .kind = platform::DialogKind::Open,
      .title = "Opening Book",
      .filters = {{"Opening Book", {"bin", "pgn"}}},
      .default_name = "",
      .answer = [](std::optional<std::string> path) -> Message { return BookFileChosen{std::move(path)}; }});
}

Task on_book_file_chosen(App& app, const std::optional<std::string>& path) {
  if (!path) return Task::none();
  app.settings_tab.book_path_input = *path;
  app.trainer_book_path = *path;
  app.selected_book = *path;  // the pick list names the book in use, listed or not
  store_trainer_book(app, *path);
  refresh_trainer_moves(app);
  return Task::none();
}

// A candidate row clicked: the move goes through the board's own handler. Its follow-up work (the
// next main-line move, the position to the engine, the explorer) is kept, or the row would do
// nothing when it names the next move of the line and a running engine would go on analysing the
// old position.
Task on_play_book_move(App& app, const std::string& uci) {
  const auto squares = arrow_of(uci);
  if (!squares) return Task::none();
  app.selection_active = true;
  app.selected_square = squares->from;
  app.selection_for = shown_stamp(app);
  Task task = handle_board_move(app, squares->from, squares->to);
  app.selection_active = false;  // a row is no selection: a move it could not make leaves none behind
  return task;
}

Task on_review_game(App& app) {
  if (app.positions.size() + app.positions_redo.size() < 2) {
    set_status_text(app, "Not enough moves to review!");
    return Task::none();
  }
  app.review_running = true;
  app.review_game = app.game_id;
  app.review_fens = line_fens(app);
  set_status_text(app, "Analyzing full game... Please wait.");
  return review_game_task(app.settings_tab.engine_path_input, app.review_fens, review_depth);
}

Task on_review_finished(App& app, ReviewFinished& m) {
  // A review speaks of the line it was given. The answer of a review no longer running (of a game
  // that left the board, or one started before the last) changes nothing; the running one's is
  // taken only while its line is still the one shown.
  if (!app.review_running || m.fens != app.review_fens) return Task::none();
  app.review_running = false;
  if (m.fens != line_fens(app)) {
    set_status_text(app, "The game changed during the review: review it again.");
    return Task::none();
  }
  if (!m.result) {
    // No result rather than a review built on evaluations the engine never gave.
    set_status_text(app, m.engine_stopped ? "The engine stopped during the game review." : "Game review failed to start engine.");
    return Task::none();
  }
  app.move_annotations = m.result->labels;
  stamp_annotations(app);
  if (app.saved_main_game) {
    // The main line stored before gives way to this one; its lines stay in the record as side lines.
    RecordTree record = record_tree(history_snapshot(app));
    merge_record(record, record_tree(*app.saved_main_game));
    show_line(app, first_branch(record, app.ui_lang), app.move_texts.size());
  }
  app.saved_main_game = history_snapshot(app);
  set_status_about_line(app, fmt::format("Review Complete! White: {:.1f}% | Black: {:.1f}%", m.result->accuracy[0],
                                         m.result->accuracy[1]));
  refresh_opening_name(app);  // the last move's badge goes on its to-square
  return Task::none();
}

}  // namespace

std::optional<Task> update_engine(App& app, Message& message) {
  return std::visit(
      overloaded{
          [&](StartEngine&) -> std::optional<Task> { return engine_message_update(app, message); },
          [&](StopEngine& m) -> std::optional<Task> {
            if (m.close_window) return std::nullopt;
            return engine_message_update(app, message);
          },
          [&](EngineAnalysis&) -> std::optional<Task> { return engine_message_update(app, message); },
          [&](EngineReady&) -> std::optional<Task> { return engine_message_update(app, message); },
          [&](ExplorerLookup&) -> std::optional<Task> {
            if (app.mode != AppMode::Classroom && app.mode != AppMode::Training) return Task::none();
            const std::string fen = current_fen(app);
            if (auto it = app.explorer_cache.find(fen); it != app.explorer_cache.end())
              return cached_explorer_task(fen, it->second);
            return fetch_masters_explorer_task(fen);
          },
          [&](ExplorerFetched& m) -> std::optional<Task> { return on_explorer_fetched(app, m); },
          [&](ExplorerCrawled& m) -> std::optional<Task> {
            // The crawler stored them in the file; the running program keeps them too. An answer
            // the program already holds stays: it is at least as new.
            for (auto& [fen, answer] : m.answers) app.explorer_cache.try_emplace(fen, std::move(answer));
            note_explorer_save(app, m.save);
            return Task::none();
          },
          [&](ExplorerSaved& m) -> std::optional<Task> {
            note_explorer_save(app, m.save);
            return Task::none();
          },
          [&](ToggleExplorerOnline&) -> std::optional<Task> {
            app.explorer_online = !app.explorer_online;
            refresh_opening_name(app);
            return ready_message_task(app.explorer_online ? Message{ExplorerLookup{}} : Message{TrainingReply{}});
          },
          [&](TrainingReply&) -> std::optional<Task> {
            if (!database_to_move(app)) return Task::none();
            return check_and_make_pgn_move(app);
          },
          [&](ExplorerGameSelected& m) -> std::optional<Task> { return on_explorer_game_selected(app, m.index); },
          [&](MasterGameFetched& m) -> std::optional<Task> {
            if (!m.pgn) {
              set_status_text(app, "Failed to download master game. Check internet.");
              return Task::none();
            }
            if (app.status_text == master_game_downloading) set_status_text(app, "");
            Task task = load_pgn_games(app, *m.pgn);
            // The explorer's names, with ratings, for the game it listed.
            if (!m.white_name.empty() || !m.black_name.empty())
              describe_game(app, m.white_name.empty() ? app.white_name : m.white_name,
                            m.black_name.empty() ? app.black_name : m.black_name, app.game_result);
            return task.then(after_move_update(app));
          },
          [&](LoadBookFile&) -> std::optional<Task> { return on_load_book_file(); },
          [&](BookFileChosen& m) -> std::optional<Task> { return on_book_file_chosen(app, m.path); },
          [&](BookSelected& m) -> std::optional<Task> { return on_book_selected(app, m.name); },
          [&](PlayBookMove& m) -> std::optional<Task> { return on_play_book_move(app, m.uci); },
          [&](ReviewGame&) -> std::optional<Task> { return on_review_game(app); },
          [&](ReviewFinished& m) -> std::optional<Task> { return on_review_finished(app, m); },
          [&](auto&) -> std::optional<Task> { return std::nullopt; },
      },
      message);
}
