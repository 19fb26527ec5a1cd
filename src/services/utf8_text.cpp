/*
 * Checks, repairs and converts byte text to UTF-8. Each scan skips ASCII with skip_ascii, eight
 * bytes at a time, and measures each non-ASCII position with sequence_length; validation and lossy
 * repair both rely on that pair. Windows-1252 decoding maps each high byte to a code point, from
 * the table for 0x80-0x9F or as the byte itself above, and encodes it with append_code_point.
 * utf8_by_line picks one of the two paths for each line.
 */
#include "services/utf8_text.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

// Length of the valid sequence starting at `i`, or 0 when the bytes there are not valid UTF-8.
std::size_t sequence_length(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) return 1;
  const std::size_t left = s.size() - i;
  const auto cont = [&](std::size_t k) { return (byte(i + k) & 0xC0) == 0x80; };
  // Starting at 0xC2 rejects the overlong two-byte leads 0xC0 and 0xC1.
  if (b0 >= 0xC2 && b0 <= 0xDF) return left >= 2 && cont(1) ? 2 : 0;
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (left < 3 || !cont(1) || !cont(2)) return 0;
    const unsigned char b1 = byte(i + 1);
    // For example, E0 80 80 would encode U+0000 in three bytes and is refused.
    if (b0 == 0xE0 && b1 < 0xA0) return 0;   // overlong
    if (b0 == 0xED && b1 >= 0xA0) return 0;  // surrogate
    return 3;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    if (left < 4 || !cont(1) || !cont(2) || !cont(3)) return 0;
    const unsigned char b1 = byte(i + 1);
    if (b0 == 0xF0 && b1 < 0x90) return 0;  // overlong
    if (b0 == 0xF4 && b1 >= 0x90) return 0;  // above U+10FFFF
    return 4;
  }
  // Lone continuation bytes (0x80-0xBF) and leads 0xF5-0xFF reach here.
  return 0;
}

// Skips a run of ASCII bytes eight at a time.
std::size_t skip_ascii(std::string_view s, std::size_t i) {
  while (i + 8 <= s.size()) {
    std::uint64_t word;
    std::memcpy(&word, s.data() + i, 8);
    // Any byte with its high bit set stops the word loop, and the byte loop below finds exactly
    // where the ASCII run ends.
    if (word & 0x8080808080808080ull) break;
    i += 8;
  }
  while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  return i;
}

// Windows-1252's characters for 0x80-0x9F; the rest of its upper half is Latin-1, code point = byte.
constexpr std::array<char16_t, 32> windows1252_high = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// Three bytes at most are needed, since every value passed here fits in char16_t. For example,
// 0xE9 gives C3 A9.
void append_code_point(char16_t c, std::string& out) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  std::size_t i = 0;
  while (true) {
    i = skip_ascii(bytes, i);
    if (i >= bytes.size()) return true;
    const std::size_t n = sequence_length(bytes, i);
    if (n == 0) return false;
    i += n;
  }
}

std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::size_t ascii_end = skip_ascii(bytes, i);
    out.append(bytes.substr(i, ascii_end - i));
    i = ascii_end;
    if (i >= bytes.size()) break;
    const std::size_t n = sequence_length(bytes, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      // Replaces only one byte, so a broken sequence yields one U+FFFD per byte, and scanning
      // resumes at the next byte.
      ++i;
    } else {
      out.append(bytes.substr(i, n));
      i += n;
    }
  }
  return out;
}

void append_windows1252_as_utf8(std::string_view bytes, std::string& out) {
  out.reserve(out.size() + bytes.size() + bytes.size() / 4);
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t ascii_end = skip_ascii(bytes, i);
    out.append(bytes.substr(i, ascii_end - i));
    i = ascii_end;
    if (i >= bytes.size()) break;
    // Only bytes 0x80-0xFF get here; skip_ascii has consumed the rest, so b - 0x80 is within the
    // table.
    const auto b = static_cast<unsigned char>(bytes[i++]);
    append_code_point(b < 0xA0 ? windows1252_high[b - 0x80] : char16_t{b}, out);
  }
}

std::string windows1252_to_utf8(std::string_view bytes) {
  std::string out;
  append_windows1252_as_utf8(bytes, out);
  return out;
}

std::string utf8_by_line(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 16);
  for (std::size_t pos = 0; pos < bytes.size();) {
    const std::size_t nl = bytes.find('\n', pos);
    // The last piece may have no line end; it runs to the end of the input.
    const std::size_t end = nl == std::string_view::npos ? bytes.size() : nl + 1;
    const std::string_view line = bytes.substr(pos, end - pos);
    if (is_valid_utf8(line)) out.append(line);
    else append_windows1252_as_utf8(line, out);
    pos = end;
  }
  return out;
}

bool is_utf8_boundary(std::string_view text, std::size_t pos) {
  // Both ends of the text count as boundaries, and a position past the end does not.
  if (pos == 0 || pos >= text.size()) return pos <= text.size();
  return (static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80;
}
