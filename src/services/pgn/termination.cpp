/*
 * Recognises a game result written with a plain or typographic dash and with "1/2" or "½" for a
 * half, and maps it to the standard marker. read_termination checks the first byte, then reads a
 * score, a dash and a score off the front of a view, which read_score and read_dash shorten as
 * they match. Text left over, or a pair of scores that is no result, gives none.
 */
#include "services/pgn/termination.h"

namespace {

enum class Score { none, zero, half, one };

// Reads one side's score from the front of `text`.
Score read_score(std::string_view& text) {
  // Tried before the single digit, or "1/2" would read as a one followed by "/2".
  if (text.size() >= 3 && text[0] == '1' && text[1] == '/' && text[2] == '2') {
    text.remove_prefix(3);
    return Score::half;
  }
  // ½ is U+00BD, two bytes in UTF-8.
  if (text.size() >= 2 && text[0] == '\xC2' && text[1] == '\xBD') {  // ½
    text.remove_prefix(2);
    return Score::half;
  }
  if (!text.empty() && (text[0] == '1' || text[0] == '0')) {
    const Score s = text[0] == '1' ? Score::one : Score::zero;
    text.remove_prefix(1);
    return s;
  }
  return Score::none;
}

// Reads the dash between the scores: a hyphen-minus, or U+2010 to U+2015 or U+2212 in UTF-8.
bool read_dash(std::string_view& text) {
  if (!text.empty() && text[0] == '-') {
    text.remove_prefix(1);
    return true;
  }
  if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xE2) {
    const auto b1 = static_cast<unsigned char>(text[1]), b2 = static_cast<unsigned char>(text[2]);
    if ((b1 == 0x80 && b2 >= 0x90 && b2 <= 0x95) || (b1 == 0x88 && b2 == 0x92)) {
      text.remove_prefix(3);
      return true;
    }
  }
  return false;
}

}  // namespace

std::optional<std::string_view> read_termination(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const char first = text.front();
  // "*" counts only on its own: "* " or "*x" gives none.
  if (first == '*') return text.size() == 1 ? std::optional<std::string_view>("*") : std::nullopt;
  // 0xC2 is the first byte of "½", so a result may open with it.
  if (first != '1' && first != '0' && first != '\xC2') return std::nullopt;
  const Score white = read_score(text);
  if (white == Score::none || !read_dash(text)) return std::nullopt;
  const Score black = read_score(text);
  // Anything after the second score, even a blank, means the text writes no result.
  if (!text.empty()) return std::nullopt;
  if (white == Score::one && black == Score::zero) return "1-0";
  if (white == Score::zero && black == Score::one) return "0-1";
  if (white == Score::half && black == Score::half) return "1/2-1/2";
  // Other pairs of scores, such as "1-1" or "0-½", give none.
  return std::nullopt;
}
