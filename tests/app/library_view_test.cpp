/*
 * Checks the library screen's pure helpers, each test building `PgnGame` values or an `App` by
 * hand and comparing what the view functions return. The helpers covered are the ECO guess from
 * the opening moves, the search filter and its row numbers, the row texts and result badges, and
 * the card's lines, including left-out counts and translated read limits. Also covered are the
 * empty-table texts, case folding of player names, the download cards and reading player tags from
 * PGN text. No file, clock or network is needed, because the card's date is passed in as a fixed
 * string.
 */
#include "app/library/library_view.h"

#include <gtest/gtest.h>

#include "app/library/download_games_view.h"
#include "app/library/fold_case.h"
#include "app/library/pgn_line_tags.h"
#include "services/i18n/lang.h"

namespace {

// Fills only the fields that rows and the filter read. Moves default to a lone "e4", so such a
// game's ECO guess is B00 unless moves are given.
PgnGame game(std::string white, std::string black, std::string result, std::string date,
             std::vector<std::string> moves = {"e4"}) {
  PgnGame g;
  g.white = std::move(white);
  g.black = std::move(black);
  g.result = std::move(result);
  g.date = std::move(date);
  g.moves = std::move(moves);
  return g;
}

// The guess looks only at the first two moves ({"e4","e5","Nf3"} gives C20). A reply the table
// lacks falls back to the first move's code (e4 a6 → B00, d4 g6 → D00). Moves match
// case-sensitively, so "E4" is unknown (A00) and "nf6" is not Nf6 (B00).
TEST(EcoGuess, FromTheFirstTwoMoves) {
  struct Case {
    std::vector<std::string> moves;
    const char* eco;
  };
  const Case cases[] = {
      {{}, "A00"},
      {{"e4"}, "B00"},          {{"e4", "c5"}, "B20"},  {{"e4", "e5", "Nf3"}, "C20"}, {{"e4", "e6"}, "C00"},
      {{"e4", "c6"}, "B10"},    {{"e4", "d6"}, "B07"},  {{"e4", "g6"}, "B06"},        {{"e4", "Nf6"}, "B02"},
      {{"e4", "d5"}, "B01"},    {{"e4", "a6"}, "B00"},
      {{"d4"}, "D00"},          {{"d4", "Nf6"}, "A45"}, {{"d4", "d5"}, "D00"},        {{"d4", "f5"}, "A80"},
      {{"d4", "e6"}, "A40"},    {{"d4", "c5"}, "A43"},  {{"d4", "g6"}, "D00"},
      {{"c4"}, "A10"},          {{"c4", "e5"}, "A20"},  {{"c4", "c5"}, "A30"},        {{"c4", "Nf6"}, "A15"},
      {{"c4", "g6"}, "A10"},
      {{"Nf3"}, "A04"},         {{"Nf3", "d5"}, "A06"}, {{"Nf3", "Nf6"}, "A05"},      {{"Nf3", "c5"}, "A04"},
      {{"f4"}, "A02"},          {{"f4", "e5"}, "A02"},  {{"b3"}, "A01"},              {{"b3", "e5"}, "A01"},
      {{"g3"}, "A00"},          {{"E4", "c5"}, "A00"},  {{"e4", "nf6"}, "B00"},
  };
  for (const auto& c : cases) {
    // The moves joined with spaces name a failing case; an empty line prints as nothing.
    std::string name;
    for (const auto& m : c.moves) name += m + " ";
    EXPECT_EQ(eco_guess(c.moves), c.eco) << name;
  }
}

// The filter searches White, Black, result and date, folding case across Latin, Cyrillic and Greek
// letters and the dotted İ. It does not search moves, the guessed ECO, comments or variations. A
// search spanning two fields ("hikaru1-0", or with line breaks) matches nothing, so each field is
// matched on its own. Listed indices are library positions in ascending order.
TEST(LibraryFilter, MatchesPlayersResultAndDateInAnyCaseKeepingPositions) {
  std::vector<PgnGame> games = {
      game("carlsen, magnus (2850)", "Nakamura, Hikaru", "1-0", "2019"),
      game("Polgar, Judit", "Kasparov, Garry", "0-1", "2002"),
      game("Müller, Jürgen", "Дмитриев, Олег", "1/2-1/2", "1990"),
      game("Tal, Mikhail", "CARLSEN, MAGNUS", "*", "????"),
      game("Ελένη", "İnci", "1-0", "2021", {"d4", "d5"}),
  };
  // These texts hold "carlsen" and "1-0" so that the cases prove comments and variations go
  // unsearched: "CARLSEN" still lists only 0 and 3, and "1-0" only 0 and 4.
  games[1].comments[0] = "carlsen would have won";
  games[1].variations[1] = "1-0";
  struct Case {
    const char* search;
    std::vector<std::uint32_t> listed;
  };
  // "20" hits the dates 2019, 2002 and 2021 but not 1990. "a" misses game 2, whose only Latin text
  // has no a, and game 4, written in Greek and Turkish.
  const Case cases[] = {
      {"", {0, 1, 2, 3, 4}},
      {"CARLSEN", {0, 3}},
      {"Carlsen, Magnus (2850)", {0}},
      {"2850", {0}},
      {"1-0", {0, 4}},
      {"0-1", {1}},
      {"1/2", {2}},
      {"*", {3}},
      {"20", {0, 1, 4}},
      {"??", {3}},
      {"MÜLLER", {2}},
      {"jürgen", {2}},
      {"ДМИТРИЕВ", {2}},
      {"олег", {2}},
      {"ΕΛΈΝΗ", {4}},
      {"inci", {4}},
      {"d4", {}},
      {"D00", {}},
      {"Generated", {}},
      {"would have", {}},
      {"nobody", {}},
      {"a", {0, 1, 3}},
      {"hikaru1-0", {}},
      {"hikaru\n1-0", {}},
      {"garry\n0-1\n2002", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(filter_library(games, c.search), c.listed) << c.search;
}

// Filtered rows keep the file's numbering, position plus one with a dot: 2, 16 and 41 read "3.",
// "17." and "42.".
TEST(LibraryFilter, RowNumbersAreLibraryPositions) {
  std::vector<PgnGame> games;
  for (int i = 0; i < 50; ++i) games.push_back(game(i == 2 || i == 16 || i == 41 ? "Target" : "Other", "X", "*", "2000"));
  const auto listed = filter_library(games, "target");
  ASSERT_EQ(listed, (std::vector<std::uint32_t>{2, 16, 41}));
  std::vector<std::string> numbers;
  for (auto i : listed) numbers.push_back(library_row(games[i], i).number);
  EXPECT_EQ(numbers, (std::vector<std::string>{"3.", "17.", "42."}));
}

TEST(LibraryRows, TextsAndBadges) {
  // Row fields in order are number, date, White, result, badge, Black and ECO. Index 9 gives
  // "10.", and c4 e5 gives A20.
  const LibraryRow row = library_row(game("A (2100)", "B", "0-1", "1999", {"c4", "e5"}), 9);
  EXPECT_EQ(row, (LibraryRow{"10.", "1999", "A (2100)", "0-1", ResultBadge::Red, "B", "A20"}));
  // Only "1-0" is green and only "0-1" red; draws, "*" and an empty result are all grey.
  const std::pair<const char*, const char*> badges[] = {
      {"1-0", "green_badge_style"}, {"0-1", "red_badge_style"}, {"1/2-1/2", "grey_badge_style"}, {"*", "grey_badge_style"}, {"", "grey_badge_style"}};
  for (const auto& [result, style] : badges) EXPECT_STREQ(result_badge_style(result_badge(result)), style) << result;
}

TEST(LibraryCard, FileNameGamesAndDate) {
  App app;
  // A default `App` has no file path and no games, so the card says "No file loaded" and 0.
  LibraryCardView v = library_card_view(app, "2026-12-16");
  EXPECT_EQ(v.event, "📋 Event: Game Browser Library");
  EXPECT_EQ(v.date_track, "📅 Date Track: 2026-12-16");
  EXPECT_EQ(v.source, "🌐 Library Source: Chess.com / Lichess");
  EXPECT_EQ(v.file_name, "📂 File Name: No file loaded");
  EXPECT_EQ(v.loaded, "📊 Loaded Games: 0");

  // The file name shown is the path's last component. A path ending in a slash, or an empty one,
  // has none and falls back to "No file loaded".
  app.settings_tab.config.pgn_database_path = "/home/me/chess/ChessComWhite.dat";
  app.loaded_games.resize(1234);
  v = library_card_view(app, "2026-12-16");
  EXPECT_EQ(v.file_name, "📂 File Name: ChessComWhite.dat");
  EXPECT_EQ(v.loaded, "📊 Loaded Games: 1234");
  EXPECT_EQ(library_file_name(std::string("/home/me/chess/")), "No file loaded");
  EXPECT_EQ(library_file_name(std::string("")), "No file loaded");

  // Only the shape is checked, since the real date changes: ten characters with '-' at index 4.
  const std::string today = today_local_date();
  EXPECT_EQ(today.size(), 10u);
  EXPECT_EQ(today[4], '-');
}

TEST(LibraryCard, SaysWhichGamesOfTheFileWereLeftOutAndWhy) {
  App app;
  // With nothing left out there is no line at all, not an empty one.
  EXPECT_EQ(library_card_view(app, "2026-12-16").left_out, std::nullopt);
  const struct {
    PgnLeftOut left_out;
    const char* text;
  } cases[] = {
      {{1, 0}, "⚠ Left out: 1 game starts from a set-up position"},
      {{3, 0}, "⚠ Left out: 3 games start from a set-up position"},
      {{0, 1}, "⚠ Left out: 1 game has no legal move"},
      {{2, 5}, "⚠ Left out: 2 games start from a set-up position, 5 games have no legal move"},
  };
  for (const auto& c : cases) {
    app.loaded_games_left_out = c.left_out;
    const LibraryCardView v = library_card_view(app, "2026-12-16");
    EXPECT_EQ(v.left_out, c.text);
    EXPECT_EQ(v.left_out_colour, (Rgba{0.75f, 0.15f, 0.15f, 1}));
  }
}

TEST(LibraryCard, SaysWhenOnlyTheFirstGamesOfTheFileWereRead) {
  App app;
  // The file's total is loaded plus `past_limit`: 3000 + 1303 = 4,303. It is grouped by the
  // language's separator (comma in English and Chinese, dot in Spanish), while the loaded count
  // 3000 is not grouped. The loaded line reads the same in each language tested.
  app.loaded_games.resize(3000);
  app.loaded_games_left_out = {.set_up = 0, .no_moves = 0, .past_limit = 1303};
  const struct {
    Language lang;
    const char* text;
  } cases[] = {
      {Language::English, "⚠ Only the first 3000 of 4,303 games were read."},
      {Language::Spanish, "⚠ Solo se leyeron las primeras 3000 de 4.303 partidas."},
      {Language::Chinese, "⚠ 仅读取了前 3000 局（共 4,303 局）。"},
  };
  for (const auto& c : cases) {
    app.ui_lang = c.lang;
    EXPECT_EQ(library_card_view(app, "2026-12-17").left_out, c.text);
    EXPECT_EQ(library_card_view(app, "2026-12-17").loaded, "📊 Loaded Games: 3000");
  }
  // With games left out among those read: each said on its own line, and counted in the file's games.
  app.ui_lang = Language::English;
  // Set-up games count toward the file's total too: 3000 + 2 + 1301 = 4,303. The limit line comes
  // first and the left-out line follows after a line break.
  app.loaded_games_left_out = {.set_up = 2, .no_moves = 0, .past_limit = 1301};
  EXPECT_EQ(library_card_view(app, "2026-12-17").left_out,
            "⚠ Only the first 3000 of 4,303 games were read.\n⚠ Left out: 2 games start from a set-up position");
  app.loaded_games.resize(12);
  // 12 + 1,234,567 = 1,234,579, showing the grouping at millions.
  app.loaded_games_left_out = {.set_up = 0, .no_moves = 0, .past_limit = 1'234'567};
  EXPECT_EQ(library_card_view(app, "2026-12-17").left_out, "⚠ Only the first 12 of 1,234,579 games were read.");
}

TEST(LibraryTable, EmptyTexts) {
  // With an empty library the first text shows whatever the search. With games but no listed rows
  // it says nothing matched. Once any row is listed there is no text, even with an empty search.
  EXPECT_EQ(library_empty_text(0, 0, ""), "No entries loaded in local schema.");
  EXPECT_EQ(library_empty_text(0, 0, "x"), "No entries loaded in local schema.");
  EXPECT_EQ(library_empty_text(5, 0, "x"), "No matching games found.");
  EXPECT_EQ(library_empty_text(5, 2, "x"), std::nullopt);
  EXPECT_EQ(library_empty_text(5, 5, ""), std::nullopt);
}

// Latin-1, Latin Extended, Cyrillic, Greek with tonos and Vietnamese capitals are lowered. '×'
// sits among the Latin-1 capitals but is left alone, and CJK and symbols pass through unchanged.
TEST(FoldCase, LettersOfPlayerNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"ABC xyz 123", "abc xyz 123"}, {"ÀÉÎÕÜÝÞ×", "àéîõüýþ×"}, {"ŁÓDŹ ŚĆ Ÿ", "łódź ść ÿ"},
      {"ПРИВЕТ Ёж Ї", "привет ёж ї"}, {"ΑΒΓ Ά", "αβγ ά"}, {"ĐẶNG VĂN", "đặng văn"}, {"李明 ♟", "李明 ♟"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(lower_text(in), out) << in;
}

TEST(DownloadCards, BusyStatusAndColourPerCard) {
  App app;
  // Fields are the username, the colour flag, the busy flag and the optional status line.
  EXPECT_EQ(lichess_card_view(app), (FetchCardView{"", false, false, std::nullopt})) << "an empty status adds no line";
  app.lichess_username = "me";
  app.lichess_fetching = true;
  app.lichess_fetch_status = "Fetching last 1000 games for me...";
  app.chesscom_color = true;
  EXPECT_EQ(lichess_card_view(app), (FetchCardView{"me", false, true, "Fetching last 1000 games for me..."}));
  // `chesscom_color` sets the flag on the Chess.com card only, and the Lichess card shows false
  // for it.
  EXPECT_EQ(chesscom_card_view(app), (FetchCardView{"", true, false, std::nullopt})) << "the other card is unaffected";
  EXPECT_EQ(about_title(), "Talvoric v4.5.0");
}

TEST(PgnLineTags, PlayerLabels) {
  // Tags are read only before the first move text. Values are trimmed, CRLF line ends are
  // accepted, and the first White tag wins over "Second". An empty BlackElo adds no rating in
  // brackets.
  const PgnLineTags tags = pgn_line_tags(
      "[Event \"x\"]\r\n[White \" Anand, V. \"]\r\n[WhiteElo \"2780\"]\n[BlackElo \"\"]\n[Black \"Topalov\"]\n"
      "[White \"Second\"]\n 1. e4");
  EXPECT_EQ(player_label(tags.white, tags.white_elo, "White Player"), "Anand, V. (2780)");
  EXPECT_EQ(player_label(tags.black, tags.black_elo, "Black Player"), "Topalov");
  // A tag after the moves start is ignored, so the fallback label shows. A rating without a name
  // also gives the fallback.
  const PgnLineTags none = pgn_line_tags("1. e4 e5 [White \"late\"]");
  EXPECT_EQ(player_label(none.white, none.white_elo, "White Player"), "White Player");
  EXPECT_EQ(player_label(none.black, std::string("2500"), "Black Player"), "Black Player");
  // Names read as they read, without PGN's escapes.
  const PgnLineTags escaped = pgn_line_tags("[White \"O\\\"Neil, P.\"]\n[Black \"Back\\\\slash\"]\n\n1. e4 *");
  EXPECT_EQ(escaped.white, "O\"Neil, P.");
  EXPECT_EQ(escaped.black, "Back\\slash");
}

}  // namespace
