/*
 * Checks the display text of a few move classes and the colour that move_class_color picks for a
 * label text.
 */
#include "services/engine/review_result.h"

#include <gtest/gtest.h>

namespace {

TEST(MoveClass, TextsAndColours) {
  EXPECT_EQ(move_class_text(MoveClass::Good), "Good Move");
  EXPECT_EQ(move_class_text(MoveClass::Best), "Best Move");
  EXPECT_EQ(move_class_text(MoveClass::Blunder), "Blunder");
  struct Case {
    const char* text;
    MoveClassColor color;
  };
  // A text naming a class gets that class's colour, and when a text holds more than one class,
  // table order picks the winner. Matching is case sensitive, and any text that matches nothing
  // gets grey 0.4.
  const Case cases[] = {
      {"Blunder", {0.8f, 0.1f, 0.1f, 1.0f}},       {"Mistake", {0.9f, 0.4f, 0.0f, 1.0f}},
      {"Miss", {0.7f, 0.2f, 0.5f, 1.0f}},          {"Inaccuracy", {0.8f, 0.7f, 0.1f, 1.0f}},
      {"📖 Book", {0.6f, 0.4f, 0.2f, 1.0f}},       {"Good Move", {0.4f, 0.6f, 0.4f, 1.0f}},
      {"Excellent", {0.2f, 0.7f, 0.2f, 1.0f}},     {"Brilliant", {0.1f, 0.8f, 0.8f, 1.0f}},
      {"Great", {0.2f, 0.6f, 0.8f, 1.0f}},         {"Best Move", {0.1f, 0.7f, 0.1f, 1.0f}},
      {"Best but a Blunder", {0.8f, 0.1f, 0.1f, 1.0f}},  // table order decides, not text order
      {"blunder", {0.4f, 0.4f, 0.4f, 1.0f}},       {"a plain comment", {0.4f, 0.4f, 0.4f, 1.0f}},
  };
  for (const auto& c : cases) { EXPECT_EQ(move_class_color(c.text), c.color) << c.text; }
}

}  // namespace
