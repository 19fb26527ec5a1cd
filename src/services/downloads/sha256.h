#pragma once
// SHA-256 digests as lower-case hex, for checking downloaded files against a published checksum.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <sodium.h>

// Feed bytes as they arrive; hex() ends the digest.
class Sha256 {
 public:
  Sha256();
  void update(std::string_view bytes);
  std::string hex();

 private:
  crypto_hash_sha256_state state_;
};

std::string sha256_hex(std::string_view bytes);

// The digest of a whole file, read in pieces; none when it cannot be read.
std::optional<std::string> sha256_of_file(const std::filesystem::path& path);

// The digest in a published checksum text: the first word, 64 hex digits in either case (so both a
// bare digest and the "<digest>  <file name>" form of sha256sum read). Returned in lower case.
std::optional<std::string> parse_sha256_text(std::string_view text);
