/*
 * Builds a SanList from vectors of strings and checks that it keeps each text at its position,
 * including empty texts and texts far longer than any move. It checks the size, indexing and
 * comparison with the source vector, and that a list filled by push_back compares equal to one
 * assigned whole. The last two checks show that equality depends on where the texts are split, not
 * just on their joined characters.
 */
#include "services/pgn/san_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(SanList, KeepsEveryTextInOrder) {
  // Moves are short, but a list assigned from strings takes any text, however long.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"e4"},
      {"e4", "", "O-O-O", "exd8=Q"},
      {std::string(254, 'a'), std::string(255, 'b'), std::string(256, 'c'), "d4"},
      {std::string(100'000, 'x'), "Nf3"},
  };
  for (const auto& texts : cases) {
    const SanList list = texts;
    ASSERT_EQ(list.size(), texts.size());
    EXPECT_EQ(list.empty(), texts.empty());
    EXPECT_EQ(list, texts);
    EXPECT_EQ(list.to_strings(), texts);
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(list[i], texts[i]) << i;
    if (!texts.empty()) {
      EXPECT_EQ(list.front(), texts.front());
    }
    SanList copy;
    for (const std::string& t : texts) copy.push_back(t);
    EXPECT_EQ(copy, list);
  }
  EXPECT_NE(SanList({"e4", "e5"}), SanList({"e4e5"})) << "the boundaries between texts count";
  EXPECT_NE(SanList({"e4"}), (std::vector<std::string>{"e4", "e5"}));
}

}  // namespace
