#pragma once
// Reading a PGN game file (the PGN database of the settings) off the UI thread.
#include <string>

#include "app/platform_op.h"

// The games of the file as GamesLoaded; a file that cannot be read gives an empty list, and one whose
// text the reader cannot take (UTF-16, a line past the limit) says so in the message. Scrambled ".dat"
// files are unscrambled first. The whole-file variant reads every game, the other stops at the file
// reader's game limit.
Task load_game_file_task(std::string path, bool whole_file);
