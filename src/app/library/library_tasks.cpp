/*
 * Wraps the game library's parsing, file reading and online fetches as async tasks, plus the
 * open-file dialog. Each task captures its inputs by move or copy, so it owns them while it runs.
 * Each task ends in at most one message carrying the games or the reason there are none.
 */
#include "app/library/library_tasks.h"

#include <utility>

#include "services/library/game_fetch.h"
#include "services/pgn/pgn.h"
#include "services/pgn/pgn_open_issue.h"

// The text is checked for issues before it is parsed. If an issue is found, GamesLoaded carries no
// games and the issue, and the parser never runs.
Task parse_pgn_task(std::string text, std::optional<std::string> file) {
  return Task::async([text = std::move(text), file = std::move(file)]() -> std::optional<Message> {
    const PgnTextIssue issue = pgn_text_issue(text);
    if (issue != PgnTextIssue::none) return msg::GamesLoaded{{}, file, issue};
    PgnFileGames read = parse_pgn_collection(text);
    return msg::GamesLoaded{std::move(read.games), file, PgnTextIssue::none, read.left_out};
  });
}

// The issue is always none here, and the file-read problems come only from load_game_file's
// left-out counts.
Task load_game_file_task(std::string path, GameFileRead read) {
  return Task::async([path = std::move(path), read]() -> std::optional<Message> {
    PgnFileGames games = load_game_file(path, read);
    return msg::GamesLoaded{std::move(games.games), path, PgnTextIssue::none, games.left_out};
  });
}

Task open_pgn_file_task(std::string path) {
  return Task::async([path = std::move(path)]() -> std::optional<Message> {
    // Parsed as it is read, as the Training database is: what is kept is the games the library shows.
    PgnFileGames read = load_pgn_file(path, pgn_no_game_limit, pgn_parse_game_limit);
    // A file that cannot be opened changes nothing, but the user hears why (a missing one says nothing).
    if (!read.opened) {
      // If the file did not open and no issue was found, the task returns no message, so the
      // library stays as it was.
      if (read.issue == PgnTextIssue::none) return std::nullopt;
      return msg::PgnFileChosen{path, read.issue};
    }
    return msg::GamesLoaded{std::move(read.games), path, read.issue, read.left_out, true};
  });
}

namespace {

// Holds the shared PGN-only Open dialog settings. Callers supply only the title and how the chosen
// path becomes a message.
Task pgn_open_dialog(std::string title, std::function<Message(std::optional<std::string>)> answer) {
  return Task::platform(platform::FileDialog{.kind = platform::DialogKind::Open,
                                             .title = std::move(title),
                                             .filters = {{"pgn", {"pgn"}}},
                                             .default_name = "",
                                             .answer = std::move(answer)});
}

}  // namespace

Task open_pgn_dialog() {
  return pgn_open_dialog("", [](std::optional<std::string> path) -> Message { return msg::PgnFileChosen{std::move(path)}; });
}

// The fetched text, the problem and the unsaved part are moved into the message unchanged. The
// fetch outcome is judged where the message is handled.
Task fetch_lichess_games_task(std::string username, std::string colour) {
  return Task::async([username = std::move(username), colour = std::move(colour)]() -> std::optional<Message> {
    FetchedGames fetched = fetch_lichess_games(username, colour);
    return msg::LichessGamesFetched{std::move(fetched.pgn), fetched.problem, std::move(fetched.not_saved)};
  });
}

Task fetch_chesscom_games_task(std::string username, bool as_black) {
  return Task::async([username = std::move(username), as_black]() -> std::optional<Message> {
    FetchedGames fetched = fetch_chesscom_games(username, as_black);
    return msg::ChessComGamesFetched{std::move(fetched.pgn), fetched.problem, std::move(fetched.not_saved)};
  });
}
