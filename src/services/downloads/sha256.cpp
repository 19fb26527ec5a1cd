/*
 * Computes SHA-256 digests with libsodium's incremental hash state. A Sha256 initialises the state
 * on construction, update feeds it bytes, and hex finalises it and renders the 32-byte digest as
 * 64 lower-case hex characters. sha256_hex and sha256_of_file run that sequence over a buffer or
 * over a file read in 64 KB pieces. parse_sha256_text brings a published checksum into the same
 * lower-case form, so the two can be compared as plain strings.
 */
#include "services/downloads/sha256.h"

#include <array>
#include <fstream>

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

}  // namespace

Sha256::Sha256() {
  // Safe to call from several threads and more than once; hashing works even if it reports a failure.
  [[maybe_unused]] const int ready = sodium_init();
  crypto_hash_sha256_init(&state_);
}

void Sha256::update(std::string_view bytes) {
  crypto_hash_sha256_update(&state_, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

std::string Sha256::hex() {
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256_final(&state_, digest.data());
  // One byte more than the hex digits, because sodium_bin2hex writes a terminating zero; the
  // returned string leaves it out.
  std::array<char, crypto_hash_sha256_BYTES * 2 + 1> text{};
  sodium_bin2hex(text.data(), text.size(), digest.data(), digest.size());
  return std::string(text.data(), crypto_hash_sha256_BYTES * 2);
}

std::string sha256_hex(std::string_view bytes) {
  Sha256 h;
  h.update(bytes);
  return h.hex();
}

std::optional<std::string> sha256_of_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  Sha256 h;
  std::array<char, 65536> buf{};
  // The last read may fill only part of the buffer and set eof. gcount still reports the bytes it
  // did read, so the tail is hashed before the loop ends.
  while (in) {
    in.read(buf.data(), buf.size());
    h.update(std::string_view(buf.data(), static_cast<std::size_t>(in.gcount())));
  }
  if (in.bad()) return std::nullopt;
  return h.hex();
}

std::optional<std::string> parse_sha256_text(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && is_space(text[start])) ++start;
  std::size_t end = start;
  while (end < text.size() && !is_space(text[end])) ++end;
  const std::string_view word = text.substr(start, end - start);
  if (word.size() != crypto_hash_sha256_BYTES * 2) return std::nullopt;
  std::string out;
  out.reserve(word.size());
  for (char c : word) {
    if (c >= '0' && c <= '9') out.push_back(c);
    else if (c >= 'a' && c <= 'f') out.push_back(c);
    else if (c >= 'A' && c <= 'F') out.push_back(static_cast<char>(c - 'A' + 'a'));
    else return std::nullopt;
  }
  return out;
}
