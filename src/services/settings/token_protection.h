#pragma once
// Protection of the user's API token at rest: secretbox under a random key kept in a 0600 file in
// the per-user folder, so only the same user can read the token back. The protected form is
// Base64 text (nonce followed by the sealed bytes).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Where the key lives: app_data_path("token.key").
std::filesystem::path token_key_path();

// The protected form of `plain`; "" stays "". None when no key can be read or created.
std::optional<std::string> protect_token(std::string_view plain);
std::optional<std::string> protect_token(std::string_view plain, const std::filesystem::path& key_file);

// The plain token; a value that cannot be unprotected (a token written in clear, another user's
// key, a damaged value) is returned as written.
std::string unprotect_token(std::string_view stored);
std::string unprotect_token(std::string_view stored, const std::filesystem::path& key_file);
