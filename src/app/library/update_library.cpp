// Game library and online-games messages: opening and parsing PGN collections, the search box,
// the pasted PGN line, and the Lichess and Chess.com fetch cards.
#include <string_view>
#include <utility>

#include "app/board/game_loading.h"
#include "app/library/left_out_text.h"
#include "app/library/library_tasks.h"
#include "app/library/pgn_line_tags.h"
#include "app/overloaded.h"
#include "app/screen_state.h"
#include "app/shell/fetch_problem_text.h"
#include "app/shell/file_problems.h"
#include "app/update.h"
#include "services/files/data_folder.h"
#include "services/i18n/lang.h"
#include "services/settings/settings.h"

using namespace msg;

namespace {

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n\f\v");
  return text.substr(first, last - first + 1);
}

// A fetched collection becomes the PGN database: on the settings page, in the record and in
// settings.json; the library shows it while it is parsed. Games whose file could not be written
// go to the library all the same, while the card that says so stays in view, and the settings keep
// what they named: the file does not hold them.
Task take_fetched_games(App& app, std::string text, const char* file_name, bool saved) {
  const std::string path = app_data_path(file_name).string();
  app.pgn_text_in_file = false;
  if (!saved) {
    app.pgn_text = std::move(text);
    app.pgn_text_file.reset();
    return parse_pgn_task(app.pgn_text, std::nullopt);
  }
  app.settings_tab.pgn_path_input = path;
  app.settings_tab.config.pgn_database_path = path;
  app.settings_tab.database_loaded = path;  // parsed below, not read again by the next settings change
  PellumarConfig stored = load_settings();
  stored.pgn_database_path = path;
  note_settings_write(app, save_settings(stored));
  app.panel_tab = PanelTab::Explorer;
  app.pgn_text = std::move(text);
  app.pgn_text_file = path;
  return parse_pgn_task(app.pgn_text, path);
}

Task pgn_file_chosen(App& app, PgnFileChosen& m) {
  if (!m.path) return Task::none();
  // A file that would not open leaves the library as it is and says why.
  if (const char* key = pgn_text_issue_key(m.issue)) {
    set_failure_status_text(app, tr(app.ui_lang, key));
    return Task::none();
  }
  return open_pgn_file_task(*m.path);
}

// The kept text again; or the file Library > Open File read, read again.
Task analyze_pgn_text(const App& app) {
  if (app.pgn_text_in_file && app.pgn_text_file) return open_pgn_file_task(*app.pgn_text_file);
  return parse_pgn_task(app.pgn_text, app.pgn_text_file);
}

Task analyze_pgn_line(App& app) {
  const PgnLineTags tags = pgn_line_tags(app.pgn_line_text);
  // The names go on the bars only with the game they belong to.
  if (load_pgn_line(app))
    describe_game(app, player_label(tags.white, tags.white_elo, "White Player"),
                  player_label(tags.black, tags.black_elo, "Black Player"), app.game_result);
  return Task::none();
}

Task fetch_lichess(App& app) {
  const std::string name = trimmed(app.lichess_username);
  if (name.empty()) {
    app.lichess_fetch_status = "Please enter a Lichess username.";
    app.lichess_fetch_failed = true;
    return Task::none();
  }
  app.lichess_fetching = true;
  app.lichess_fetch_status = "Fetching last 1000 games for " + name + "...";
  app.lichess_fetch_failed = false;
  return fetch_lichess_games_task(name, app.lichess_color ? "black" : "white");
}

// Why a fetch gave no games, after the card's own words for a failure; the saved games are kept.
std::string fetch_failure_text(std::string_view failed, std::string_view service, const FetchProblem& problem,
                               std::string_view unknown) {
  if (problem.failure == FetchFailure::unknown) return std::string(unknown);
  if (problem.failure == FetchFailure::no_games)
    return std::string(failed) + ": " + std::string(service) + " has no games of this player with that colour.";
  std::string text = std::string(failed) + ": " + fetch_problem_reason(service, problem);
  if (ends_the_fetch(problem.failure)) text += " Try again later.";
  if (problem.failure == FetchFailure::not_games) text += " Your saved games are kept.";
  return text;
}

// Games that came but could not be written to their file: they are shown, and lost at the end.
std::string not_saved_text(std::string_view came, std::string_view file, std::string_view why) {
  return std::string(came) + ", but " + std::string(file) + " could not be saved: " + std::string(why) +
         ". The games are in the library until the program closes.";
}

Task lichess_fetched(App& app, LichessGamesFetched& m) {
  app.lichess_fetching = false;
  if (!m.pgn) {
    app.lichess_fetch_status = fetch_failure_text("Failed to fetch", "Lichess", m.problem,
                                                  "Failed to fetch. Check username or internet connection.");
    app.lichess_fetch_failed = true;
    return Task::none();
  }
  const char* file = app.lichess_color ? "LichessBlack.pgn" : "LichessWhite.pgn";
  app.lichess_fetch_status = m.not_saved.empty() ? "Games fetched successfully! Loading into PGN..."
                                                 : not_saved_text("Games fetched", file, m.not_saved);
  app.lichess_fetch_failed = !m.not_saved.empty();
  return take_fetched_games(app, std::move(*m.pgn), file, m.not_saved.empty());
}

Task fetch_chesscom(App& app) {
  const std::string name = trimmed(app.chesscom_username);
  if (name.empty()) {
    app.chesscom_fetch_status = "Please enter a Chess.com username.";
    app.chesscom_fetch_failed = true;
    return Task::none();
  }
  app.chesscom_fetching = true;
  // The last fetch's result is no longer what the card is about.
  app.chesscom_fetch_status.clear();
  app.chesscom_fetch_failed = false;
  return fetch_chesscom_games_task(name, app.chesscom_color);
}

Task chesscom_fetched(App& app, ChessComGamesFetched& m) {
  app.chesscom_fetching = false;
  if (!m.text) {
    app.chesscom_fetch_status =
        fetch_failure_text("Failed to fetch Chess.com games", "Chess.com", m.problem, "Failed to fetch Chess.com games.");
    app.chesscom_fetch_failed = true;
    return Task::none();
  }
  const char* file = app.chesscom_color ? "ChessComBlack.dat" : "ChessComWhite.dat";
  app.chesscom_fetch_status = m.not_saved.empty() ? "Chess.com games loaded!"
                                                  : not_saved_text("Chess.com games loaded", file, m.not_saved);
  app.chesscom_fetch_failed = !m.not_saved.empty();
  return take_fetched_games(app, std::move(*m.text), file, m.not_saved.empty());
}

}  // namespace

std::optional<Task> update_library(App& app, Message& message) {
  return std::visit(
      overloaded{
          [&](OpenPgnFile&) -> std::optional<Task> { return open_pgn_dialog(); },
          [&](PgnFileChosen& m) -> std::optional<Task> { return pgn_file_chosen(app, m); },
          [&](AnalyzePgnText&) -> std::optional<Task> { return analyze_pgn_text(app); },
          [&](LibrarySearchChanged& m) -> std::optional<Task> {
            app.library_search = std::move(m.text);
            return Task::none();
          },
          [&](PgnLineChanged& m) -> std::optional<Task> {
            app.pgn_line_text = std::move(m.text);
            return Task::none();
          },
          [&](AnalyzePgnLine&) -> std::optional<Task> { return analyze_pgn_line(app); },
          [&](LichessUsernameChanged& m) -> std::optional<Task> {
            app.lichess_username = std::move(m.text);
            return Task::none();
          },
          [&](LichessColorSelected& m) -> std::optional<Task> {
            app.lichess_color = m.colour != 0;
            return Task::none();
          },
          [&](FetchLichessGames&) -> std::optional<Task> { return fetch_lichess(app); },
          [&](LichessGamesFetched& m) -> std::optional<Task> { return lichess_fetched(app, m); },
          [&](ChessComUsernameChanged& m) -> std::optional<Task> {
            app.chesscom_username = std::move(m.text);
            return Task::none();
          },
          [&](ChessComColorSelected& m) -> std::optional<Task> {
            app.chesscom_color = m.colour != 0;
            return Task::none();
          },
          [&](FetchChessComGames&) -> std::optional<Task> { return fetch_chesscom(app); },
          [&](ChessComGamesFetched& m) -> std::optional<Task> { return chesscom_fetched(app, m); },
          [&](auto&) -> std::optional<Task> { return std::nullopt; },
      },
      message);
}
