#pragma once
// What the window says about per-user files that could not be read, and when a write kept the
// user's unreadable settings.json beside it.
#include <string>

#include "app/app.h"
#include "app/shell/theme.h"
#include "services/settings/settings.h"

// The words for the problems in `lang`, one line each; empty when there are none.
std::string file_problems_text(const FileProblems& problems, Language lang);

// True while the status line shows them: it is drawn in the error colour then.
bool status_shows_file_problems(const App& app);

// After a write of settings.json: when it kept the user's unreadable file, the window names the copy.
void note_settings_write(App& app, const SettingsFileWrite& write);
