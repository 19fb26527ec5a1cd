#include "app/shell/file_problems.h"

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
    line(problems.settings_kept_as ? tr(lang, "settings_kept_as") + " " + *problems.settings_kept_as
                                   : tr(lang, "settings_defaults_in_use"));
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

Rgba file_problem_colour(const AppTheme& theme) {
  return readable_on(Rgba{0.9f, 0.3f, 0.3f, 1}, theme.background, text_contrast, ContrastShift::WhiteOrBlack);
}

void note_settings_write(App& app, const SettingsFileWrite& write) {
  if (!write.kept) return;
  app.file_problems.settings_kept_as = write.kept->filename().string();
  if (!app.file_problems.settings) app.file_problems.settings = write.problem;
  app.status_text = file_problems_text(app.file_problems, app.ui_lang);
}
