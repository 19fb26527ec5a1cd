/*
 * Turns the settings page into a full settings record and writes it to settings.json. The record
 * starts from the tab's config, so fields the page does not edit keep their values. Number boxes
 * are read as whole decimal text, with a fixed fallback when unreadable. The write seals the token
 * first, then replaces the file and maps the file outcome onto the status the page reports.
 */
#include "app/pages/settings_save.h"

#include <charconv>
#include <cstdio>

#include "services/settings/settings.h"
#include "services/settings/token_protection.h"

namespace {

// Shared by both readers: "+12" gives 12, while "", "+", "++1", "+-1" and "12a" give nothing. A
// number out of range for T makes from_chars fail, so it also gives nothing.
template <class T>
std::optional<T> read_decimal(std::string_view text) {
  // A leading plus is accepted; from_chars takes only a minus.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::int32_t> read_signed_decimal(std::string_view text) { return read_decimal<std::int32_t>(text); }

std::optional<std::uint32_t> read_unsigned_decimal(std::string_view text) {
  // A leading minus is refused before parsing, so "-3" never reaches from_chars.
  if (!text.empty() && text.front() == '-') return std::nullopt;
  return read_decimal<std::uint32_t>(text);
}

PellumarConfig settings_from_page(const SettingsTab& tab) {
  PellumarConfig c = tab.config;  // engine limit and the last search filters stay as they are
  c.engine_path = tab.engine_path_input.empty() ? std::nullopt : std::optional<std::string>(tab.engine_path_input);
  c.pgn_database_path = tab.pgn_path_input;
  c.window_width = tab.live_window_width;
  c.window_height = tab.live_window_height;
  c.maximized = tab.live_maximized;
  c.puzzle_db_location = tab.puzzle_db_location_input;
  c.piece_theme = tab.piece_theme;
  c.board_theme = tab.board_theme;
  c.lang = tab.lang;
  c.play_sound = tab.play_sound;
  c.auto_load_next = tab.auto_load_next;
  c.flip_board = tab.flip_board;
  c.show_coordinates = tab.show_coordinates;
  // An empty or unreadable box falls back to 300 results and 50 pages; "abc" yields 300.
  c.search_results_limit = read_unsigned_decimal(tab.first_puzzles_input).value_or(300);
  c.export_pgs = read_signed_decimal(tab.export_pages_input).value_or(50);
  c.trainer_book_path = tab.book_path_input.empty() ? std::nullopt : std::optional<std::string>(tab.book_path_input);
  c.lichess_api_token = tab.token_input;
  return c;
}

SettingsSaveOutcome write_settings_file(const PellumarConfig& config) {
  PellumarConfig stored = config;
  // A token that cannot be protected is never written in clear: the file keeps the one it held.
  const auto sealed = protect_token(config.lichess_api_token);
  stored.lichess_api_token = sealed ? *sealed : stored_token_in_file();
  SettingsSaveOutcome out;
  out.file = replace_settings_file(write_settings_text(stored));
  switch (out.file.status) {
    case SettingsFileWrite::Status::Written:
      // A written file whose token could not be sealed is reported apart from a full save, so the
      // page can say that the token was not stored.
      out.status = sealed ? SettingsWrite::Saved : SettingsWrite::SavedWithoutToken;
      break;
    // Only the write and keep failures are also logged to stderr; a create failure is reported
    // through the status alone.
    case SettingsFileWrite::Status::CreateFailed: out.status = SettingsWrite::CreateFailed; break;
    case SettingsFileWrite::Status::WriteFailed:
      std::fprintf(stderr, "Error saving config: %s\n", out.file.error.c_str());
      out.status = SettingsWrite::WriteFailed;
      break;
    case SettingsFileWrite::Status::NotKept:
      std::fprintf(stderr, "Error saving config: the unreadable settings.json could not be kept: %s\n", out.file.error.c_str());
      out.status = SettingsWrite::NotKept;
      break;
  }
  return out;
}
