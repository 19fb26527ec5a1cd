/*
 * Turns the App's download state into the texts and button state of the puzzle-database prompt. A
 * running download wins, showing progress with a disabled button; a failed one comes next with a
 * retry button and the reason; otherwise the plain offer shows, with the unusable file's reason
 * when one was found. The title tells a file that exists but cannot be used from one that is
 * missing.
 */
#include "app/downloads/puzzle_db_prompt_view.h"

#include "app/puzzles/puzzle_file_failure_text.h"
#include "services/downloads/download_db.h"
#include "services/i18n/lang.h"

PuzzleDbPromptView puzzle_db_prompt_view(const App& app) {
  const Language lang = app.ui_lang;
  PuzzleDbPromptView v;
  v.title = tr(lang, app.puzzle_db_problem ? "puzzle_db_not_usable" : "db_not_found");
  v.question = tr(lang, "do_you_wanna_download");
  v.size_info = tr(lang, "download_size_info");
  v.location_caption = tr(lang, "puzzle_file_expected_at");
  v.location_path = app.puzzle_db_path;
  // The early returns make downloading override any older error.
  if (app.db_downloading) {
    v.button_text = tr(lang, "downloading");
    v.button_enabled = false;
    // Before the first chunk there is no percentage yet.
    const std::string& progress = app.download_progress_text;
    if (progress.empty()) v.progress_text = tr(lang, "connecting");
    // Every byte is in; the CSV is being written from the archive.
    else if (progress == puzzle_db_progress_text(1, 1)) v.progress_text = progress + " " + tr(lang, "unpacking");
    else v.progress_text = progress;
    return v;
  }
  if (app.download_error) {
    v.button_text = tr(lang, "download_retry_btn");
    v.error_text = tr(lang, "download_failed") + " " + *app.download_error;
    return v;
  }
  v.button_text = tr(lang, "download_btn");
  // Idle state: a file that exists but failed its check explains itself under the offer.
  if (app.puzzle_db_problem) v.error_text = puzzle_file_failure_text(lang, *app.puzzle_db_problem);
  return v;
}
