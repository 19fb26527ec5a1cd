/*
 * Turns the record of unreadable per-user files into translated text, one line per point, and
 * updates that record after writes. The note functions change app.file_problems after a settings,
 * player-ids or explorer write. For settings and explorer writes they also set the standing status
 * text from the whole record. status_shows_file_problems rebuilds that text and compares it with
 * the status, so it holds only while the status equals the text of the current record in the
 * current language.
 */
#include "app/shell/file_problems.h"

#include <filesystem>
#include <system_error>

#include "app/screen_state.h"
#include "app/shell/contrast.h"
#include "services/i18n/lang.h"
#include "services/report/player_ids_file.h"

namespace {

// The copy's name beside the user's file; its whole path when the file is a link to another folder.
std::string kept_name(const std::filesystem::path& kept, const std::filesystem::path& file) {
  // The textual compare avoids the file system when the folders match as written. With the
  // error_code, equivalent answers false instead of throwing when a folder is missing, so the copy
  // then counts as not beside the file.
  std::error_code ec;
  const bool beside = kept.parent_path() == file.parent_path() || std::filesystem::equivalent(kept.parent_path(), file.parent_path(), ec);
  return beside ? kept.filename().string() : kept.string();
}

}  // namespace

std::string explorer_problems_text(const FileProblems& problems, Language lang) {
  std::string text;
  // Adds a part as a new line, with no newline before the first.
  const auto line = [&](const std::string& part) {
    if (!text.empty()) text += '\n';
    text += part;
  };
  if (problems.explorer_cache) line(tr(lang, "explorer_cache_unreadable") + " " + *problems.explorer_cache);
  // A kept copy's name wins. Without one, an unreadable cache says whether it will be kept on the
  // next save or cannot be saved.
  if (problems.explorer_cache_kept_as) line(tr(lang, "settings_kept_as") + " " + *problems.explorer_cache_kept_as);
  else if (problems.explorer_cache) line(tr(lang, problems.explorer_cache_cannot_be_kept ? "explorer_cache_not_saved" : "explorer_cache_kept_on_save"));
  // A failed save does not depend on the read problem and may be the only line.
  if (problems.explorer_save_failed) line(tr(lang, "explorer_save_failed") + " " + *problems.explorer_save_failed);
  return text;
}

std::string file_problems_text(const FileProblems& problems, Language lang) {
  std::string text;
  const auto line = [&](const std::string& part) {
    if (!text.empty()) text += '\n';
    text += part;
  };
  // Settings lines come only with a read problem. They show the kept copy's name first, else the
  // write error, else whether the defaults are in use or cannot be saved.
  if (problems.settings) {
    line(tr(lang, "settings_unreadable") + " " + *problems.settings);
    if (problems.settings_kept_as) line(tr(lang, "settings_kept_as") + " " + *problems.settings_kept_as);
    else if (problems.settings_not_kept) line(tr(lang, "error_saving") + " " + *problems.settings_not_kept);
    else line(tr(lang, problems.settings_cannot_be_kept ? "settings_defaults_not_saved" : "settings_defaults_in_use"));
  }
  // The explorer part can be several lines; it is added as one block.
  if (std::string explorer = explorer_problems_text(problems, lang); !explorer.empty()) line(explorer);
  if (problems.favorites) {
    line(tr(lang, "favorites_db_unreadable") + " " + *problems.favorites);
    line(tr(lang, "favorites_not_saved"));
  }
  return text;
}

std::string player_ids_problem_text(const FileProblems& problems, Language lang) {
  if (!problems.player_ids) return {};
  // The first line ends in a newline because a second line always follows: the kept copy's name,
  // or whether the file will be kept on save.
  std::string text = tr(lang, "player_ids_unreadable") + " " + *problems.player_ids + "\n";
  if (problems.player_ids_kept_as) return text + tr(lang, "settings_kept_as") + " " + *problems.player_ids_kept_as;
  return text + tr(lang, problems.player_ids_cannot_be_kept ? "player_ids_not_saved" : "player_ids_kept_on_save");
}

bool status_shows_file_problems(const App& app) {
  // An empty status never counts, even when the record has no problems and its text is empty too.
  return !app.status_text.empty() && app.status_text == file_problems_text(app.file_problems, app.ui_lang);
}

void note_settings_write(App& app, const SettingsFileWrite& write) {
  FileProblems& p = app.file_problems;
  // A kept copy replaces any earlier write error, and a NotKept write records its error. Any other
  // write returns early and leaves both the record and the status alone.
  if (write.kept) {
    p.settings_kept_as = kept_name(*write.kept, settings_path());
    p.settings_not_kept.reset();
  } else if (write.status == SettingsFileWrite::Status::NotKept) {
    p.settings_not_kept = write.error;
  } else {
    return;
  }
  // The write's problem fills in only when no read problem was noted before, so the first reason
  // stays.
  if (!p.settings) p.settings = write.problem;
  set_standing_status_text(app, file_problems_text(p, app.ui_lang));
}

void note_player_ids_write(App& app, const KeptFileWrite& write) {
  FileProblems& p = app.file_problems;
  // The read problem is cleared only after a successful write, and only if no copy was kept
  // earlier, so a kept copy's line is never dropped here.
  if (!write.kept) {
    // Written with nothing to keep: what stood there was put right or taken away, and the file reads.
    if (write.ok() && !p.player_ids_kept_as) p.player_ids.reset();
    return;
  }
  // Unlike the settings write, this leaves the status line alone. player_ids_problem_text reads
  // the record where it is shown.
  p.player_ids_kept_as = kept_name(*write.kept, player_ids_path());
  if (!p.player_ids) p.player_ids = write.problem;
}

void note_explorer_save(App& app, const ExplorerSaveOutcome& outcome) {
  FileProblems& p = app.file_problems;
  // This is taken before the record changes, since afterwards the rebuilt text would no longer
  // match the status.
  const bool shown = status_shows_file_problems(app);
  const FileProblems before = p;
  if (outcome.kept) p.explorer_cache_kept_as = kept_name(*outcome.kept, explorer_cache_path());
  // Assigned on every save, so a save without a failure clears an earlier one.
  p.explorer_save_failed = outcome.failure;
  if (p == before) return;
  // The status is rewritten on a failure or a new kept name, or when it already showed the
  // problems and they changed. Otherwise any other status text is left in place.
  const bool news = p.explorer_save_failed || p.explorer_cache_kept_as != before.explorer_cache_kept_as;
  if (news || shown) set_standing_status_text(app, file_problems_text(p, app.ui_lang));
}
