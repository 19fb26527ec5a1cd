#pragma once
// The settings page's save button: the complete record built from the page, and writing it as
// settings.json with the outcome the page reports.
#include <cstdint>
#include <optional>
#include <string_view>

#include "app/app.h"

// Number boxes: a signed 32-bit decimal (pages) and an unsigned one (first puzzles), whole text only.
std::optional<std::int32_t> read_signed_decimal(std::string_view text);
std::optional<std::uint32_t> read_unsigned_decimal(std::string_view text);

// The page's values over the current record; unreadable numbers give 300 results and 50 pages.
PellumarConfig settings_from_page(const SettingsTab& tab);

// SavedWithoutToken: everything but a token that could not be protected was written; the file
// keeps the token it held before. NotKept: the file could not be read and could not be kept, so
// it was not replaced.
enum class SettingsWrite { Saved, SavedWithoutToken, CreateFailed, WriteFailed, NotKept };
struct SettingsSaveOutcome {
  SettingsWrite status = SettingsWrite::Saved;
  SettingsFileWrite file;  // what the write did (a kept copy of an unreadable file)
};
// Replaces settings.json with the record, its token protected.
SettingsSaveOutcome write_settings_file(const PellumarConfig& config);
