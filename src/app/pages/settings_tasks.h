#pragma once
// The settings page's tasks: merging a change into the file's values, the two file pickers and
// handing the saved record back.
#include <string>

#include "app/platform_op.h"

struct SettingsChange {
  std::string engine_path_text;
  std::string token_text;
  bool play_sound = true;
  bool auto_load_next = true;
  bool flip_board = false;
  bool show_coordinates = false;
  Language lang = Language::English;
  PieceTheme piece_theme = PieceTheme::Brenwick;
  BoardTheme board_theme = BoardTheme::Blue;
};

// The file's record with the change applied; the file itself is not written.
PellumarConfig merge_settings(PellumarConfig from_file, const SettingsChange& change);
// Both answer SettingsLoaded carrying `sequence`, so a late answer can be told from a newer one.
Task merge_settings_task(SettingsChange change, std::uint64_t sequence = 0);
Task saved_settings_task(PellumarConfig record, std::uint64_t sequence = 0);
Task pgn_database_dialog();
Task engine_file_dialog();
