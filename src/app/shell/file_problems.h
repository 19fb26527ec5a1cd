#pragma once
// What the window says about per-user files that could not be read, and when a write kept the
// user's unreadable settings.json beside it.
#include <string>

#include "app/app.h"
#include "app/shell/theme.h"
#include "services/explorer/explorer_cache.h"
#include "services/settings/settings.h"

// The words for the problems in `lang`, one line each; empty when there are none.
std::string file_problems_text(const FileProblems& problems, Language lang);

// The lines about megadatabase.json alone, for where the explorer's answers are shown.
std::string explorer_problems_text(const FileProblems& problems, Language lang);

// What the report screen says under the ids about player_ids.txt; empty when it read.
std::string player_ids_problem_text(const FileProblems& problems, Language lang);

// True while the status line shows them: it is drawn in the error colour then.
bool status_shows_file_problems(const App& app);

// After a write of settings.json: when it kept the user's unreadable file, the window names the copy.
void note_settings_write(App& app, const SettingsFileWrite& write);

// After saves of explorer answers: a failed one, and the copy kept of a file that did not read,
// are said on the status line (and where the answers are shown); a save that writes again ends
// the failure.
void note_explorer_save(App& app, const ExplorerSaveOutcome& outcome);

// After Save IDs: the copy it kept of an unreadable player_ids.txt.
void note_player_ids_write(App& app, const KeptFileWrite& write);
