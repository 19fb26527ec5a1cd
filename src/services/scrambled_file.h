#pragma once
// Files stored through the program's XOR scrambler (the saved Chess.com game files).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "services/files/atomic_file.h"

// The plain text, or none when the file cannot be read or does not descramble to valid UTF-8.
std::optional<std::string> read_scrambled_file(const std::filesystem::path& path);

// Scrambles `text` and replaces the file with it atomically.
AtomicWriteResult write_scrambled_file(const std::filesystem::path& path, std::string_view text);
