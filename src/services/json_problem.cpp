/*
 * Turns the JSON reader's exception text into a short message: the prefix and last-read token are
 * removed, the position becomes "line L, column C:", and the result is made valid UTF-8 and cut.
 */
#include "services/json_problem.h"

#include <cstdio>

#include <fmt/format.h>

#include "services/utf8_text.h"

std::string shortened_text(std::string text, std::size_t max) {
  if (text.size() <= max) return text;
  std::size_t cut = max;
  while (cut > 0 && !is_utf8_boundary(text, cut)) --cut;
  text.resize(cut);
  return text + "...";
}

std::string json_parse_problem(std::string_view reader_message) {
  std::string what(reader_message);
  if (const auto close = what.find("] "); what.rfind("[json.exception.", 0) == 0 && close != std::string::npos)
    what.erase(0, close + 2);
  if (const auto last = what.find("; last read:"); last != std::string::npos) {
    // The part after the token, when there is one, still says what was expected.
    const auto expected = what.find("; expected", last + 1);
    what.erase(last, expected == std::string::npos ? std::string::npos : expected - last);
  }
  std::size_t line = 0, column = 0;
  const auto at = what.find(" at line ");
  if (at != std::string::npos && std::sscanf(what.c_str() + at, " at line %zu, column %zu", &line, &column) == 2) {
    const auto colon = what.find(": ", at);
    const std::string detail = colon == std::string::npos ? std::string() : what.substr(colon + 2);
    what = fmt::format("line {}, column {}: {}", line, column, detail);
  }
  return shortened_text(utf8_lossy(what), 200);
}
