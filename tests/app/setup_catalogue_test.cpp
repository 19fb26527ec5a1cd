// The setup page's opening catalogue: every line replays legally, the pick lists and the line rule,
// and the numbered notation of a loaded line.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/setup/opening_catalogue.h"
#include "app/setup/setup_editor.h"
#include "chess/san.h"

namespace {

// Plays every move of the line strictly: a move that does not read stops the walk with its index.
::testing::AssertionResult replays_legally(std::string_view line) {
  chess::Board board = chess::Board::start();
  const std::vector<std::string> moves = line_moves(line);
  for (std::size_t i = 0; i < moves.size(); ++i) {
    const auto move = chess::parse_san(board, moves[i]);
    // Move numbers count from one, and the FEN shows the board the move failed on.
    if (!move) return ::testing::AssertionFailure() << "move " << i + 1 << " \"" << moves[i] << "\" does not play on " << board.fen();
    // parse_san has already matched the move to this board, so it is played without a second
    // check.
    board.play_unchecked(*move);
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST(OpeningCatalogue, EveryMainLineAndVariationReplaysLegallyFromTheStart) {
  std::size_t lines = 0;
  // Counts every line replayed so the total can be checked against the catalogue's size.
  for (const CatalogueSystem& system : catalogue_systems()) {
    EXPECT_TRUE(replays_legally(system.main_line)) << json_name(system.family) << " main line";
    ++lines;
    for (const CatalogueVariation& v : system.variations) {
      EXPECT_TRUE(replays_legally(v.line)) << json_name(system.family) << " / " << v.name;
      // An empty line would replay trivially, so emptiness is checked apart.
      EXPECT_FALSE(v.line.empty()) << v.name;
      ++lines;
    }
  }
  // 55 main lines, one per system, plus 117 variations; changing the catalogue's size means
  // changing this count.
  EXPECT_EQ(lines, 55u + 117u);
}

TEST(OpeningCatalogue, SystemsAreTheFamiliesAnyToRetiInEnumOrderWithUniqueVariationNames) {
  const auto systems = catalogue_systems();
  ASSERT_EQ(systems.size(), 55u);
  // Each system sits at the index of its family's enum value, so a family cast to a number indexes
  // the list.
  for (std::size_t i = 0; i < systems.size(); ++i) EXPECT_EQ(static_cast<std::size_t>(systems[i].family), i);
  const std::vector<std::string> names = system_names();
  ASSERT_EQ(names.size(), 55u);
  EXPECT_EQ(names.front(), "Any");
  EXPECT_EQ(names.back(), "Reti");
  for (const char* left_out : {"QueensIndianDefense", "LondonSystem"})
    EXPECT_EQ(std::count(names.begin(), names.end(), left_out), 0) << left_out;

  // line_for finds a variation by name alone, so a name may appear only once.
  std::set<std::string_view> seen;
  for (const CatalogueSystem& s : systems)
    for (const CatalogueVariation& v : s.variations) {
      EXPECT_TRUE(seen.insert(v.name).second) << v.name;
      // No variation may carry the any_variation name either.
      EXPECT_NE(v.name, any_variation);
    }
}

TEST(OpeningCatalogue, VariationListsStartWithAny) {
  struct Case {
    OpeningFamily system;
    std::size_t count;
    const char* second;
  };
  // count includes the leading Any, so 1 means the system has no variations of its own, and second
  // is then null.
  const Case cases[] = {
      {OpeningFamily::Any, 1, nullptr},
      {OpeningFamily::IndianDefense, 1, nullptr},
      {OpeningFamily::Sicilian, 17, "Dragon"},
      {OpeningFamily::ViennaGame, 3, "ViennaGambit"},
      {OpeningFamily::GrunfeldDefense, 4, "ExchangeGrunfeld"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> names = variation_names(static_cast<std::uint8_t>(c.system));
    ASSERT_EQ(names.size(), c.count) << json_name(c.system);
    EXPECT_EQ(names[0], "Any");
    if (c.second) {
      EXPECT_EQ(names[1], c.second);
    }
  }
  // A number past every family still gets a list holding only Any.
  EXPECT_EQ(variation_names(200), std::vector<std::string>{"Any"});
}

TEST(OpeningCatalogue, LineForPicksTheVariationOrTheSystemsMainLine) {
  struct Case {
    const char* name;
    OpeningFamily system;
    const char* variation;
    const char* line;
  };
  const Case cases[] = {
      {"Any / Any gives no moves", OpeningFamily::Any, "Any", ""},
      {"a system without variations gives its main line", OpeningFamily::IndianDefense, "Any", "d4 Nf6"},
      {"a named variation gives its own line", OpeningFamily::ViennaGame, "ViennaGambit", "e4 e5 Nc3 Nf6 f4"},
      {"an unknown name gives the main line", OpeningFamily::French, "NoSuchLine", "e4 e6"},
      {"a name is found whatever the system", OpeningFamily::Any, "Alapin", "e4 c5 c3"},
      {"the last system", OpeningFamily::Reti, "Any", "Nf3 d5 c4"},
  };
  // Alapin asked for under Any still gives the Sicilian line, since line_for finds the name
  // whatever the system.
  for (const Case& c : cases) EXPECT_EQ(line_for(static_cast<std::uint8_t>(c.system), c.variation), c.line) << c.name;
  // 99 is no family, so like Any / Any it gives no moves.
  EXPECT_EQ(line_for(99, "Any"), "");
}

TEST(OpeningCatalogue, NotationNumbersEveryWhiteMove) {
  struct Case {
    std::vector<std::string> moves;
    const char* notation;
  };
  // A number goes before each White move, at every even index, so {e4, c5, c3} becomes 1. e4 c5 2.
  // c3.
  const Case cases[] = {
      {{}, ""},
      {{"e4"}, "1. e4"},
      {{"d4", "Nf6"}, "1. d4 Nf6"},
      {{"e4", "c5", "Nf3", "d6"}, "1. e4 c5 2. Nf3 d6"},
      {{"e4", "c5", "c3"}, "1. e4 c5 2. c3"},
  };
  for (const Case& c : cases) EXPECT_EQ(numbered_notation(c.moves), c.notation);
  // line_moves splits on runs of spaces or tabs and drops blanks at both ends.
  EXPECT_EQ(line_moves("  e4   e5\tNf3 "), (std::vector<std::string>{"e4", "e5", "Nf3"}));
}

TEST(OpeningCatalogue, PlayingALineSkipsAMoveThatDoesNotPlay) {
  // After 1. e4, "Nf9" does not read and Black has no pawn that reaches e4: both are skipped.
  EXPECT_EQ(play_line({"e4", "Nf9", "e4", "e5"}).fen(), play_line({"e4", "e5"}).fen());
  // With no moves the start position is left as it is.
  EXPECT_EQ(play_line({}).fen(), chess::Board::start().fen());
}
