#pragma once
// The program's repeating-key XOR scrambler: stored byte i = plain byte i XOR key[i mod 15].
// Used for the saved Chess.com game files and the embedded openings table. The key is a
// constant of those file formats, not a credential.
#include <cstddef>
#include <string>
#include <string_view>

namespace scrambler {

inline constexpr std::string_view key = "Tv0r1c-Sc4mbl3r";
static_assert(key.size() == 15);

// Scrambling and descrambling are the same operation.
inline std::string apply(std::string_view bytes) {
  std::string out(bytes);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char>(out[i] ^ key[i % key.size()]);
  return out;
}

}  // namespace scrambler
