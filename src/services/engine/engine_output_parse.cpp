/*
 * Applies one engine info line to an EngineOutput. The line is made valid UTF-8 and split into
 * words, and the words after "score" and "multipv" choose the label and the slot in lines. Scores
 * are negated when Black is to move, so labels read from White's side. Only slot 1 sets best_move
 * and eval_text.
 */
#include "services/engine/engine_output_parse.h"

#include "services/ascii_text.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <vector>

namespace {

std::optional<std::size_t> find_token(const std::vector<std::string_view>& tokens, std::string_view word,
                                      std::size_t from = 0) {
  for (std::size_t i = from; i < tokens.size(); ++i)
    if (tokens[i] == word) return i;
  return std::nullopt;
}

}  // namespace

std::string to_valid_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t len = 0;
    unsigned min = 0;
    // Lead bytes C0, C1 and F5 to FF, and stray continuation bytes, leave len at 0 and are
    // replaced. min rejects overlong forms: E0 80 80 decodes to 0, which is below 0x800.
    if (c < 0x80) len = 1;
    else if (c >= 0xC2 && c <= 0xDF) len = 2, min = 0x80;
    else if (c >= 0xE0 && c <= 0xEF) len = 3, min = 0x800;
    else if (c >= 0xF0 && c <= 0xF4) len = 4, min = 0x10000;
    bool ok = len > 0 && i + len <= text.size();
    unsigned cp = len == 1 ? c : (c & (0x7F >> len));
    for (std::size_t k = 1; ok && k < len; ++k) {
      const auto cc = static_cast<unsigned char>(text[i + k]);
      if ((cc & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (ok && len > 1 && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (ok) {
      out.append(text.substr(i, len));
      i += len;
    } else {
      out += "\xEF\xBF\xBD";  // U+FFFD
      // Only the bad lead byte is skipped and the bytes after it are examined again. A three-byte
      // sequence cut to two bytes at the end therefore gives two replacement characters.
      ++i;
    }
  }
  return out;
}

std::optional<double> read_engine_number(std::string_view token) {
  if (!token.empty() && token.front() == '+') token.remove_prefix(1);
  if (token.empty() || token.front() == '+') return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
  if (ec != std::errc() || end != token.data() + token.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string mate_label(double value, bool white_mates) {
  if (value == 0) return white_mates ? "M0" : "M-0";
  return fmt::format("M{}", value);
}

std::string centipawn_label(double pawns) {
  // -0.0 compares equal to 0, so this step clears the sign of zero; the string test then catches
  // values such as -0.001 that round to "-0.00".
  if (pawns == 0) pawns = 0;  // no "-0.00"
  std::string text = fmt::format("{:.2f}", pawns);
  if (text == "-0.00") text = "0.00";
  return text;
}

void apply_engine_line(EngineOutput& out, std::string_view raw, bool black_to_move) {
  // Engines speak ASCII; anything else is shown, not trusted.
  const std::string line = to_valid_utf8(raw);
  const auto tokens = blank_words(line);
  const auto score = find_token(tokens, "score");
  // A score among the last two tokens has no value to read.
  if (!score || *score + 2 >= tokens.size()) return;

  int k = 1;
  const auto multipv = find_token(tokens, "multipv");
  bool first_line = true;
  if (multipv) {
    // first_line needs the literal token "1", so "multipv +1" fills slot 1 but leaves eval_text
    // unset.
    first_line = *multipv + 1 < tokens.size() && tokens[*multipv + 1] == "1";
    if (*multipv + 1 < tokens.size()) {
      const auto n = read_engine_number(tokens[*multipv + 1]);
      if (n && *n >= 1 && *n <= max_engine_lines && *n == std::floor(*n)) {
        k = static_cast<int>(*n);
      } else if (n) {
        return;  // multipv 0, fractions or absurd counts cannot be placed
      }
    }
  }

  std::string label;
  // An unreadable score value leaves label empty; the pv is still placed, and its text then starts
  // with " |".
  if (auto v = read_engine_number(tokens[*score + 2])) {
    if (black_to_move) *v = -*v;
    if (tokens[*score + 1] == "mate") {
      // "mate 0": the side to move is mated, so the other side delivered it.
      label = mate_label(*v, /*white_mates=*/black_to_move);
      if (first_line) out.eval_text = "Mate in " + label.substr(1);
    } else {
      label = centipawn_label(*v / 100.0);
      if (first_line) out.eval_text = label;
    }
  }

  std::optional<std::size_t> pv;
  for (std::size_t i = *score + 3; i + 1 < tokens.size(); ++i) {
    if (tokens[i] == "pv") {
      pv = i;
      break;
    }
  }
  if (!pv) return;

  if (k == 1) out.best_move = std::string(tokens[*pv + 1]);
  std::string text = label + " |";
  // At most six moves follow the label: "score cp 20 pv e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b1c3" gives
  // "0.20 | e2e4 e7e5 g1f3 b8c6 f1b5 a7a6".
  for (std::size_t i = *pv + 1; i < tokens.size() && i <= *pv + 6; ++i) {
    text += ' ';
    text += tokens[i];
  }
  // lines only ever grows. A multipv 3 line that arrives first leaves slots 1 and 2 empty until
  // their lines arrive.
  if (out.lines.size() < static_cast<std::size_t>(k)) out.lines.resize(static_cast<std::size_t>(k));
  out.lines[static_cast<std::size_t>(k) - 1] = std::move(text);
}
