#pragma once
// How the movetext readers see a byte: blanks and "." separate move tokens; brackets open and close
// comments and side lines, and ";" opens a comment that runs to the line's end.
#include <array>
#include <cstdint>

enum class MovetextChar : std::uint8_t { other, separator, bracket };

inline constexpr std::array<MovetextChar, 256> movetext_char_classes = [] {
  std::array<MovetextChar, 256> classes{};
  for (const char c : {' ', '\t', '\n', '\r', '\f', '\v', '.'}) classes[static_cast<unsigned char>(c)] = MovetextChar::separator;
  for (const char c : {'(', ')', '{', '}', ';'}) classes[static_cast<unsigned char>(c)] = MovetextChar::bracket;
  return classes;
}();

constexpr MovetextChar movetext_char_class(char c) { return movetext_char_classes[static_cast<unsigned char>(c)]; }

// Whether the byte goes on with the token before it. "[" opens a token of its own, as the standard's
// lexer reads it: "1-0[Event" of files joined without a line end is a result, then a tag.
inline bool continues_token(char c) { return movetext_char_class(c) == MovetextChar::other && c != '['; }
