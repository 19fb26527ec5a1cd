// Enumeration names, keys and display texts as the settings file, the puzzle file and the pick
// lists use them.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "services/settings/enum_display.h"
#include "services/settings/enums.h"
#include "services/i18n/lang.h"

namespace {

// Every variant has a distinct non-empty name that maps back to it.
template <class E>
void expect_names_round_trip(std::size_t count, std::string_view first, std::string_view last) {
  // The first name labels any failure from this call.
  SCOPED_TRACE(std::string(first));
  const auto all = all_values<E>();
  ASSERT_EQ(all.size(), count);
  // The first and last values must match the ends of the pick list, which fixes the list's order.
  EXPECT_EQ(json_name(all.front()), first);
  EXPECT_EQ(json_name(all.back()), last);
  std::set<std::string_view> names;
  for (E e : all) {
    EXPECT_FALSE(json_name(e).empty());
    EXPECT_TRUE(names.insert(json_name(e)).second) << json_name(e);
    // Parsing the name must give back the same value, so no two names may collide.
    EXPECT_EQ(enum_from_name<E>(json_name(e)), e);
  }
}

// Each count is the full number of values in that enumeration. Adding a value means changing both
// its count and its last name here.
TEST(Enums, NamesRoundTripInPickListOrder) {
  expect_names_round_trip<PieceTheme>(13, "Brenwick", "FontAlpha");
  expect_names_round_trip<BoardTheme>(16, "Blue", "Enby");
  expect_names_round_trip<Language>(6, "English", "Dutch");
  expect_names_round_trip<OpeningSide>(3, "Any", "Black");
  expect_names_round_trip<PlayAs>(3, "White", "Both");
  expect_names_round_trip<PanelTab>(8, "SearchAndPuzzles", "AboutApp");
  expect_names_round_trip<AppMode>(5, "Puzzle", "Course");
  expect_names_round_trip<DatabaseSource>(2, "PuzzlesDb", "Favorites");
  expect_names_round_trip<PromotionPiece>(4, "Knight", "Queen");
  expect_names_round_trip<PuzzleTheme>(70, "All", "SuperGM");
  expect_names_round_trip<OpeningFamily>(57, "Any", "LondonSystem");
}

TEST(Enums, NamesAreExactAndCaseSensitive) {
  // Only the exact name is accepted. A change of case, a display text, extra spaces or the empty
  // string all give no value.
  EXPECT_EQ(enum_from_name<PieceTheme>("Alpha"), PieceTheme::Alpha);
  EXPECT_EQ(enum_from_name<PieceTheme>("alpha"), std::nullopt);
  EXPECT_EQ(enum_from_name<PieceTheme>("Paper - chess alpha"), std::nullopt);
  EXPECT_EQ(enum_from_name<BoardTheme>("Blue - Dark Mode"), std::nullopt);
  // PuzzleTheme's name is spelled AtackingF2F7, so "AttackingF2F7" is rejected.
  EXPECT_EQ(enum_from_name<PuzzleTheme>("AttackingF2F7"), std::nullopt);
  EXPECT_EQ(enum_from_name<PuzzleTheme>(""), std::nullopt);
  EXPECT_EQ(enum_from_name<OpeningFamily>("Sicilian "), std::nullopt);
  // These numbers are fixed, and the pick list relies on them: themes[11] in
  // PickListItemsTranslateTheirKeys must be AtackingF2F7.
  EXPECT_EQ(static_cast<int>(PuzzleTheme::AtackingF2F7), 11);
  EXPECT_EQ(static_cast<int>(PuzzleTheme::PillsburyMate), 50);
  EXPECT_EQ(static_cast<int>(OpeningFamily::Reti), 54);
}

TEST(Enums, PuzzleThemeKeys) {
  // All has the empty key. The keys of AtackingF2F7 and PillsburyMate differ from their names by
  // more than the first letter's case.
  const std::pair<PuzzleTheme, const char*> cases[] = {
      {PuzzleTheme::All, ""},
      {PuzzleTheme::AtackingF2F7, "attackingF2F7"},
      {PuzzleTheme::PillsburyMate, "pillsburysMate"},
      {PuzzleTheme::MateIn1, "mateIn1"},
      {PuzzleTheme::XRayAttack, "xRayAttack"},
      {PuzzleTheme::QueenRookEndgame, "queenRookEndgame"},
      {PuzzleTheme::MorphysMate, "morphysMate"},
      {PuzzleTheme::SuperGM, "superGM"},
  };
  for (const auto& [theme, key] : cases) { EXPECT_EQ(puzzle_theme_key(theme), key) << json_name(theme); }
}

TEST(Enums, OpeningTagNames) {
  const std::pair<OpeningFamily, const char*> cases[] = {
      {OpeningFamily::Sicilian, "Sicilian_Defense"},
      {OpeningFamily::CaroKann, "Caro-Kann_Defense"},
      {OpeningFamily::Benoni, "Benoni_Defense"},
      {OpeningFamily::Bird, "Bird_Opening"},
      {OpeningFamily::VantKruijsOpening, "Vant_Kruijs_Opening"},
      {OpeningFamily::RapportJobavaSystem, "Rapport-Jobava_System"},
      {OpeningFamily::Reti, "Reti_Opening"},
      {OpeningFamily::LondonSystem, "London_System"},
  };
  for (const auto& [family, tag] : cases) { EXPECT_EQ(opening_tag_name(family), tag) << json_name(family); }
  // Every family but Any must have a tag name; Any's isn't checked.
  for (OpeningFamily f : all_values<OpeningFamily>()) {
    if (f != OpeningFamily::Any) {
      EXPECT_FALSE(opening_tag_name(f).empty()) << json_name(f);
    }
  }
}

TEST(Enums, FixedDisplayTexts) {
  // Display texts are separate from names: Brenwick shows in lower case, and FontAlpha shows as
  // "Paper - chess alpha".
  EXPECT_EQ(display_name(PieceTheme::Brenwick), "brenwick");
  EXPECT_EQ(display_name(PieceTheme::FontAlpha), "Paper - chess alpha");
  EXPECT_EQ(display_name(BoardTheme::MonochromeGrey), "Monochrome Grey");
  EXPECT_EQ(display_name(BoardTheme::MonochromeGreyDark), "Monochrome Grey - Dark");
  EXPECT_EQ(display_name(BoardTheme::BlueDark), "Blue - Dark Mode");
  EXPECT_EQ(display_name(BoardTheme::Trans), "Trans colors");
  EXPECT_EQ(display_name(BoardTheme::Enby), "NB colors");
  EXPECT_EQ(display_name(PlayAs::Both), "Both Sides");
  // The trace name of Both stays "Both", while its display text is "Both Sides".
  EXPECT_EQ(trace_name(PlayAs::Both), "Both");
  EXPECT_EQ(display_name(PanelTab::SearchAndPuzzles), "Search & Puzzles");
  EXPECT_EQ(display_name(PanelTab::ReferenceDb), "Reference DB");
  EXPECT_EQ(display_name(PanelTab::AboutApp), "About App");
  EXPECT_EQ(display_name(AppMode::Classroom), "Classroom");
  EXPECT_EQ(language_key(Language::Chinese), "chinese");
}

// Pick-list items translate the key their rule names, in the item's own language.
TEST(Enums, PickListItemsTranslateTheirKeys) {
  struct Case {
    std::string shown;
    Language lang;
    const char* key;
  };
  // The first language in an item is the one its text is shown in. LanguageItem{Chinese, French}
  // shows the key "french" translated into Chinese. Theme All and opening Any use "themes_all" and
  // "any_opening" instead of an empty key.
  const Case cases[] = {
      {display_text(ThemeItem{Language::French, PuzzleTheme::All}), Language::French, "themes_all"},
      {display_text(ThemeItem{Language::Spanish, PuzzleTheme::AtackingF2F7}), Language::Spanish, "attackingF2F7"},
      {display_text(OpeningItem{Language::Dutch, OpeningFamily::Any}), Language::Dutch, "any_opening"},
      {display_text(OpeningItem{Language::English, OpeningFamily::CaroKann}), Language::English, "Caro-Kann_Defense"},
      {display_text(VariationItem{{"Sicilian_Defense_Najdorf_Variation", OpeningFamily::Sicilian}, Language::Portuguese}),
       Language::Portuguese, "Sicilian_Defense_Najdorf_Variation"},
      {display_text(LanguageItem{Language::Chinese, Language::French}), Language::Chinese, "french"},
  };
  for (const auto& c : cases) { EXPECT_EQ(c.shown, tr(c.lang, c.key)) << c.key; }

  // The lists keep enumeration order: 70 themes with AtackingF2F7 at index 11, openings ending at
  // LondonSystem, and languages with Dutch at index 5.
  const auto themes = theme_items(Language::Dutch);
  ASSERT_EQ(themes.size(), 70u);
  EXPECT_EQ(themes[11], (ThemeItem{Language::Dutch, PuzzleTheme::AtackingF2F7}));
  EXPECT_EQ(opening_items(Language::French).back(), (OpeningItem{Language::French, OpeningFamily::LondonSystem}));
  EXPECT_EQ(language_items(Language::Spanish)[5], (LanguageItem{Language::Spanish, Language::Dutch}));
}

}  // namespace
