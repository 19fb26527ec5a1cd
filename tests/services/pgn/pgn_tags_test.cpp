/*
 * Tests PgnTags, a record holding at most one value per tag name: a later set replaces an earlier
 * one, an empty value differs from an absent one, and a value that would push the record past its
 * capacity is dropped. Later values that still fit are kept.
 */
#include "services/pgn/pgn_tags.h"

#include <gtest/gtest.h>

namespace {

TEST(PgnTagRecord, ValuesInAnyOrderEachReplacedByALaterOne) {
  PgnTags tags;
  EXPECT_TRUE(tags.empty());
  for (std::size_t n = 0; n < PgnTags::count; ++n) EXPECT_EQ(tags.get(static_cast<PgnTags::Name>(n)), std::nullopt);
  tags.set(PgnTags::Black, "Giri, Anish");
  tags.set(PgnTags::Event, "Tata Steel");
  tags.set(PgnTags::BlackElo, "");
  tags.set(PgnTags::White, "Carlsen, Magnus");
  tags.set(PgnTags::Event, "Tata Steel Masters");  // longer: the later values move up
  tags.set(PgnTags::White, "C");                   // shorter: they move down
  EXPECT_FALSE(tags.empty());
  EXPECT_EQ(tags.get(PgnTags::Event), "Tata Steel Masters");
  EXPECT_EQ(tags.get(PgnTags::White), "C");
  EXPECT_EQ(tags.get(PgnTags::Black), "Giri, Anish");
  EXPECT_EQ(tags.get(PgnTags::BlackElo), "") << "an empty value is a value";
  EXPECT_EQ(tags.get(PgnTags::Site), std::nullopt);
  EXPECT_EQ(tags.get(PgnTags::WhiteElo), std::nullopt);

  PgnTags same;
  same.set(PgnTags::Event, "Tata Steel Masters");
  same.set(PgnTags::White, "C");
  same.set(PgnTags::Black, "Giri, Anish");
  same.set(PgnTags::BlackElo, "");
  // Equality looks only at the values held at the end: the other record sets them in another order
  // and never holds the replaced values, yet compares equal.
  EXPECT_EQ(tags, same);
}

TEST(PgnTagRecord, AValuePastTheCapacityIsNotKept) {
  PgnTags tags;
  tags.set(PgnTags::Event, std::string(40'000, 'e'));
  tags.set(PgnTags::Site, std::string(30'000, 's'));  // would pass the capacity
  EXPECT_EQ(tags.get(PgnTags::Event)->size(), 40'000u);
  EXPECT_EQ(tags.get(PgnTags::Site), std::nullopt);
  // A refused value leaves the record usable, so a short value set afterwards is kept as usual.
  tags.set(PgnTags::Round, "1");
  EXPECT_EQ(tags.get(PgnTags::Round), "1");
}

}  // namespace
