#pragma once
// ASCII helpers for the text formats we read (PGN, CSV, HTTP, JSON names): no locale involved.
#include <string>
#include <string_view>
#include <vector>

// The blank characters of the C locale: space, tab, line feed, carriage return, form feed, vertical tab.
inline bool is_ascii_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

inline bool all_blank(std::string_view text) {
  for (char c : text)
    if (!is_ascii_blank(c)) return false;
  return true;
}

inline std::string_view trim_blank(std::string_view s) {
  while (!s.empty() && is_ascii_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_ascii_blank(s.back())) s.remove_suffix(1);
  return s;
}

// Only A-Z change: names and keys compared without regard to case.
inline std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The words of `text` between runs of blanks, as views into it.
inline std::vector<std::string_view> blank_words(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_ascii_blank(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !is_ascii_blank(text[i])) ++i;
    if (i > start) out.push_back(text.substr(start, i - start));
  }
  return out;
}

// The same words as strings (a move list such as "e2e4 e7e5").
inline std::vector<std::string> blank_separated(std::string_view text) {
  const std::vector<std::string_view> words = blank_words(text);
  return {words.begin(), words.end()};
}
