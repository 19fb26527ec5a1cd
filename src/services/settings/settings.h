#pragma once
// The user's configuration and its file, settings.json in the per-user folder.
//
// The file is read strictly: a duplicate key, a missing required key, a wrong type or an unknown
// enumeration name rejects the whole file. It is written pretty-printed with the 25 keys in field
// order. The API token is kept protected in the file; load_settings() gives it in plain form and
// save_settings() protects it again. parse_settings_text() and write_settings_text() leave it as
// stored, so code that reads the file and writes it straight back carries it through unchanged.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "services/files/kept_replace.h"
#include "services/settings/enums.h"

struct PellumarConfig {
  std::optional<std::string> engine_path;
  std::optional<std::string> pgn_database_path;
  std::string engine_limit = "depth 40";
  float window_width = 1010.0f;
  float window_height = 680.0f;
  bool maximized = false;
  std::string puzzle_db_location;  // default_settings() fills in the per-user puzzle file
  PieceTheme piece_theme = PieceTheme::Brenwick;
  std::uint32_t search_results_limit = 5000;
  bool play_sound = true;
  bool auto_load_next = true;
  bool flip_board = false;
  bool show_coordinates = false;
  BoardTheme board_theme = BoardTheme::Blue;
  Language lang = Language::English;
  std::int32_t export_pgs = 50;
  std::int32_t last_min_rating = 0;
  std::int32_t last_max_rating = 4500;
  std::int32_t last_min_popularity = 0;
  PuzzleTheme last_theme = PuzzleTheme::All;
  OpeningFamily last_opening = OpeningFamily::Any;
  Variation last_variation;
  std::optional<OpeningSide> last_opening_side = OpeningSide::Any;
  std::optional<std::string> trainer_book_path;
  std::string lichess_api_token;
  friend bool operator==(const PellumarConfig&, const PellumarConfig&) = default;
};

// The defaults, with puzzle_db_location = app_data_path("lichess_db_puzzle.csv").
PellumarConfig default_settings();

// app_data_path("settings.json").
std::filesystem::path settings_path();

// The record of a settings text, or none when the reader rules reject it. The token stays as stored.
std::optional<PellumarConfig> parse_settings_text(std::string_view text);

// The same with the reason of a refusal: line and column for a JSON slip, else the key at fault.
struct SettingsParse {
  std::optional<PellumarConfig> config;
  std::string problem;  // when there is no record; plain English, valid UTF-8, short
};
SettingsParse parse_settings_checked(std::string_view text);

// The written form of the record (no line end after the closing brace). The token is written as given.
std::string write_settings_text(const PellumarConfig& config);

// Reads settings.json. A missing file gives the defaults and writes them; a file that exists but
// cannot be read (a folder, no permission) or is rejected gives the defaults and is left as it is. The token comes back in plain form. Never fails.
PellumarConfig load_settings();

// The same, and why the file could not be read when the defaults stand in for one that exists.
struct SettingsLoad {
  PellumarConfig config;
  std::optional<std::string> problem;
};
SettingsLoad load_settings_checked();

// The outcome of a write of settings.json. A file that exists but cannot be read is never replaced
// before it is kept beside itself: it may hold the user's engine path, database, theme and token.
using SettingsFileWrite = KeptFileWrite;

// Replaces settings.json with `text` atomically, keeping an unreadable file first. Every writer of
// the file goes through here.
SettingsFileWrite replace_settings_file(std::string_view text);

// Writes the whole record with the token protected. A write error prints "Error saving config: "
// and the error text on stderr; failing to create the file is silent.
SettingsFileWrite save_settings(const PellumarConfig& config);

// The token as settings.json holds it now, in its stored (protected) form; "" when the file has
// none or does not read. Kept when a new token cannot be protected, so a failure loses nothing.
std::string stored_token_in_file();

// Writes the record as given (token already in its stored form), for code that parsed the file
// itself and writes it back. Returns false when it could not be written.
bool store_settings_as_read(const PellumarConfig& stored);

// Re-reads the file and writes it back with the live window size and maximized flag. Errors are
// ignored; a file that exists but cannot be read or is rejected is left untouched (no defaults
// replace it at exit).
void save_window_settings(float live_window_width, float live_window_height, bool live_maximized);

// The process-wide settings, loaded once on first use (thread-safe) and never changed afterwards.
const PellumarConfig& global_settings();
#define GLOBAL_SETTINGS (global_settings())

// The initialiser of the process-wide settings; the same as load_settings().
PellumarConfig settings_lazy();
