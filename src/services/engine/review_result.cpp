/*
 * Turns move classes into their display texts, and picks an annotation's colour by the first table
 * word found inside its text.
 */
#include "services/engine/review_result.h"

#include <utility>

std::string_view move_class_text(MoveClass c) {
  switch (c) {
    case MoveClass::Blunder: return "Blunder";
    case MoveClass::Mistake: return "Mistake";
    case MoveClass::Inaccuracy: return "Inaccuracy";
    case MoveClass::Excellent: return "Excellent";
    case MoveClass::Good: return "Good Move";
    case MoveClass::Best: return "Best Move";
  }
  // Reached only for a value outside the six enumerators, which gets the best-move text.
  return "Best Move";
}

MoveClassColor move_class_color(std::string_view text) {
  // Order matters: "Good Move" must not fall through to a later word.
  static constexpr std::pair<std::string_view, MoveClassColor> table[] = {
      {"Blunder", {0.8f, 0.1f, 0.1f, 1.0f}},    {"Mistake", {0.9f, 0.4f, 0.0f, 1.0f}},
      {"Miss", {0.7f, 0.2f, 0.5f, 1.0f}},       {"Inaccuracy", {0.8f, 0.7f, 0.1f, 1.0f}},
      {"Book", {0.6f, 0.4f, 0.2f, 1.0f}},       {"Good", {0.4f, 0.6f, 0.4f, 1.0f}},
      {"Excellent", {0.2f, 0.7f, 0.2f, 1.0f}},  {"Brilliant", {0.1f, 0.8f, 0.8f, 1.0f}},
      {"Great", {0.2f, 0.6f, 0.8f, 1.0f}},      {"Best", {0.1f, 0.7f, 0.1f, 1.0f}},
  };
  // Substring search in table order: a text holding both "Mistake" and "Best" gets the mistake
  // colour, and a text with no table word gets opaque grey.
  for (const auto& [word, color] : table)
    if (text.find(word) != std::string_view::npos) return color;
  return {0.4f, 0.4f, 0.4f, 1.0f};
}
