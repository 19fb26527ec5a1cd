#include "app/shell/file_problems.h"

#include "app/screen_state.h"
#include "app/shell/contrast.h"
#include "services/i18n/lang.h"

std::string file_problems_text(const FileProblems& problems, Language lang) {
  std::string text;
  const auto line = [&](const std::string& part) {
    if (!text.empty()) text += '\n';
    text += part;
  };
  if (problems.settings) {
    line(tr(lang, "settings_unreadable") + " " + *problems.settings);
    if (problems.settings_kept_as) line(tr(lang, "settings_kept_as") + " " + *problems.settings_kept_as);
    else if (problems.settings_not_kept) line(tr(lang, "error_saving") + " " + *problems.settings_not_kept);
    else line(tr(lang, "settings_defaults_in_use"));
  }
  if (problems.explorer_cache) {
    line(tr(lang, "explorer_cache_unreadable") + " " + *problems.explorer_cache);
    line(tr(lang, "explorer_cache_not_saved"));
  }
  return text;
}

bool status_shows_file_problems(const App& app) {
  return !app.status_text.empty() && app.status_text == file_problems_text(app.file_problems, app.ui_lang);
}

void note_settings_write(App& app, const SettingsFileWrite& write) {
  FileProblems& p = app.file_problems;
  if (write.kept) {
    p.settings_kept_as = write.kept->filename().string();
    p.settings_not_kept.reset();
  } else if (write.status == SettingsFileWrite::Status::NotKept) {
    p.settings_not_kept = write.error;
  } else {
    return;
  }
  if (!p.settings) p.settings = write.problem;
  set_standing_status_text(app, file_problems_text(p, app.ui_lang));
}
