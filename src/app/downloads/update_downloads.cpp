// Puzzle collection download and update check messages.
#include <cstdio>

#include "app/overloaded.h"
#include "app/update.h"
#include "services/downloads/update_check.h"

using namespace msg;

namespace {

// A second request while one runs does nothing; clearing the error and progress lets the prompt
// show "connecting" again.
Task start_puzzle_download(App& app) {
  if (app.db_downloading) return Task::none();
  // The subscription starts the stream once the flag is set.
  app.db_downloading = true;
  app.download_error.reset();
  app.download_progress_text.clear();
  return Task::none();
}

// The flag is cleared on both outcomes, which ends the subscription tied to it.
Task finish_puzzle_download(App& app, PuzzleDbDownloaded& m) {
  app.db_downloading = false;
  if (m.error) {
    // The prompt shows why and offers the download again.
    app.download_error = std::move(m.error);
    return Task::none();
  }
  app.download_error.reset();
  // Marks the database as present so the prompt is no longer needed.
  app.puzzle_db_present = true;
  return Task::none();
}

Task receive_update_check(App& app, UpdateChecked& m) {
  // A check that got no manifest leaves any earlier update notice as it is.
  if (!m.info) return Task::none();
  std::printf("Checking update: Current=%.*s, Remote=%s\n", static_cast<int>(program_version.size()),
              program_version.data(), m.info->latest_version.c_str());
  std::fflush(stdout);
  // Only a strictly newer version is shown; an equal or older one clears a stale notice.
  if (is_newer_version(m.info->latest_version, program_version)) app.update_info = std::move(m.info);
  else app.update_info.reset();
  return Task::none();
}

}  // namespace

// Returns nullopt for messages outside this group so the caller can pass them on; Task::none means
// handled with no follow-up.
std::optional<Task> update_downloads(App& app, Message& message) {
  return std::visit(overloaded{
                        [&](DownloadPuzzleDb&) -> std::optional<Task> { return start_puzzle_download(app); },
                        [&](PuzzleDbProgress& m) -> std::optional<Task> {
                          // Each progress item replaces the text; the prompt view compares it with
                          // the 1-of-1 text to show unpacking.
                          app.download_progress_text = std::move(m.text);
                          return Task::none();
                        },
                        [&](PuzzleDbDownloaded& m) -> std::optional<Task> { return finish_puzzle_download(app, m); },
                        [&](UpdateChecked& m) -> std::optional<Task> { return receive_update_check(app, m); },
                        [&](auto&) -> std::optional<Task> { return std::nullopt; },
                    },
                    message);
}
