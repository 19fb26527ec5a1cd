/*
 * Seals the API token with libsodium's secretbox under a per-user key file and opens it again.
 * Both directions read the key through read_key; only protect_token goes through
 * load_or_create_key, which serialises key creation with a process-wide mutex, so unprotecting
 * never creates a key file. The stored form is Base64 (original alphabet, padded) of the nonce
 * followed by the MAC and ciphertext. Every failure in unprotect_token hands back its input
 * unchanged.
 */
#include "services/settings/token_protection.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <mutex>
#include <vector>

#include "services/files/atomic_file.h"
#include "services/files/data_folder.h"

namespace {

namespace fs = std::filesystem;
using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

bool sodium_ready() {
  // The function-local static runs sodium_init once, thread-safely, and caches whether it
  // succeeded.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// Reads exactly one key; a key file readable by others is narrowed to the owner first.
std::optional<Key> read_key(const fs::path& key_file) {
  // O_NOFOLLOW makes a symlink at the key path fail to open, which gives no key.
  const int fd = ::open(key_file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::optional<Key> key;
  // Only a regular file of exactly the key size is read, so a file of wrong size gives no key and
  // load_or_create_key then replaces it.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == static_cast<off_t>(Key{}.size())) {
    if ((st.st_mode & 077) != 0) ::fchmod(fd, 0600);
    Key k{};
    std::size_t got = 0;
    // Loops over short reads; an error or early end leaves got short, and no key is returned.
    while (got < k.size()) {
      const ssize_t n = ::read(fd, k.data() + got, k.size() - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    if (got == k.size()) key = k;
    // Wipes the local buffer; the returned optional holds its own copy.
    sodium_memzero(k.data(), k.size());
  }
  ::close(fd);
  return key;
}

// The existing key, or a new one. Creation is exclusive so two processes agree on one key; a
// damaged key file (wrong size) is replaced, since nothing it protected can be read anyway.
std::optional<Key> load_or_create_key(const fs::path& key_file) {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  if (!sodium_ready()) return std::nullopt;
  if (auto key = read_key(key_file)) return key;
  Key fresh{};
  randombytes_buf(fresh.data(), fresh.size());
  const std::string_view bytes(reinterpret_cast<const char*>(fresh.data()), fresh.size());
  std::error_code ec;
  // An existing but unusable file is replaced atomically, and its mode is narrowed only after a
  // successful replace.
  if (fs::exists(key_file, ec)) {
    const auto replaced = write_file_replacing(key_file, bytes);
    if (replaced.ok()) ::chmod(key_file.c_str(), 0600);
  } else {
    // If another process creates the file first, this write does not take its place, and the read
    // below picks up that process's key.
    write_new_file_exclusively(key_file, bytes, 0600);
  }
  sodium_memzero(fresh.data(), fresh.size());
  // The key is read back from disk rather than returned from memory, so the caller uses exactly
  // what is stored.
  return read_key(key_file);
}

}  // namespace

fs::path token_key_path() { return app_data_path("token.key"); }

std::optional<std::string> protect_token(std::string_view plain) { return protect_token(plain, token_key_path()); }

std::optional<std::string> protect_token(std::string_view plain, const fs::path& key_file) {
  // An empty token needs no key, so none is created.
  if (plain.empty()) return std::string();
  auto key = load_or_create_key(key_file);
  if (!key) return std::nullopt;
  // For a 40-byte token: 24 nonce bytes, 16 MAC bytes and 40 sealed bytes make 80. Base64 of that
  // is 108 characters, and the encoded length counts 109 with the NUL.
  std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
  unsigned char* nonce = box.data();
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.data()),
                        plain.size(), nonce, key->data());
  sodium_memzero(key->data(), key->size());
  std::string out(sodium_base64_encoded_len(box.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), box.data(), box.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the encoder's terminating NUL
  return out;
}

std::string unprotect_token(std::string_view stored) { return unprotect_token(stored, token_key_path()); }

std::string unprotect_token(std::string_view stored, const fs::path& key_file) {
  const std::string as_written(stored);
  // No libsodium means nothing can be opened, so the value is treated as plain.
  if (stored.empty() || !sodium_ready()) return as_written;
  // Decoded Base64 is never longer than its text, so this buffer is large enough.
  std::vector<unsigned char> box(stored.size());
  std::size_t box_len = 0;
  if (sodium_base642bin(box.data(), box.size(), stored.data(), stored.size(), nullptr, &box_len, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0)
    return as_written;
  // Anything shorter than nonce plus MAC (40 bytes) cannot be a sealed value.
  if (box_len < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) return as_written;
  auto key = read_key(key_file);
  if (!key) return as_written;
  // For the 80-byte box above: 56 sealed bytes, giving 40 plain bytes.
  const std::size_t sealed = box_len - crypto_secretbox_NONCEBYTES;
  std::string plain(sealed - crypto_secretbox_MACBYTES, '\0');
  const int rc = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                            box.data() + crypto_secretbox_NONCEBYTES, sealed, box.data(),
                                            key->data());
  sodium_memzero(key->data(), key->size());
  // A failed MAC check (a different key or altered bytes) leaves the value as written.
  if (rc != 0) return as_written;
  return plain;
}
