/*
 * Lower-cases UTF-8 text one code point at a time. ASCII bytes are folded directly. Two-byte
 * sequences, and three-byte sequences in U+1E00–U+1EFF, are decoded, mapped through
 * lower_code_point and encoded again. Every other byte is copied unchanged, so malformed input
 * still produces output of similar length.
 */
#include "app/library/fold_case.h"

#include <cstdint>

namespace {

char32_t lower_code_point(char32_t c) {
  // Latin-1 capitals map to their lower case by adding 0x20, for example U+00C9 É to U+00E9 é. The
  // multiplication sign U+00D7 is skipped because it sits inside the range but has no case.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  if (c >= 0x100 && c <= 0x17F) {
    if (c == 0x130) return 'i';
    if (c == 0x178) return 0xFF;
    // In these stretches the capital is even and the small letter follows it, so U+0100 becomes
    // U+0101. In the ranges on the next line the pairs start on odd code points, so U+0141 Ł
    // becomes U+0142 ł.
    if ((c <= 0x137 || (c >= 0x14A && c <= 0x177)) && c % 2 == 0) return c + 1;
    if (((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) && c % 2 == 1) return c + 1;
    return c;
  }
  // Greek capitals U+0391–U+03AB fold by adding 0x20. U+03A2 is skipped because it is unassigned.
  // The accented capitals are mapped one by one: for example U+0388 plus 37 gives U+03AD, and
  // U+038E plus 63 gives U+03CD.
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;
  if (c == 0x386) return 0x3AC;
  if (c >= 0x388 && c <= 0x38A) return c + 37;
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return c + 63;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  // Cyrillic Ѐ–Џ (U+0400–U+040F) add 0x50, for example U+0400 becomes U+0450. The main alphabet,
  // handled on the line above, adds 0x20.
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  if (((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F)) && c % 2 == 0)
    return c + 1;
  if (((c >= 0x1E00 && c <= 0x1E95) || (c >= 0x1EA0 && c <= 0x1EFF)) && c % 2 == 0) return c + 1;
  return c;
}

// Encodes one code point in the shortest UTF-8 form. For example, U+00E9 becomes the two bytes C3
// A9.
void append_utf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

void append_lower(std::string_view text, std::string& out) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      out.push_back(b >= 'A' && b <= 'Z' ? static_cast<char>(b + 32) : static_cast<char>(b));
      ++i;
      continue;
    }
    // Two- and three-byte sequences hold every letter we fold; anything else is copied as it is.
    if ((b & 0xE0) == 0xC0 && i + 1 < text.size() && (text[i + 1] & 0xC0) == 0x80) {
      const char32_t c = ((b & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F);
      append_utf8(lower_code_point(c), out);
      i += 2;
    } else if ((b & 0xF0) == 0xE0 && i + 2 < text.size() && (text[i + 1] & 0xC0) == 0x80 &&
               (text[i + 2] & 0xC0) == 0x80) {
      const char32_t c = ((b & 0x0F) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3F) << 6) |
                         (static_cast<unsigned char>(text[i + 2]) & 0x3F);
      // Only Latin Extended Additional is folded among three-byte sequences. All other three-byte
      // characters are copied as their original bytes, with no decode and re-encode.
      if (c >= 0x1E00 && c <= 0x1EFF)
        append_utf8(lower_code_point(c), out);
      else
        out.append(text.substr(i, 3));
      i += 3;
    } else {
      // A four-byte lead byte, a stray continuation byte or a truncated sequence is copied one
      // byte at a time. A four-byte character therefore passes through over four iterations.
      out.push_back(text[i]);
      ++i;
    }
  }
}

std::string lower_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  append_lower(text, out);
  return out;
}
