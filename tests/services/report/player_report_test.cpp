// The player report of small PGN collections: name matching, the 500-game limit, phases, classes,
// dates, openings, ratings, streaks and advice.
#include "services/report/player_report.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "services/report/report_movetext.h"

namespace {

struct G {
  std::string white = "Kestrel";
  std::string black = "Rook99";
  std::string result = "1-0";
  std::string moves;  // movetext without the result
  std::string extra;  // more tag lines
};

// Builds one game as PGN text: the Event, White, Black and Result tags, then the extra tag lines,
// a blank line, and the movetext followed by the result. A blank line closes each game so that
// games can be chained. TimeControlClasses finds and swaps the text "Rated game" in the Event tag.
std::string game_pgn(const G& g) {
  return "[Event \"Rated game\"]\n[White \"" + g.white + "\"]\n[Black \"" + g.black + "\"]\n[Result \"" + g.result +
         "\"]\n" + g.extra + "\n" + g.moves + " " + g.result + "\n\n";
}

// Chains n copies of one game; any n of zero or less gives the empty text.
std::string repeat(const G& g, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += game_pgn(g);
  return out;
}

// n half-moves of knights going back and forth.
std::string knight_moves(int n) {
  // After four half-moves both knights are back home, so any count of these moves is legal. For
  // example, 5 gives "1. Nc3 Nc6 2. Nb1 Nb8 3. Nc3 ".
  const char* const cycle[] = {"Nc3", "Nc6", "Nb1", "Nb8"};
  std::string out;
  for (int i = 0; i < n; ++i) {
    // A move number goes before each White half-move only. For example, i = 2 writes "2. ".
    if (i % 2 == 0) out += std::to_string(i / 2 + 1) + ". ";
    out += cycle[i % 4];
    out += ' ';
  }
  return out;
}

std::string tag(const std::string& name, const std::string& value) { return "[" + name + " \"" + value + "\"]\n"; }

// The default id is a lower-case part of G's default White name. So a default G counts as the
// player's win as White.
PlayerReport analyze(const std::string& text, const char* id = "kestrel") {
  return analyze_player_games(text, id, "Lichess");
}

TEST(PlayerReport, TextWithoutThePlayersGamesGivesTheEmptyReport) {
  // Empty text, text without games, and games of two other players must all give a report equal to
  // a default one. Only the source and the advice "Solid performance!" are set when nothing was
  // counted.
  for (const std::string& text : {std::string(), std::string("no games here"), repeat(G{"Alice", "Bob"}, 3)}) {
    const PlayerReport r = analyze(text);
    PlayerReport expected;
    expected.source = "Lichess";
    expected.advice = "Solid performance!";
    EXPECT_EQ(r, expected) << text;
  }
}

TEST(PlayerReport, ThePlayerIsFoundAsAPartOfEitherNameInAnyCase) {
  struct Case {
    const char* name;
    G game;
    std::uint32_t white_wins, black_losses;
  };
  // The id matches any case and any part of either name. When both names hold it, the fourth case
  // shows that the player is taken as White: 1-0 counts as a White win, not a Black loss.
  const Case cases[] = {
      {"exact name, other case", {"Kestrel", "X", "1-0"}, 1, 0},
      {"name with a suffix", {"KestrelFan", "X", "1-0"}, 1, 0},
      {"name with a prefix, as Black", {"X", "DrKestrel", "1-0"}, 0, 1},
      {"both names hold the id: White", {"kestrel", "KESTREL2", "1-0"}, 1, 0},
  };
  for (const Case& c : cases) {
    const PlayerReport r = analyze(game_pgn(c.game));
    EXPECT_EQ(r.total_games, 1u) << c.name;
    EXPECT_EQ(r.white_wins, c.white_wins) << c.name;
    EXPECT_EQ(r.black_losses, c.black_losses) << c.name;
  }
}

TEST(PlayerReport, UnfinishedGamesUseUpPlacesOfTheFiveHundred) {
  // 10 unfinished games, then 495 wins: only 490 of the wins are within the first 500 of the player's
  // games; games of others in between take no place.
  const std::string text = repeat(G{.result = "*"}, 10) + repeat(G{"A", "B"}, 50) + repeat(G{}, 495);
  // The 10 unfinished games use 10 of the 500 places but add nothing to the counts, which leaves
  // 500 - 10 = 490 wins.
  const PlayerReport r = analyze(text);
  EXPECT_EQ(r.wins, 490u);
  EXPECT_EQ(r.total_games, 490u);
  // With 600 games of the player, only the first 500 are counted.
  EXPECT_EQ(analyze(repeat(G{}, 600)).total_games, 500u);
}

TEST(PlayerReport, GameLengthDecidesThePhase) {
  struct Case {
    int half_moves;
    std::uint32_t PlayerReport::*wins;
  };
  // These cases pin the phase boundaries. Fewer than 42 half-moves is the opening, 42 to 81 is the
  // middlegame, and 82 or more is the endgame.
  const Case cases[] = {{0, &PlayerReport::opening_wins},
                        {41, &PlayerReport::opening_wins},
                        {42, &PlayerReport::middlegame_wins},
                        {81, &PlayerReport::middlegame_wins},
                        {82, &PlayerReport::endgame_wins}};
  for (const Case& c : cases) {
    const PlayerReport r = analyze(game_pgn(G{.moves = knight_moves(c.half_moves)}));
    // The pointer to member picks the one counter that must hold this game's win. The next check
    // makes sure no other phase counted it.
    EXPECT_EQ(r.*c.wins, 1u) << c.half_moves;
    EXPECT_EQ(r.opening_wins + r.middlegame_wins + r.endgame_wins, 1u) << c.half_moves;
  }
  // Draws go to no phase; the colour's own phase counts follow the player's colour.
  const PlayerReport r = analyze(game_pgn(G{.result = "1/2-1/2", .moves = knight_moves(50)}) +
                                 game_pgn(G{"X", "Kestrel", "1-0", knight_moves(90)}));
  // At 50 half-moves the draw would be a middlegame game, yet neither middlegame counter moves.
  EXPECT_EQ(r.middlegame_wins + r.middlegame_losses, 0u);
  // The player is Black and loses after 90 half-moves. This counts once in the Black endgame
  // losses and once in the endgame losses overall.
  EXPECT_EQ(r.black_endgame_losses, 1u);
  EXPECT_EQ(r.endgame_losses, 1u);
}

TEST(PlayerReport, SideLinesCountTowardTheGameLength) {
  // 40 moves of the main line and 2 of a side line: 42 half-moves, a middlegame.
  const PlayerReport r = analyze(game_pgn(G{.moves = "1. e4 (1. d4 d5) " + knight_moves(39)}));
  // Without the two side-line moves the count would be 40, an opening win.
  EXPECT_EQ(r.middlegame_wins, 1u);
}

TEST(PlayerReport, TimeControlClasses) {
  struct Case {
    const char* event;
    const char* control;
    std::uint32_t PlayerReport::*wins;  // none: no class
  };
  // The control's base seconds pick the class: 60 and 120 are bullet, 180 and 300 are blitz, 600
  // and 900 are rapid. 30 and 900 with an increment of 10 get no class. An event name holding
  // "BLITZ" or "Rapid" sets the class even when the control is 30 or empty.
  const Case cases[] = {
      {"Rated game", "180+2", &PlayerReport::blitz_wins},
      {"Rated game", "300", &PlayerReport::blitz_wins},
      {"Live Chess BLITZ", "30", &PlayerReport::blitz_wins},
      {"Rated game", "600", &PlayerReport::rapid_wins},
      {"Rated game", "900", &PlayerReport::rapid_wins},
      {"Rapid arena", "", &PlayerReport::rapid_wins},
      {"Rated game", "60", &PlayerReport::bullet_wins},
      {"Rated game", "120", &PlayerReport::bullet_wins},
      {"Rated game", "60+1", &PlayerReport::bullet_wins},
      {"Rated game", "30", nullptr},
      {"Rated game", "900+10", nullptr},
  };
  for (const Case& c : cases) {
    std::string text = game_pgn(G{.extra = tag("TimeControl", c.control)});
    // 10 is the length of "Rated game", so the whole Event value is replaced.
    text.replace(text.find("Rated game"), 10, c.event);
    const PlayerReport r = analyze(text);
    const std::uint32_t classed = r.blitz_wins + r.rapid_wins + r.bullet_wins;
    // A game goes into at most one class.
    EXPECT_EQ(classed, c.wins ? 1u : 0u) << c.event << " " << c.control;
    if (c.wins) {
      EXPECT_EQ(r.*c.wins, 1u) << c.event << " " << c.control;
    }
  }
}

TEST(PlayerReport, BestAndWorstOpeningAndInsights) {
  // The default player is White, so "1-0" is a win and "0-1" a loss in a game tagged with this
  // opening.
  const auto opened = [](const char* name, const char* result) { return game_pgn(G{.result = result, .extra = tag("Opening", name)}); };
  struct Case {
    const char* name;
    std::string text;
    const char* best;
    const char* worst;
    std::vector<std::string> insights;
  };
  // Labels read "Name (N% Win)", with N rounded: two wins of three gives 67. At an equal share,
  // more games win the tie. A single game never gives an insight; 50% of two gives none, while 67%
  // of three gives "deadly". An opening with a loss and a draw has 0% and gets a "Struggling"
  // insight.
  const Case cases[] = {
      {"one won game is the best, without an insight", opened("Zukertort", "1-0"), "Zukertort (100% Win)",
       "Zukertort (100% Win)", {}},
      {"a 100% opening with two games wins the tie", opened("Alekhine", "1-0") + opened("Benko", "1-0") + opened("Benko", "1-0"),
       "Benko (100% Win)", "Benko (100% Win)", {"Your Benko is deadly!"}},
      {"two games, one win: 50% and no insight", opened("Caro", "1-0") + opened("Caro", "0-1"), "Caro (50% Win)",
       "Caro (50% Win)", {}},
      {"equal shares resolve by label order", opened("Dutch", "1-0") + opened("Dutch", "0-1") + opened("Alpha", "1-0") + opened("Alpha", "0-1"),
       "Dutch (50% Win)", "Dutch (50% Win)", {}},
      {"a lost opening", opened("Elephant", "0-1") + opened("Elephant", "1/2-1/2") + opened("French", "1-0"),
       "French (100% Win)", "Elephant (0% Win)", {"Struggling against Elephant."}},
      {"two of three rounds to 67", opened("Grob", "1-0") + opened("Grob", "1-0") + opened("Grob", "0-1"), "Grob (67% Win)",
       "Grob (67% Win)", {"Your Grob is deadly!"}},
  };
  for (const Case& c : cases) {
    const PlayerReport r = analyze(c.text);
    EXPECT_EQ(r.best_opening, c.best) << c.name;
    EXPECT_EQ(r.worst_opening, c.worst) << c.name;
    EXPECT_EQ(r.insights, c.insights) << c.name;
  }
}

TEST(PlayerReport, OpeningLabelFallsBackThroughTheTags) {
  struct Case {
    const char* name;
    std::string moves, extra;
    std::string best;
  };
  // The fallback order is the name from the position table, then the Opening tag, then the
  // ECOUrl's last part with hyphens as spaces, then "ECO" and the code, and last "Unknown
  // Opening". In the 15 half-move case, the sixteenth half-move d5 is past the limit, so "Closed"
  // comes from 8. c3.
  const Case cases[] = {
      {"the table's name of the position reached, before the tags", "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6", tag("Opening", "Tagged"), ""},
      {"a transposition takes the position's name", "1. c4 e6 2. Nc3 d5 3. d4", "",
       "Queen's Gambit Declined | Queen's Knight Variation (100% Win)"},
      {"the deepest named position of the first 15 half-moves",
       "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 7. Bb3 O-O 8. c3 d5", "", "Ruy Lopez | Closed (100% Win)"},
      {"a side line's move ends the moves replayed", "1. d4 (1. e4) 1... d5 2. c4 e6", "", "Queen's Pawn Game (100% Win)"},
      {"opening tag without known moves", "", tag("Opening", "Tagged") + tag("ECO", "C60"), "Tagged (100% Win)"},
      {"ECOUrl name", "", tag("ECOUrl", "https://www.chess.com/openings/Queens-Gambit-Declined") + tag("ECO", "D30"),
       "Queens Gambit Declined (100% Win)"},
      {"ECO code", "", tag("ECO", "B01"), "ECO B01 (100% Win)"},
      {"nothing known", "", "", "Unknown Opening (100% Win)"},
  };
  for (const Case& c : cases) {
    const PlayerReport r = analyze(game_pgn(G{.moves = c.moves, .extra = c.extra}));
    // An empty best marks the case whose full table label isn't pinned. Only "Ruy Lopez" must
    // appear, and the tag must not.
    if (c.best.empty()) {
      EXPECT_EQ(r.best_opening.find("Tagged"), std::string::npos) << r.best_opening;
      EXPECT_NE(r.best_opening.find("Ruy Lopez"), std::string::npos) << r.best_opening;
    } else {
      EXPECT_EQ(r.best_opening, c.best) << c.name;
    }
  }
}

TEST(PlayerReport, DatesAndMonths) {
  const auto dated = [](const std::string& tags, const char* result = "1-0", bool black = false) {
    G g{.result = result, .extra = tags};
    // Swapping the names makes the player Black, so "0-1" becomes a win for the player.
    if (black) std::swap(g.white, g.black);
    return game_pgn(g);
  };
  const PlayerReport r = analyze(
      dated(tag("Date", "2024.??.??")) +                                    // no date at all
      dated(tag("Date", "2024.??.??") + tag("UTCDate", "2024.03.05")) +     // the first usable one
      dated(tag("UTCDate", "2024.01.20") + tag("Date", "2023.12.31"), "0-1", true) +  // UTCDate came first
      dated(tag("Date", "2024.3.5"), "1/2-1/2") +                           // short month number
      dated(tag("Date", "2024"), "0-1"));                                   // no month
  // First and last follow text order: "2024" sorts before every longer date, and "2024.3.5" sorts
  // after "2024.03.05".
  EXPECT_EQ(r.first_date, "2024");
  EXPECT_EQ(r.last_date, "2024.3.5");
  // A month is keyed by the first seven characters of the date, so "2024.3.5" gives "2024.3.". A
  // date too short for a month, such as "2024", adds no point, and neither does a game without a
  // usable date. January holds the Black win, March the White win, and "2024.3." the White draw.
  ASSERT_EQ(r.monthly.size(), 3u);
  EXPECT_EQ(r.monthly[0], (MonthlyPoint{"2024.01", 0, 100, 0, 1}));
  EXPECT_EQ(r.monthly[1], (MonthlyPoint{"2024.03", 100, 0, 1, 0}));
  EXPECT_EQ(r.monthly[2], (MonthlyPoint{"2024.3.", 0, 0, 1, 0}));
}

TEST(PlayerReport, RatingsAndPerformance) {
  // The player is White, so own is WhiteElo and opponent is BlackElo.
  const auto rated = [](const char* result, const char* own, const char* opponent) {
    return game_pgn(G{.result = result, .extra = tag("WhiteElo", own) + tag("BlackElo", opponent)});
  };
  struct Case {
    const char* name;
    std::string text;
    std::uint32_t avg;
    std::int32_t tpr;
    std::uint32_t higher_wins, higher_losses, higher_draws;
  };
  // The performance is the sum of opponent ratings plus 400 times (wins - losses), divided by the
  // rated games. For the worked example, (4800 + 400) / 3 = 1733. For the fourth case, (200 - 800)
  // / 2 is below 1 and gives 0. An opponent rated "?" or "0" drops the game. An own rating that is
  // missing or "?" makes every rated opponent count as higher. "+1500" reads as 1500, and an
  // opponent of equal rating counts as higher.
  const Case cases[] = {
      {"the worked example", rated("1-0", "1650", "1500") + rated("1-0", "1650", "1600") + rated("0-1", "1650", "1700"),
       1600, 1733, 0, 1, 0},
      {"unrated games do not count", rated("1-0", "1500", "?") + rated("1-0", "1500", "0"), 0, 0, 0, 0, 0},
      {"an unrated player meets only higher rated players", rated("1/2-1/2", "?", "1200") + rated("1-0", "", "1000"),
       1100, 1300, 1, 0, 1},
      {"a performance below 1 is 0", rated("0-1", "100", "150") + rated("0-1", "100", "50"), 100, 0, 0, 1, 0},
      {"equal rating counts as higher", rated("1-0", "+1500", "1500"), 1500, 1900, 1, 0, 0},
  };
  for (const Case& c : cases) {
    const PlayerReport r = analyze(c.text);
    EXPECT_EQ(r.avg_opponent_rating, c.avg) << c.name;
    EXPECT_EQ(r.estimated_tpr, c.tpr) << c.name;
    EXPECT_EQ(r.vs_higher_wins, c.higher_wins) << c.name;
    EXPECT_EQ(r.vs_higher_losses, c.higher_losses) << c.name;
    EXPECT_EQ(r.vs_higher_draws, c.higher_draws) << c.name;
  }
}

TEST(PlayerReport, StreaksAndAdvice) {
  const auto games = [](const std::string& results, int half_moves) {
    std::string out;
    // W is a win, L a loss, and anything else a draw, all for the player as White.
    for (char c : results) out += game_pgn(G{.result = c == 'W' ? "1-0" : c == 'L' ? "0-1" : "1/2-1/2", .moves = knight_moves(half_moves)});
    return out;
  };
  struct Case {
    const char* name;
    std::string text;
    std::int32_t current, best;
    const char* advice;
  };
  // The current streak is positive for wins, negative for losses, and 0 after a draw; the best is
  // the longest win run. The opening case loses only in games of 10 half-moves, and the endgame
  // case loses one game of 90 half-moves. Each of these gets its own advice instead of the general
  // one.
  const Case cases[] = {
      {"losses at the end", games("WWDWWWLLL", 50), -3, 3, "Solid performance!"},
      {"a draw ends a streak", games("LLWD", 50), 0, 1, "Keep practicing!"},
      {"middlegame losses outweigh the wins", games("WLL", 60), -2, 1, "Keep practicing!"},
      {"opening losses", games("LL", 10) + games("W", 60), 1, 1, "Improve your Opening repertoire."},
      {"endgame losses", games("L", 90) + games("WW", 20), 2, 2, "Practice your Endgame skills."},
  };
  for (const Case& c : cases) {
    const PlayerReport r = analyze(c.text);
    EXPECT_EQ(r.current_streak, c.current) << c.name;
    EXPECT_EQ(r.best_win_streak, c.best) << c.name;
    EXPECT_EQ(r.advice, c.advice) << c.name;
  }
}

TEST(PlayerReport, TagValueIsTheTextBetweenTheFirstTwoQuotes) {
  struct Case {
    const char* line;
    const char* value;
  };
  // A backslash doesn't escape the quote, so the value ends at the second quote as "O\". A line
  // with no closing quote, or no quotes at all, gives an empty value.
  const Case cases[] = {{R"([White "Kestrel"])", "Kestrel"},
                        {R"([White ""])", ""},
                        {R"([White "O\"Neill"])", "O\\"},
                        {R"([White "no end])", ""},
                        {"[White Kestrel]", ""},
                        {R"([Opening "Sicilian" "extra"])", "Sicilian"}};
  for (const Case& c : cases) EXPECT_EQ(pgn_tag_value(c.line), c.value) << c.line;
}

TEST(ReportMovetext, MovesInTextOrderWithoutMarks) {
  struct Case {
    const char* text;
    std::vector<std::string> moves;
  };
  // These cases pin the reading rules. Braces, ";" to the end of a line and lines starting with
  // "%" are skipped. Move numbers, "$" marks, "!?" marks, check and mate signs, results and tokens
  // that aren't moves are dropped. Side lines, even nested ones, are read in text order. Castling
  // written with zeros becomes O's, and "e8Q" becomes "e8=Q". An unclosed brace drops the rest of
  // the text.
  const Case cases[] = {
      {"1. e4 e5 2. Nf3 Nc6", {"e4", "e5", "Nf3", "Nc6"}},
      {"1.e4 {best by test (1. d4)} 1...e5 $1 2. Nf3!? Nc6?? 1-0", {"e4", "e5", "Nf3", "Nc6"}},
      {"1. e4 (1. d4 d5 (1... Nf6)) 1... e5", {"e4", "d4", "d5", "Nf6", "e5"}},
      {"1. e4 e5\n% an escaped line 2. d4\n2. Qh5+ Ke7 3. Qxe5#", {"e4", "e5", "Qh5", "Ke7", "Qxe5"}},
      {"1. 0-0 O-O-O 2. 0-0-0+ exd8=Q+ 3. e8Q R1a3 Nbd7 Qh4xe1", {"O-O", "O-O-O", "O-O-O", "exd8=Q", "e8=Q", "R1a3", "Nbd7", "Qh4xe1"}},
      {"1. e4 ; rest of line d4\n e5 junk Xy9 e9 *", {"e4", "e5"}},
      {"1. e4 {never closed 2. d4", {"e4"}},
  };
  for (const Case& c : cases) EXPECT_EQ(report_san_moves(c.text), c.moves) << c.text;
}

}  // namespace
