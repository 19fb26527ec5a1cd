/*
 * Tests the PGN service end to end. parse_pgn_games and parse_pgn_collection turn text into games
 * plus counts of games left out. read_pgn_file and read_pgn_file_text read a file into UTF-8 text
 * with line and game limits, and load_pgn_file reads and parses in one call. Many tests demand
 * that the file load equal the read followed by the parse, and that one thread and several give
 * the same games. Helpers write scratch files under TALVORIC_TEST_HOME and build large synthetic
 * collections. The peer tests compare counts against the pgn-extract program at
 * /usr/games/pgn-extract and are skipped when it is absent.
 */
#include "services/pgn/pgn.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <optional>
#include <filesystem>
#include <set>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "chess/board.h"
#include "chess/san.h"
#include "services/utf8_text.h"
#include "support/pgn_extract_peer.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

// Joins with plain "/" separators, giving a string that read_text and load_pgn_file both accept.
std::string pgn_fixture(const std::string& name) { return std::string(TALVORIC_FIXTURES) + "/pgn/" + name; }

// The stream is a temporary, so it is closed and flushed at the end of the full expression, before
// the path is returned and read back. Binary mode keeps "\r\n", lone "\r" and non-UTF-8 bytes
// exactly as given. Tests reuse names such as "encoding.pgn", so each call overwrites the previous
// case's file.
fs::path temp_file(const std::string& name, const std::string& content) {
  const fs::path path = fs::path(std::getenv("TALVORIC_TEST_HOME")) / name;
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

// Splits on single spaces and skips empty pieces, so "e4  e5" gives {"e4", "e5"}: the second blank
// yields end == pos and pushes nothing. When no blank remains, find returns npos, the min clamps
// end to the size, and pos = size + 1 ends the loop.
std::vector<std::string> split(const std::string& moves) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  while (pos < moves.size()) {
    const std::size_t end = std::min(moves.find(' ', pos), moves.size());
    if (end > pos) out.push_back(moves.substr(pos, end - pos));
    pos = end + 1;
  }
  return out;
}

// Movetext lines without any "[Event ": one chunk of several slices.
std::string many_lines_without_events() {
  // Appends a fixed line until the text reaches 3,000,000 bytes, so every line is movetext. The
  // round bracket inside the closed brace comment must not open a side line.
  std::string text;
  while (text.size() < 3'000'000) text += "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 {a comment (with a bracket} 4. Ba4\n";
  return text;
}

// The expected display values of the one game each text gives: names with any Elo folded in, the
// result, and the year taken from the date.
struct TagCase {
  const char* name;
  const char* text;
  const char* white;
  const char* black;
  const char* result;
  const char* date;
};

TEST(ParsePgnGames, TagsAndTheirDefaults) {
  const TagCase cases[] = {
      {"movetext without tags is one game of defaults", "1. e4 e5 2. Nf3", "Unknown", "Unknown", "*", "????"},
      {"elo is folded into the name",
       "[Event \"x\"]\n[White \"X\"]\n[WhiteElo \"2100\"]\n[Black \"Y\"]\n[BlackElo \"1900\"]\n\n1. e4 *", "X (2100)",
       "Y (1900)", "*", "????"},
      {"empty elo leaves the name", "[Event \"x\"]\n[White \"X\"]\n[WhiteElo \"\"]\n\n1. e4 *", "X", "Unknown", "*",
       "????"},
      {"elo without a name folds into the default", "[Event \"x\"]\n[BlackElo \"1500\"]\n\n1. e4 *", "Unknown",
       "Unknown (1500)", "*", "????"},
      {"year of a partial date", "[Event \"x\"]\n[Date \"2021.??.??\"]\n\n1. e4 *", "Unknown", "Unknown", "*", "2021"},
      {"short date keeps the default", "[Event \"x\"]\n[Date \"??\"]\n\n1. e4 *", "Unknown", "Unknown", "*", "????"},
      {"date cut inside a character is taken whole", "[Event \"x\"]\n[Date \"202\xc3\xa9\"]\n\n1. e4 *", "Unknown",
       "Unknown", "*", "202\xc3\xa9"},
      {"result between quotes", "[Event \"x\"]\n[Result \"1/2-1/2\"]\n\n1. e4 *", "Unknown", "Unknown", "1/2-1/2",
       "????"},
      {"result without closing quote is a star", "[Event \"x\"]\n[Result \"1-0]\n\n1. e4 *", "Unknown", "Unknown",
       "*", "????"},
      {"empty name tag gives an empty name", "[Event \"x\"]\n[White \"\"]\n\n1. e4 *", "", "Unknown", "*", "????"},
      {"tag value with inner quotes and brackets", "[Event \"x\"]\n[White \"Dr. \"Q\" [GM]\"]\n\n1. e4 *",
       "Dr. \"Q\" [GM", "Unknown", "*", "????"},
  };
  // SCOPED_TRACE adds the case name to any failure inside the iteration; each text must give
  // exactly one game.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto games = parse_pgn_games(c.text);
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].white, c.white);
    EXPECT_EQ(games[0].black, c.black);
    EXPECT_EQ(games[0].result, c.result);
    EXPECT_EQ(games[0].date, c.date);
  }
}

// The expected moves are written as one blank-separated string and compared after split.
struct MoveCase {
  const char* name;
  const char* movetext;
  const char* moves;  // blank-separated
};

// Kept moves are bare SAN: move numbers, "$n" glyphs, "!?"-style suffixes, "+" and "#" are
// stripped, and "0-0" becomes "O-O". In the illegal-move case "2. Ke3" cannot be played from the
// start position's king square, so the replay keeps only e4 e5.
TEST(ParsePgnGames, MovetextTokens) {
  const MoveCase cases[] = {
      {"numbers, glyphs, checks and suffixes are dropped",
       "1. e4! e5? 2. Nf3!? Nc6?! 3. Bb5 $1 a6 $14 4. Bxc6 dxc6 5. Nxe5 Qd4 6. Nf3 Qxe4+ 7. Qe2", "e4 e5 Nf3 Nc6 Bb5 a6 Bxc6 dxc6 Nxe5 Qd4 Nf3 Qxe4 Qe2"},
      {"black move numbers", "1. e4 1... c5 2. Nf3 2...d6", "e4 c5 Nf3 d6"},
      {"castling written with zeros",
       "1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 4. 0-0 d6 5. d3 Bg4 6. Nc3 Qd7 7. Be3 0-0-0", "e4 e5 Nf3 Nc6 Bc4 Bc5 O-O d6 d3 Bg4 Nc3 Qd7 Be3 O-O-O"},
      {"mate sign", "1. f3 e5 2. g4 Qh4# 0-1", "f3 e5 g4 Qh4"},
      {"replay stops at the first illegal move", "1. e4 e5 2. Ke3 Nc6 3. Nf3", "e4 e5"},
      {"stray closing brackets separate tokens", "1. e4 } e5 ) 2. Nf3", "e4 e5 Nf3"},
      {"unclosed comment swallows the rest", "1. e4 e5 {never closed 2. Nf3", "e4 e5"},
      {"promotion", "1. h4 g5 2. hxg5 Bg7 3. g6 Nf6 4. gxh7 Rg8 5. hxg8=Q+", "h4 g5 hxg5 Bg7 g6 Nf6 gxh7 Rg8 hxg8=Q"},
      {"glyphs written apart from their moves", "1. e4 ! e5 ? 2. Nf3 !? Nc6 ?! 3. Bb5 !! a6 ?? 4. Ba4",
       "e4 e5 Nf3 Nc6 Bb5 a6 Ba4"},
  };
  // Besides the moves, each game must carry exactly one position hash per kept move.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto games = parse_pgn_games(c.movetext);
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].moves, split(c.moves));
    EXPECT_EQ(games[0].moves.size(), games[0].position_hashes.size());
  }
}

// Keys are ply indices from 0, White's first move being ply 0. A comment goes under the move
// before it; a side line goes under the move it replaces, so "(2. f4 exf4)" after "2. Nf3" lands
// on ply 2. Several on one ply are joined with "\n", and nothing goes under a ply when no move
// precedes it.
TEST(ParsePgnGames, CommentsAndVariationsByPly) {
  struct Case {
    const char* name;
    const char* movetext;
    std::map<std::uint32_t, std::string> comments;
    std::map<std::uint32_t, std::string> variations;
  };
  const Case cases[] = {
      {"a comment stands under the move it follows", "1. e4 {good} e5 {fine}", {{0, "good"}, {1, "fine"}}, {}},
      {"a variation stands under the move it replaces", "1. e4 e5 2. Nf3 (2. f4 exf4) Nc6", {}, {{2, "2. f4 exf4"}}},
      {"a black variation under black's move", "1. e4 e5 (1... c5) 2. Nf3", {}, {{1, "1... c5"}}},
      {"brackets inside a comment are its words", "1. e4 {good (really)} e5", {{0, "good (really)"}}, {}},
      {"a comment before the first move stands under no move", "{start} 1. e4 e5 {after e5}", {{1, "after e5"}}, {}},
      {"a variation before the first move stands under none", "(1. d4 d5) 1. e4 e5", {}, {}},
      {"nested variation kept whole", "1. e4 e5 (1... c5 2. Nf3 (2. c3) d6) 2. Nf3",
       {},
       {{1, "1... c5 2. Nf3 (2. c3) d6"}}},
      {"a comment inside a side line is the side line's", "1. e4 (1. d4 {queen pawn} d5) e5",
       {},
       {{0, "1. d4 {queen pawn} d5"}}},
      {"every comment and side line of a move is kept, in order", "1. e4 {one} {two} (1. d4) (1. c4) e5",
       {{0, "one\ntwo"}}, {{0, "1. d4\n1. c4"}}},
      {"a brace inside a comment is a word of it: the comment ends at the first closing one", "1. e4 {a {b} c} e5",
       {{0, "a {b"}}, {}},
      {"a glyph apart from its move is no move", "1. e4 e5 2. Nf3 !? {sharp} Nc6", {{2, "sharp"}}, {}},
      {"blank comment is skipped", "1. e4 {   } e5", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto games = parse_pgn_games(c.movetext);
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].comments, c.comments);
    EXPECT_EQ(games[0].variations, c.variations);
  }
}

// Each case also states how many plies are replayed and what start_comment holds, and none may be
// cut short. "[%...]" commands are removed from comments, runs of blanks and line breaks become
// one space, and a ";" comment inside a side line is stored in braces, so "; queen's pawn)"
// becomes "{queen's pawn)}".
TEST(ParsePgnGames, CommentsAsThePgnStandardReadsThem) {
  struct Case {
    const char* name;
    const char* movetext;
    std::size_t plies;
    std::string start;
    std::map<std::uint32_t, std::string> comments;
    // Defaults to empty so that cases about comments only can leave it out.
    std::map<std::uint32_t, std::string> variations = {};
  };
  const Case cases[] = {
      // Brackets: only "}" ends a brace comment, so no bracket in it opens a side line or swallows moves.
      {"an unbalanced round bracket in a comment", "1. e4 {see (1} e5 2. Nf3 {no :-(} Nc6 3. Bb5", 5, "",
       {{0, "see (1"}, {2, "no :-("}}},
      {"a closing round bracket in a comment", "1. e4 {a smile :-)} e5 2. Nf3", 3, "", {{0, "a smile :-)"}}},
      {"a semicolon in a brace comment is a word", "1. e4 {first; second} e5", 2, "", {{0, "first; second"}}},
      // ";" comments run to the line's end.
      {"a semicolon comment runs to the line end", "1. e4 ; best by test (and more {than that\ne5 2. Nf3", 3, "",
       {{0, "best by test (and more {than that"}}},
      {"a semicolon comment at the text's end", "1. e4 e5 ; the end", 2, "", {{1, "the end"}}},
      {"a semicolon ends a move token", "1. e4; so\ne5", 2, "", {{0, "so"}}},
      // Commands for programs are no words.
      {"a clock on every move shows nothing", "1. e4 {[%clk 0:01:00]} e5 { [%eval 0.17] [%clk 0:00:59] } 2. Nf3", 3, "", {}},
      {"words around commands stay", "1. e4 {Good. [%csl Rg2,Re5][%cal Rg5e5] Strong.} e5", 2, "", {{0, "Good. Strong."}}},
      {"a command without its closing bracket is text", "1. e4 {[%clk 0:01} e5", 2, "", {{0, "[%clk 0:01"}}},
      {"a bracket that is no command stays", "1. e4 {[1] and [Diagram]} e5", 2, "", {{0, "[1] and [Diagram]"}}},
      // Line breaks and runs of blanks are one space.
      {"a comment wrapped over lines", "1. e4 {The\nKing and two\r\ngrandmasters  \t met} e5", 2, "",
       {{0, "The King and two grandmasters met"}}},
      // Several comments after one move are all kept, in the file's order; commands alone add none.
      {"several comments after a move", "1. e4 e5 2. Qh5 {And king was trapped.} {[%csl Re1]} {Or not.} Nc6", 4, "",
       {{2, "And king was trapped.\nOr not."}}},
      // A comment before the first move belongs to the game's start.
      {"comments before the first move", "{A chapter.} {[%cal Ge2e4]} { Two\nlines. } 1. e4 e5", 2, "A chapter.\nTwo lines.", {}},
      // A side line's comments are its own text, never a main-line move's.
      {"a side line's comments stay in it", "1. e4 e5 2. Nf3 (2. Bc4 {The bishop first.} Nf6 {[%csl Gf6]}) Nc6 {Main.}", 4,
       "", {{3, "Main."}}, {{2, "2. Bc4 {The bishop first.} Nf6"}}},
      {"nested side lines with comments", "1. e4 e5 2. Nf3 (2. Bc4 Nf6 (2... Bc5 {the other (really)} 3. Qh5) 3. d3) Nc6", 4, "",
       {}, {{2, "2. Bc4 Nf6 (2... Bc5 {the other (really)} 3. Qh5) 3. d3"}}},
      {"a closing bracket in a side line's comment", "1. e4 e5 2. f4 (2. Nf3 {a trap :-)} Nc6) exf4 3. Nf3", 5, "", {},
       {{2, "2. Nf3 {a trap :-)} Nc6"}}},
      {"a semicolon comment in a side line", "1. e4 (1. d4 ; queen's pawn)\nd5) e5", 2, "", {},
       {{0, "1. d4 {queen's pawn)} d5"}}},
      {"a side line wrapped over lines", "1. e4 e5 2. Nf3 (2. f4\n  exf4 3. Nf3) Nc6", 4, "", {}, {{2, "2. f4 exf4 3. Nf3"}}},
      {"a comment left open in a side line swallows the rest", "1. e4 e5 (1... c5 {open 2. Nf3", 2, "", {}, {}},
  };
  // Checks every field the case states: plies, start_comment, the two ply maps, and cut_short,
  // which must stay false for all these texts.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto games = parse_pgn_games(c.movetext);
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].moves.size(), c.plies);
    EXPECT_EQ(games[0].start_comment, c.start);
    EXPECT_EQ(games[0].comments, c.comments);
    EXPECT_EQ(games[0].variations, c.variations);
    EXPECT_FALSE(games[0].cut_short);
  }
}

// A game is kept up to the first move that cannot be read and marked cut_short, and
// left_out.cut_short counts such games. Glyphs, move numbers and a result token in mid-text are
// skipped, not taken as failed moves. In the typo case, Nf3 at ply 2 is kept and "Nc66" stops the
// replay, giving 3 plies.
TEST(ParsePgnGames, AGameCutAtAMoveThatCannotBeReadSaysSo) {
  const struct {
    const char* name;
    const char* movetext;
    std::size_t plies;
    bool cut_short;
  } cases[] = {
      {"a null move Z0", "1. e4 e5 2. Nf3 Z0 3. Bc4 Nf6 1-0", 3, true},
      {"a null move --", "1. e4 e5 2. Nf3 -- 3. Bc4 1-0", 3, true},
      {"an illegal move", "1. e4 e5 2. Ke3 Nc6 *", 2, true},
      {"a typo", "1. e4 e5 2. Nf3 Nc66 3. Bb5 *", 3, true},
      {"a whole game", "1. e4 e5 2. Nf3 Nc6 {done} 1-0", 4, false},
      {"glyphs, numbers and results are no moves", "1. e4 $1 e5 !? 2. Nf3 1/2-1/2 *", 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Goes through parse_pgn_collection, not parse_pgn_games, because the left_out counts are only
    // in PgnFileGames.
    const PgnFileGames read = parse_pgn_collection(c.movetext);
    ASSERT_EQ(read.games.size(), 1u);
    EXPECT_EQ(read.games[0].moves.size(), c.plies);
    EXPECT_EQ(read.games[0].cut_short, c.cut_short);
    EXPECT_EQ(read.left_out.cut_short, c.cut_short ? 1u : 0u);
  }
  // A first move that cannot be read leaves the game out: it is not one cut short.
  const PgnFileGames none = parse_pgn_collection("[Event \"a\"]\n\n1. Z0 e5 *\n");
  // With no readable first move there is nothing to keep: the game counts under no_moves and is
  // not counted as cut short.
  EXPECT_TRUE(none.games.empty());
  EXPECT_EQ(none.left_out, (PgnLeftOut{.set_up = 0, .no_moves = 1}));
}

// Replays the stored SAN on a chess::Board and compares each stored hash with polyglot_key() after
// applying that move. Hash i therefore belongs to the position after ply i, and no hash is stored
// for the start position.
TEST(ParsePgnGames, PositionHashesArePolyglotKeysOfTheReplay) {
  const auto games = parse_pgn_games(read_text(pgn_fixture("annotated.pgn")));
  ASSERT_EQ(games.size(), 1u);
  const PgnGame& g = games[0];
  EXPECT_EQ(g.moves.size(), 51u);
  ASSERT_EQ(g.position_hashes.size(), g.moves.size());
  EXPECT_EQ(g.position_hashes[0], 0x823c9b50fd114196ull);  // after 1. e4
  chess::Board board = chess::Board::start();
  for (std::size_t i = 0; i < g.moves.size(); ++i) {
    const auto move = chess::parse_san(board, g.moves[i]);
    ASSERT_TRUE(move) << g.moves[i];
    ASSERT_TRUE(board.apply(*move));
    EXPECT_EQ(g.position_hashes[i], board.polyglot_key()) << "ply " << i;
  }
  EXPECT_EQ(g.white, "Carlsen, Magnus (2850)");
  EXPECT_EQ(g.black, "Nakamura, Hikaru");
  EXPECT_EQ(g.result, "1-0");
  EXPECT_EQ(g.date, "2021");
  EXPECT_EQ(g.moves[8], "O-O");
  // The remark before the first move is kept only in start_comment, never under ply 0.
  EXPECT_EQ(g.comments.count(0), 0u) << "the opening remarks stand under no move";
  EXPECT_EQ(g.start_comment, "Opening remarks") << "but at the game's start";
  EXPECT_EQ(g.comments.at(4), "Ruy (the Spanish) Lopez");
  EXPECT_EQ(g.variations.at(2), "2. Bc4 Nf6 (2... Bc5 3. Qh5) 3. d3");
}

// Each file's games are listed in order with their moves and White names. In broken.pgn the second
// game's White is "E", since that file's games in between give none.
TEST(ParsePgnGames, FixtureFiles) {
  struct Case {
    const char* file;
    std::vector<std::vector<std::string>> moves;  // per game
    std::vector<std::string> whites;
  };
  const Case cases[] = {
      {"crlf.pgn", {{"d4", "d5", "c4", "e6", "Nc3", "Nf6"}, {"c4", "c5"}}, {"Anna", "Carla"}},
      {"broken.pgn", {{"e4", "e5"}, {"e4", "e5", "Nf3"}}, {"A", "E"}},
      // Moves are replayed from the standard start: the study's moves are illegal there.
      {"fen_tag.pgn", {{"f3", "e5", "g4", "Qh4"}}, {"G"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const auto games = parse_pgn_games(read_text(pgn_fixture(c.file)));
    ASSERT_EQ(games.size(), c.moves.size());
    for (std::size_t i = 0; i < games.size(); ++i) {
      EXPECT_EQ(games[i].moves, c.moves[i]);
      EXPECT_EQ(games[i].white, c.whites[i]);
    }
  }
  // Parsed again for fields the table does not hold: the CRLF file's result, year and a comment
  // whose line break became a space.
  const auto crlf = parse_pgn_games(read_text(pgn_fixture("crlf.pgn")));
  EXPECT_EQ(crlf[0].result, "0-1");
  EXPECT_EQ(crlf[0].date, "1999");
  EXPECT_EQ(crlf[0].comments.at(2), "Queen's gambit") << "a line break in a comment is a space";
  const auto broken = parse_pgn_games(read_text(pgn_fixture("broken.pgn")));
  // The replay stops at the illegal move, but later comments whose ply is already reached are
  // still kept.
  EXPECT_EQ(broken[0].comments.at(2), "never replayed");  // comments are kept past the illegal move
}

TEST(ParsePgnGames, AnnotatedFilesAsOtherProgramsWriteThem) {
  // A ChessBase-style export wrapped at 80 columns, whose comment has a line beginning "[Diagram]".
  const PgnFileGames diagram = load_pgn_file(pgn_fixture("comment_tag_line.pgn"));
  // Two games and an empty left_out: the comment line beginning "[Diagram]" must not start a third
  // game.
  ASSERT_EQ(diagram.games.size(), 2u);
  EXPECT_EQ(diagram.left_out, PgnLeftOut{}) << "no phantom game";
  EXPECT_EQ(diagram.games[0].moves.size(), 15u);
  EXPECT_EQ(diagram.games[0].comments,
            (std::map<std::uint32_t, std::string>{{5, "The Winawer. Black pins the knight at once and [Diagram] White now has a choice."}}));
  EXPECT_EQ(diagram.games[1].comments.at(7), "The classical move order; compare [1] in the notes of round 4.");

  // A byte-order mark before a first tag that is not Event.
  const PgnFileGames bom = load_pgn_file(pgn_fixture("bom_white_first.pgn"));
  ASSERT_EQ(bom.games.size(), 2u);
  EXPECT_EQ(bom.games[0].white, "Petrova, Elena (2210)");
  // The display name has the Elo folded in, while the kept tag holds the name alone.
  EXPECT_EQ(bom.games[0].tags.get(PgnTags::White), "Petrova, Elena");

  // Round brackets inside comments, balanced or not.
  const PgnFileGames brackets = load_pgn_file(pgn_fixture("comment_brackets.pgn"));
  ASSERT_EQ(brackets.games.size(), 1u);
  EXPECT_EQ(brackets.games[0].moves.size(), 20u);
  // Round brackets inside brace comments, balanced or not, neither open side lines nor swallow
  // moves, so all 20 plies survive and no variations appear.
  EXPECT_EQ(brackets.games[0].comments, (std::map<std::uint32_t, std::string>{{5, "see (1"},
                                                                               {6, "no :-("},
                                                                               {11, "the bishop goes to b7 (or a6, as in game 2"},
                                                                               {17, "good (really)"}}));
  EXPECT_TRUE(brackets.games[0].variations.empty());

  // A Lichess study chapter: its text before the first move, nested side lines with comments, several
  // comments on one move, board commands.
  const PgnFileGames study = load_pgn_file(pgn_fixture("study_chapter.pgn"));
  ASSERT_EQ(study.games.size(), 1u);
  const PgnGame& chapter = study.games[0];
  // The start comment, several comments joined on ply 14, and nested side lines stored whole with
  // their inner comments; commands inside comments are dropped.
  EXPECT_EQ(chapter.moves.size(), 21u);
  EXPECT_EQ(chapter.start_comment, "This chapter shows why 5...Nxd5 is risky in the Two Knights Defense.");
  EXPECT_EQ(chapter.comments, (std::map<std::uint32_t, std::string>{{9, "Natural, but risky."},
                                                                     {10, "The Fried Liver."},
                                                                     {12, "And the king is drawn out."},
                                                                     {14, "Bringing more pieces.\nWhite threatens Nxd5."}}));
  EXPECT_EQ(chapter.variations,
            (std::map<std::uint32_t, std::string>{
                {9, "5... Na5! {The main line.} 6. Bb5+ c6 7. dxc6 bxc6 8. Be2 h6 (8... Bd6 9. d3) 9. Nf3"},
                {10, "6. d4! {Better: the Lolli attack.} 6... Bb4+ (6... exd4 7. O-O) 7. c3"},
                {13, "7... Kg8?? {Loses at once.} 8. Bxd5+ Be6 9. Bxe6#"}}));

  // A Lichess game with its analysis and a clock on every move, and a Chess.com game with clocks.
  const PgnFileGames clocks = load_pgn_file(pgn_fixture("clock_commands.pgn"));
  ASSERT_EQ(clocks.games.size(), 2u);
  EXPECT_EQ(clocks.games[0].moves.size(), 14u);
  // Only the words remain once the clock and eval commands are removed, and the second game, whose
  // comments hold nothing but commands, has none.
  EXPECT_EQ(clocks.games[0].comments, (std::map<std::uint32_t, std::string>{
                                          {8, "(0.44 \u2192 -0.10) Inaccuracy. Nf3 was best."},
                                          {12, "(0.12 \u2192 -2.90) Blunder. Nf3 was best."}}));
  EXPECT_EQ(clocks.games[0].variations,
            (std::map<std::uint32_t, std::string>{{8, "5. Nf3 c6 6. Bc4 Bf5"}, {12, "7. Nf3 Bg4 8. h3"}}));
  EXPECT_TRUE(clocks.games[1].comments.empty()) << "clocks only";
  EXPECT_EQ(clocks.games[1].moves.size(), 9u);

  // Long notes wrapped at 80 columns read as they were written, a line break as a space.
  const PgnFileGames wrapped = load_pgn_file(pgn_fixture("wrapped_comments.pgn"));
  ASSERT_EQ(wrapped.games.size(), 1u);
  EXPECT_EQ(wrapped.games[0].moves.size(), 33u);
  EXPECT_EQ(wrapped.games[0].start_comment,
            "Played in a box at the Paris opera during a performance of The Barber of Seville, against two allies who "
            "consulted on every move.");
  EXPECT_EQ(wrapped.games[0].comments,
            (std::map<std::uint32_t, std::string>{
                {5, "A dubious pin: the bishop will soon be exchanged, and Black gives up the two bishops for nothing."},
                {17, "Black tries to drive the bishop away, but this move already loses material."},
                {30, "The famous queen sacrifice. The King has no escape."}}));

  // Every one reads the same as a pasted text, on one thread or several.
  for (const char* file : {"comment_tag_line.pgn", "bom_white_first.pgn", "comment_brackets.pgn", "study_chapter.pgn",
                           "clock_commands.pgn", "wrapped_comments.pgn", "null_moves.pgn"})
    for (unsigned threads : {1u, 4u}) {
      // For every file, on 1 and 4 threads, the text parse and the file load must agree on games
      // and left_out counts. The file load gets pgn_file_game_limit as well, so these files are
      // assumed to hold fewer games than that limit.
      const PgnFileGames text = parse_pgn_collection(read_text(pgn_fixture(file)), pgn_parse_game_limit, threads);
      const PgnFileGames read = load_pgn_file(pgn_fixture(file), pgn_file_game_limit, pgn_parse_game_limit, threads);
      EXPECT_EQ(text.games, read.games) << file;
      EXPECT_EQ(text.left_out, read.left_out) << file;
      // The plain read followed by the default parse must give the same games as well.
      EXPECT_EQ(parse_pgn_games(read_pgn_file(pgn_fixture(file))), read.games) << file;
    }
}

// A line that is not valid UTF-8 is taken as Windows-1252 and converted, so the text read from a
// file is always valid UTF-8. Parsing the raw bytes converts the same way, and so does the file
// load.
TEST(PgnText, LinesNotInUtf8AreReadAsWindows1252) {
  // Reading the file reads the lines that are not UTF-8 as Latin-1: the game keeps its name as written.
  const std::string read = read_pgn_file(pgn_fixture("latin1.pgn"));
  EXPECT_TRUE(is_valid_utf8(read));
  EXPECT_EQ(read, "[Event \"Latin-1 names\"]\n[White \"M\xC3\xBCller\"]\n[Black \"Petrosjan\"]\n[Result \"1-0\"]\n\n"
                  "1. e4 {gut gespielt \xC3\xA9} e5 1-0\n");

  // Parsing the raw bytes directly reads them the same way, so both reads give one game.
  const auto games = parse_pgn_games(read_text(pgn_fixture("latin1.pgn")));
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].white, "M\xC3\xBCller");
  EXPECT_EQ(games[0].comments.at(0), "gut gespielt \xC3\xA9");
  EXPECT_EQ(games[0].moves, (std::vector<std::string>{"e4", "e5"}));
  EXPECT_EQ(parse_pgn_games(read), games);
  EXPECT_EQ(load_pgn_file(pgn_fixture("latin1.pgn")).games, games);

  // Line by line: a UTF-8 line of the same text stays as it is, so a collection written partly by a
  // newer program keeps both kinds of names; Windows-1252's letters above Latin-1 come out too.
  const std::string mixed = "[Event \"x\"]\n[White \"M\xC3\xBCller\"]\n[Black \"\x8Aimkov\xE1\"]\n\n1. e4 {\x93quoted\x94} *\n";
  // One line holds valid UTF-8 and another holds single-byte letters; each line is judged on its
  // own, so the UTF-8 name passes unchanged while the other line is converted.
  const auto both = parse_pgn_games(mixed);
  ASSERT_EQ(both.size(), 1u);
  EXPECT_EQ(both[0].white, "M\xC3\xBCller");
  EXPECT_EQ(both[0].black, "\xC5\xA0imkov\xC3\xA1");  // Šimková
  EXPECT_EQ(both[0].comments.at(0), "\xE2\x80\x9Cquoted\xE2\x80\x9D");
  // The mixed bytes are written to a file so the file path is checked with line-by-line conversion
  // too.
  EXPECT_EQ(load_pgn_file(temp_file("mixed.pgn", mixed)).games, both);
}

// Of the four games, the one set up from a position is left out (set_up = 1) and the other three
// are kept in file order. The kept tags hold raw values, apart from the Elo folding done for the
// display names.
TEST(PgnCollection, AnOldCollectionKeepsItsGamesAndSaysWhichItLeavesOut) {
  // An ordinary game, a study set up from a position, an under-promotion and a Latin-1 game.
  const std::string path = pgn_fixture("old_collection.pgn");
  const PgnFileGames read = load_pgn_file(path);
  EXPECT_EQ(read.left_out, (PgnLeftOut{.set_up = 1, .no_moves = 0}));
  ASSERT_EQ(read.games.size(), 3u);
  const PgnGame& ordinary = read.games[0];
  EXPECT_EQ(ordinary.white, "Carlsen, Magnus (2859)");
  EXPECT_EQ(ordinary.tags.get(PgnTags::White), "Carlsen, Magnus");
  EXPECT_EQ(ordinary.tags.get(PgnTags::WhiteElo), "2859");
  EXPECT_EQ(ordinary.tags.get(PgnTags::BlackElo), "2764");
  EXPECT_EQ(ordinary.tags.get(PgnTags::Event), "Tata Steel Masters");
  EXPECT_EQ(ordinary.tags.get(PgnTags::Site), "Wijk aan Zee NED");
  EXPECT_EQ(ordinary.tags.get(PgnTags::Date), "2023.01.14");
  EXPECT_EQ(ordinary.tags.get(PgnTags::Round), "1");
  EXPECT_EQ(ordinary.result, "1/2-1/2");
  const PgnGame& promotion = read.games[1];
  EXPECT_EQ(promotion.moves, split("a4 b5 axb5 a6 bxa6 Bb7 axb7 Nc6 bxa8=N Qxa8 e3"));
  EXPECT_EQ(promotion.tags.get(PgnTags::BlackElo), std::nullopt);
  const PgnGame& latin1 = read.games[2];
  EXPECT_EQ(latin1.white, "M\xC3\xBCller, J\xC3\xBCrgen");
  EXPECT_EQ(latin1.black, "\xC5\xA0imkov\xC3\xA1, Zo\xC3\xAB");
  EXPECT_EQ(latin1.tags.get(PgnTags::Site), "M\xC3\xBCnchen GER");
  EXPECT_TRUE(latin1.comments.empty()) << "its comment before the first move stands under no move";
  EXPECT_EQ(latin1.result, "0-1");
  // The whole text parsed at once (as pasted or downloaded) gives the same.
  const PgnFileGames parsed = parse_pgn_collection(read_text(path));
  EXPECT_EQ(parsed.games, read.games);
  EXPECT_EQ(parsed.left_out, read.left_out);
}

// Each text is parsed on 1 and 4 threads and loaded from a file, and every path must give the same
// kept-game count and PgnLeftOut. Brace-initialised PgnLeftOut values list set_up first, then
// no_moves. A FEN equal to the standard start is no set-up, while a FEN that does not read counts
// as one.
TEST(PgnCollection, GamesLeftOutAndWhy) {
  const std::string ordinary = "[Event \"o\"]\n\n1. e4 e5 *\n\n";
  struct Case {
    const char* name;
    std::string text;
    std::size_t games;
    PgnLeftOut left_out;
  };
  const Case cases[] = {
      {"a set-up position", "[Event \"s\"]\n[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\"]\n\n1. e4 *\n\n" + ordinary,
       1, {1, 0}},
      {"a set-up position whose moves are also legal from the start",
       "[Event \"s\"]\n[SetUp \"1\"]\n[FEN \"rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R b KQkq - 1 1\"]\n\n1... e5 *\n\n",
       0, {1, 0}},
      {"the start position written out is no set-up",
       "[Event \"s\"]\n[SetUp \"1\"]\n[FEN \"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\"]\n\n1. e4 *\n\n", 1,
       {0, 0}},
      {"a FEN that does not read", "[Event \"s\"]\n[FEN \"not a position\"]\n\n1. e4 *\n\n" + ordinary, 1, {1, 0}},
      {"no moves, and a first move that is not legal", "[Event \"a\"]\n[Result \"*\"]\n\n*\n\n[Event \"b\"]\n\n1. e5 *\n\n" + ordinary,
       1, {0, 2}},
      {"tags without an Event tag count as a game", "[White \"w\"]\n\n1. Ke2 *\n\n" + ordinary, 1, {0, 1}},
      {"text before the first game is none", "Collected by me.\n\n" + ordinary, 1, {0, 0}},
      {"blank chunks are none", "\n\n[Event \n\n" + ordinary, 1, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (unsigned threads : {1u, 4u}) {
      const PgnFileGames parsed = parse_pgn_collection(c.text, pgn_parse_game_limit, threads);
      EXPECT_EQ(parsed.games.size(), c.games);
      EXPECT_EQ(parsed.left_out, c.left_out);
    }
    const PgnFileGames read = load_pgn_file(temp_file("left_out.pgn", c.text));
    EXPECT_EQ(read.games.size(), c.games);
    EXPECT_EQ(read.left_out, c.left_out);
  }
  // Only games before the limit count: the serial read would never reach the later ones.
  const std::string set_up = "[Event \"s\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\"]\n\n1. e4 *\n\n";
  // Games in order: set-up, ordinary, set-up, ordinary, set-up. Limit 1 fills at the first
  // ordinary game, after one set-up game; limit 2 fills after two. Limit 3 is never filled, since
  // only two games are kept, so all three set-up games are counted. Left-out counts thus cover
  // only the stretch the parse passes before the limit fills.
  const std::string text = set_up + ordinary + set_up + ordinary + set_up;
  for (unsigned threads : {1u, 3u}) {
    EXPECT_EQ(parse_pgn_collection(text, 1, threads).left_out.set_up, 1u) << threads;
    EXPECT_EQ(parse_pgn_collection(text, 2, threads).left_out.set_up, 2u) << threads;
    EXPECT_EQ(parse_pgn_collection(text, 3, threads).left_out.set_up, 3u) << threads;
  }
}

// Kept tags undo the "\\\"" and "\\\\" escapes once, keep an empty WhiteElo as a present empty
// value, and leave absent tags as nullopt. The Date tag stays whole while the game's date field
// holds only its year.
TEST(PgnCollection, TagsKeptForASavedCopy) {
  const auto games = parse_pgn_games(
      "[Event \"Say \\\"hello\\\" \\\\ bye\"]\n[Round \"4.2\"]\n[White \"A\"]\n[WhiteElo \"\"]\n"
      "[Date \"2001.02.03\"]\n\n1. e4 *\n\n[Event \"bare\"]\n\n1. d4 *\n");
  ASSERT_EQ(games.size(), 2u);
  EXPECT_EQ(games[0].tags.get(PgnTags::Event), "Say \"hello\" \\ bye") << "escapes read";
  EXPECT_EQ(games[0].tags.get(PgnTags::Round), "4.2");
  EXPECT_EQ(games[0].tags.get(PgnTags::Date), "2001.02.03");
  EXPECT_EQ(games[0].date, "2001");
  EXPECT_EQ(games[0].tags.get(PgnTags::WhiteElo), "");
  EXPECT_EQ(games[0].tags.get(PgnTags::Black), std::nullopt);
  EXPECT_EQ(games[0].tags.get(PgnTags::Site), std::nullopt);
  EXPECT_EQ(games[1].tags.get(PgnTags::Event), "bare");
  EXPECT_EQ(games[1].tags.get(PgnTags::White), std::nullopt);
}

TEST(PgnText, Utf16FilesAreToldApart) {
  // Builds UTF-16 text by pairing each ASCII byte with a zero byte, after it for little-endian and
  // before it for big-endian. Detection must work with or without the byte-order mark.
  std::string le_text, be_text;
  for (char c : std::string_view("[Event \"x\"]\n\n1. e4 *\n")) {
    le_text += std::string{c, '\0'};
    be_text += std::string{'\0', c};
  }
  const struct {
    const char* name;
    std::string bytes;
    PgnTextIssue issue;
  } cases[] = {
      {"little-endian with a mark", "\xFF\xFE" + le_text, PgnTextIssue::utf16},
      {"big-endian with a mark", "\xFE\xFF" + be_text, PgnTextIssue::utf16},
      {"little-endian without a mark", le_text, PgnTextIssue::utf16},
      {"big-endian without a mark", be_text, PgnTextIssue::utf16},
      {"UTF-8", "[Event \"x\"]\n\n1. e4 *\n", PgnTextIssue::none},
      {"UTF-8 with its mark", "\xEF\xBB\xBF[Event \"x\"]\n\n1. e4 *\n", PgnTextIssue::none},
      {"Latin-1", read_text(pgn_fixture("latin1.pgn")), PgnTextIssue::none},
      {"a single letter", "e", PgnTextIssue::none},
  };
  // pgn_text_issue on the bytes, read_pgn_file_text and load_pgn_file must report the same issue.
  // For UTF-16 the read gives empty text, not a misread of the zero-filled bytes.
  for (const auto& c : cases) {
    EXPECT_EQ(pgn_text_issue(c.bytes), c.issue) << c.name;
    const fs::path path = temp_file("encoding.pgn", c.bytes);
    const PgnFileText read = read_pgn_file_text(path);
    EXPECT_EQ(read.issue, c.issue) << c.name;
    EXPECT_EQ(load_pgn_file(path).issue, c.issue) << c.name;
    if (c.issue == PgnTextIssue::utf16) EXPECT_EQ(read.text, "") << c.name;
  }
}

// The read stops at the first line longer than pgn_line_limit and keeps only the text before it,
// so a game after that line is lost even though its lines are short. A line exactly pgn_line_limit
// bytes long is still read.
TEST(PgnText, LinesPastTheLimitEndTheRead) {
  // A file without line breaks (or a device such as /dev/zero) is read only up to the line limit.
  const std::string game = "[Event \"kept\"]\n\n1. e4 *\n\n";
  const struct {
    const char* name;
    std::string bytes;
    std::string text;
    PgnTextIssue issue;
  } cases[] = {
      {"one endless line", std::string(pgn_line_limit + 1, 'x'), "", PgnTextIssue::line_too_long},
      {"games before the long line stay", game + std::string(pgn_line_limit + 1, '1') + "\n" + game, game,
       PgnTextIssue::line_too_long},
      {"a line just at the limit is read", std::string(pgn_line_limit, 'y') + "\n", std::string(pgn_line_limit, 'y') + "\n",
       PgnTextIssue::none},
  };
  for (const auto& c : cases) {
    const fs::path path = temp_file("long_line.pgn", c.bytes);
    const PgnFileText read = read_pgn_file_text(path, pgn_no_game_limit);
    EXPECT_EQ(read.issue, c.issue) << c.name;
    // Compared with == inside EXPECT_TRUE so that a failure prints only the size, not two strings
    // of pgn_line_limit bytes.
    EXPECT_TRUE(read.text == c.text) << c.name << ": " << read.text.size() << " bytes";
    const PgnFileGames loaded = load_pgn_file(path, pgn_no_game_limit);
    EXPECT_EQ(loaded.issue, c.issue) << c.name;
    // The loaded games must equal those parsed from the text the read keeps, so nothing after the
    // long line is parsed.
    EXPECT_EQ(loaded.games, parse_pgn_games(c.text)) << c.name;
  }
}

// The FIFO is made fresh each run. remove() first clears one left by an earlier run, since mkfifo
// fails when the name exists.
TEST(PgnText, WhatIsNoFileIsNeverOpened) {
  // A FIFO would hold the open until a writer came (for ever, for the library's reader thread); a
  // device may never end. Neither is opened, and the read says why it gave nothing.
  const fs::path fifo = fs::path(std::getenv("TALVORIC_TEST_HOME")) / "games.fifo";
  fs::remove(fifo);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    fs::path path;
    PgnTextIssue issue;
  } cases[] = {
      {fifo, PgnTextIssue::not_a_file},
      {"/dev/zero", PgnTextIssue::not_a_file},
      {"/dev/null", PgnTextIssue::not_a_file},
      {std::getenv("TALVORIC_TEST_HOME"), PgnTextIssue::not_a_file},  // a folder
      {"/nonexistent/file.pgn", PgnTextIssue::none},                   // nothing there: no text, nothing to say
  };
  for (const auto& c : cases) {
    // Paths that do not exist are skipped here, which covers the nonexistent case; that case is
    // checked separately after the loop.
    if (!fs::exists(c.path)) continue;
    const PgnFileText read = read_pgn_file_text(c.path);
    EXPECT_EQ(read.issue, c.issue) << c.path;
    EXPECT_EQ(read.text, "") << c.path;
    // Checked under both the file limit and no limit, so neither read path opens these.
    for (const std::size_t limit : {pgn_file_game_limit, pgn_no_game_limit}) {
      const PgnFileGames loaded = load_pgn_file(c.path, limit);
      EXPECT_EQ(loaded.issue, c.issue) << c.path;
      EXPECT_TRUE(loaded.games.empty()) << c.path;
    }
  }
  // A missing file gives no games and no issue.
  EXPECT_EQ(load_pgn_file("/nonexistent/file.pgn").issue, PgnTextIssue::none);
  fs::remove(fifo);
}

TEST(PgnTags, LongValuesAreCutOnACharacter) {
  const std::string huge_ascii(1'000'000, 'a');
  std::string huge_umlaut;
  for (int i = 0; i < 500'000; ++i) huge_umlaut += "\xC3\xBC";  // ü
  const std::string ellipsis = "\xE2\x80\xA6";
  // The names, Elo, result and date are each far longer than the tag limit; White is made of
  // two-byte characters.
  const std::string text = "[Event \"x\"]\n[White \"" + huge_umlaut + "\"]\n[Black \"" + huge_ascii + "\"]\n[WhiteElo \"" +
                           huge_ascii + "\"]\n[Result \"" + huge_ascii + "\"]\n[Date \"1" + huge_umlaut + "\"]\n\n1. e4 *\n";
  const fs::path path = temp_file("huge_tags.pgn", text);
  const auto games = load_pgn_file(path).games;
  ASSERT_EQ(games.size(), 1u);
  const PgnGame& g = games[0];
  std::string umlauts;
  for (int i = 0; i < 999; ++i) umlauts += "\xC3\xBC";
  // The cut counts characters, not bytes: 999 ASCII letters and 999 two-byte "ü" both come before
  // the ellipsis. The Elo is cut first and then folded into the cut name.
  EXPECT_EQ(g.white, umlauts + ellipsis + " (" + huge_ascii.substr(0, 999) + ellipsis + ")");
  EXPECT_EQ(g.black, huge_ascii.substr(0, 999) + ellipsis);
  EXPECT_EQ(g.result, huge_ascii.substr(0, 999) + ellipsis);
  // The date's first four bytes, "1" plus one "ü" and half of the next, end inside a character, so
  // the whole value is used as the date and then cut like any other value.
  EXPECT_EQ(g.date, "1" + umlauts.substr(0, 998 * 2) + ellipsis) << "a year that cannot be cut at four bytes";
  EXPECT_EQ(g.moves, (std::vector<std::string>{"e4"}));
  EXPECT_EQ(parse_pgn_games(text), games);

  // At the limit a value stays whole.
  const std::string limit_name(pgn_tag_limit, 'n');
  // A value exactly pgn_tag_limit characters long is whole; one character more leaves
  // pgn_tag_limit - 1 characters plus the ellipsis.
  EXPECT_EQ(parse_pgn_games("[White \"" + limit_name + "\"]\n\n1. e4 *")[0].white, limit_name);
  EXPECT_EQ(parse_pgn_games("[White \"" + limit_name + "n\"]\n\n1. e4 *")[0].white, limit_name.substr(1) + ellipsis);
}

TEST(PgnText, FileLoadIsTheReadThenTheParse) {
  // The file is parsed as it is read, in slices: the games are those of the whole text.
  const std::string long_comment(300'000, 'c');
  std::string big;
  // 4000 games, each with a tag-like "[Event inside" in mid-movetext and a side line. Games 7,
  // 1007, 2007 and 3007 carry a 300,000-byte comment, so their text spans the slices the load
  // parses as it reads. The text before the first game checks that a partial game there is handled
  // the same way.
  for (int i = 0; i < 4000; ++i)
    big += "[Event \"g" + std::to_string(i) + "\"]\n[White \"W" + std::to_string(i) + "\"]\n\n1. e4 {" +
           (i % 1000 == 7 ? long_comment : "c") + "} e5 2. Nf3 [Event inside\n(2. d4) *\n\n";
  const fs::path big_path = temp_file("slices.pgn", "before the first game\n1. d4\n\n" + big);
  const fs::path no_events = temp_file("no_events.pgn", many_lines_without_events());
  const struct {
    const char* name;
    fs::path path;
    std::size_t file_games, parse_games;
  } cases[] = {
      {"defaults", big_path, pgn_file_game_limit, pgn_parse_game_limit},
      {"everything", big_path, pgn_no_game_limit, pgn_no_game_limit},
      {"parse limit first", big_path, pgn_no_game_limit, 1500},
      {"one game", big_path, pgn_no_game_limit, 1},
      {"file limit first", big_path, 700, pgn_no_game_limit},
      {"no event tags", no_events, pgn_no_game_limit, pgn_no_game_limit},
      {"fixture", pgn_fixture("collection.pgn"), pgn_file_game_limit, pgn_parse_game_limit},
      {"crlf fixture", pgn_fixture("crlf.pgn"), pgn_file_game_limit, pgn_parse_game_limit},
      {"missing file", "/nonexistent/file.pgn", pgn_file_game_limit, pgn_parse_game_limit},
  };
  // Each case pairs a file limit with a parse limit and runs on 1 and 4 threads; the expected
  // games come from reading the file whole and then parsing that text.
  for (const auto& c : cases)
    for (unsigned threads : {1u, 4u}) {
      const auto expected = parse_pgn_games(read_pgn_file(c.path, c.file_games), c.parse_games, threads);
      EXPECT_EQ(load_pgn_file(c.path, c.file_games, c.parse_games, threads).games, expected)
          << c.name << ", " << threads << " threads";
    }
}

TEST(PgnText, ReadFileDropsCarriageReturnsAndKeepsLines) {
  // Lines read from a file end in "\n" alone, whatever ending they had. A final line without an
  // ending gains one, so "a\r\nb" reads as "a\nb\n". An empty file, a missing file and a folder
  // all read as "".
  EXPECT_EQ(read_pgn_file(pgn_fixture("crlf.pgn")).find('\r'), std::string::npos);
  EXPECT_EQ(read_pgn_file(temp_file("last.pgn", "a\r\nb")), "a\nb\n");
  EXPECT_EQ(read_pgn_file(temp_file("empty.pgn", "")), "");
  EXPECT_EQ(read_pgn_file("/nonexistent/file.pgn"), "");
  EXPECT_EQ(read_pgn_file(std::getenv("TALVORIC_TEST_HOME")), "");  // a folder
}

// The read as the rule says it, one line at a time: a line ends at "\n", "\r\n" or "\r", a line that is
// not UTF-8 is read as Windows-1252, and the read stops before the tag line that starts game
// max_games + 1 (the first tag line, or one after movetext).
std::string read_line_by_line(const std::string& bytes, std::size_t max_games) {
  // Reference model for read_pgn_file_text, compared byte for byte with it below.
  std::string out;
  std::size_t games = 0;
  // Starts true so that the very first tag line counts as beginning a game.
  bool movetext = true;
  for (std::size_t pos = 0; pos < bytes.size();) {
    std::size_t end = bytes.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = bytes.size();
    std::string_view line(bytes.data() + pos, end - pos);
    // A "\r" directly followed by "\n" is one line end: end moves onto the "\n" so that pos skips
    // both. A lone "\r" or "\n" ends the line by itself.
    if (end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n') ++end;
    // A tag line is "[" followed by a letter. It begins a new game only after movetext. When the
    // count before the increment equals max_games the read stops before this line; with max_games
    // 1, the second game's first tag line breaks the loop.
    if (line.size() > 1 && line[0] == '[' && std::isalpha(static_cast<unsigned char>(line[1]))) {
      if (movetext && games++ == max_games) break;
      movetext = false;
    } else if (line.find_first_not_of(" \t\r\f\v") != std::string_view::npos) {
      movetext = true;
    }
    out += is_valid_utf8(line) ? std::string(line) : windows1252_to_utf8(line);
    out += '\n';
    pos = end + 1;
  }
  return out;
}

TEST(PgnText, ReadIsTheLineByLineReadAcrossBlocks) {
  // Several megabytes, so that lines are cut by the read's blocks: CRLF games, games of old Mac files
  // (a lone "\r" ends each line), a Latin-1 name, a long comment line, and no line end at the very end.
  std::string bytes;
  // Lines end in "\r\n", "\n" or a lone "\r" by game number modulo 3. Every 97th game from game 5
  // has a Latin-1 "ü" byte, and every 500th from game 3 has a 300,000-byte comment. Growing to
  // 5,000,000 bytes makes the file's read blocks cut lines.
  for (int i = 0; bytes.size() < 5'000'000; ++i) {
    const std::string nl = i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r";
    bytes += "[Event \"g" + std::to_string(i) + "\"]" + nl + "[White \"" + (i % 97 == 5 ? "M\xFCller" : "W") + "\"]" + nl +
             "[Black \"B\"]" + nl + nl + "1. e4 {" + std::string(i % 500 == 3 ? 300'000 : 20, 'c') + "} e5 *" + nl + nl;
  }
  // The last game has no line end, so the read must add one.
  bytes += "[Event \"last\"]\n\n1. d4";
  const fs::path path = temp_file("blocks.pgn", bytes);
  std::size_t all_games = 0;
  // Counts every "[Event " in the bytes, the final game included, so all_games and all_games - 1
  // test the limit at the file's real end.
  for (std::size_t at = bytes.find("[Event "); at != std::string::npos; at = bytes.find("[Event ", at + 1)) ++all_games;
  for (const std::size_t limit : {pgn_no_game_limit, all_games, all_games - 1, std::size_t{20'000}, std::size_t{5}, std::size_t{0}}) {
    const std::string expected = read_line_by_line(bytes, limit);
    const PgnFileText read = read_pgn_file_text(path, limit);
    EXPECT_EQ(read.issue, PgnTextIssue::none) << limit;
    EXPECT_TRUE(read.text == expected) << "limit " << limit << ": " << read.text.size() << " bytes, expected " << expected.size();
    // The file load with the same file limit and no parse limit must give the games of the model's
    // text.
    EXPECT_EQ(load_pgn_file(path, limit, pgn_no_game_limit).games, parse_pgn_games(expected, pgn_no_game_limit)) << limit;
  }
  // Every limit on a short file of valid UTF-8 (games 6 to 45), the one around its number of games included.
  const std::size_t from = bytes.find("[Event \"g6\"");
  const std::string head = bytes.substr(from, bytes.find("[Event \"g46\"") - from);
  const fs::path short_path = temp_file("short.pgn", head);
  for (std::size_t limit = 0; limit <= 41; ++limit)
    EXPECT_TRUE(read_pgn_file(short_path, limit) == read_line_by_line(head, limit)) << "limit " << limit;
}

// Game i gets Event "g<i>" and White "W<i>", so a game's position in the output can be read off
// its White name.
std::string many_games(int count, const char* movetext) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "[Event \"g" + std::to_string(i) + "\"]\n[White \"W" + std::to_string(i) + "\"]\n\n" + movetext + "\n\n";
  return text;
}

TEST(PgnLimits, FileAndParseLimits) {
  // A line longer than the read block must survive whole.
  const std::string long_comment(200'000, 'x');
  // The 2500 games each carry only the first 10 characters of the long comment.
  const std::string text = many_games(2500, ("1. e4 {" + long_comment.substr(0, 10) + "} e5 *").c_str());
  const fs::path path = temp_file("big.pgn", "[Event \"long\"]\n\n1. d4 {" + long_comment + "} *\n\n" + text);
  const std::string read = read_pgn_file(path);
  const auto from_file = parse_pgn_games(read);
  // The default file limit stops the read after 2000 games: the "long" game, which has no White
  // tag, and then W0 to W1998.
  ASSERT_EQ(from_file.size(), 2000u);
  EXPECT_EQ(from_file[0].comments.at(0), long_comment);
  EXPECT_EQ(from_file.back().white, "W1998");
  // Without a game limit the whole file is read byte for byte, as its lines are UTF-8 and end in
  // "\n".
  EXPECT_EQ(read_pgn_file(path, pgn_no_game_limit).size(), read_text(path.string()).size());

  // The default parse limit keeps 3000 of 3100 games; pgn_no_game_limit keeps all.
  EXPECT_EQ(parse_pgn_games(many_games(3100, "1. e4 *")).size(), 3000u);
  EXPECT_EQ(parse_pgn_games(many_games(3100, "1. e4 *"), pgn_no_game_limit).size(), 3100u);
  // Games without a legal move do not count towards the limit.
  const auto mixed = parse_pgn_games(many_games(50, "1. e5 *") + many_games(3000, "1. d4 *"));
  // "1. e5" is not legal for White, so those 50 games are left out and do not count, and all 3000
  // kept games are d4 games.
  ASSERT_EQ(mixed.size(), 3000u);
  EXPECT_EQ(mixed.front().moves[0], "d4");
}

TEST(PgnGameSplit, GamesBeginWhereTheirTagsBegin) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<std::string> whites;
    std::vector<std::size_t> plies;
  };
  // Which lines start a game: tags begin a game only after movetext or at the text's start, blank
  // lines inside tag sections or movetext start none, and lines inside an open comment start none
  // unless they are a whole tag pair. The cases indexed below are 3, 4 and 5 of this array, so
  // reordering it changes those checks.
  const Case cases[] = {
      {"no Event tag", "[White \"A\"]\n[Black \"B\"]\n\n1. e4 e5 1-0\n\n[White \"C\"]\n[Black \"D\"]\n\n1. d4 d5 0-1\n",
       {"A", "C"}, {2, 2}},
      {"Black and White before Event", "[Black \"B\"]\n[White \"A\"]\n[Event \"e\"]\n\n1. e4 *\n\n"
       "[White \"C\"]\n[Event \"e\"]\n\n1. d4 *\n", {"A", "C"}, {1, 1}},
      {"tags right after moves without a result", "[White \"A\"]\n\n1. e4 e5\n[White \"C\"]\n\n1. d4 d5 *\n",
       {"A", "C"}, {2, 2}},
      // A round's games written with their tags only: each is a game, though without moves.
      {"a tag the tags before gave begins a game after a blank line",
       "[Event \"a\"]\n[Site \"x\"]\n\n[Event \"b\"]\n[White \"W\"]\n\n1. e4 *\n", {"W"}, {1}},
      {"tag sections of different tags with a blank line between are one game's",
       "[Event \"a\"]\n[Site \"x\"]\n\n[White \"W\"]\n\n1. e4 *\n", {"W"}, {1}},
      {"a text without tag lines: blank lines end no game, a termination marker does",
       "1. e4 e5\n\n2. Nf3 Nc6 *\n\n3. Bb5 *", {"Unknown"}, {4}},
      {"moves before the first tags are a game of their own", "1. e4 e5 *\n\n[White \"B\"]\n\n1. d4 *\n",
       {"Unknown", "B"}, {2, 1}},
      {"a bracket that opens no tag stays in the movetext", "[White \"A\"]\n\n1. e4 e5 {a note\n[1] from the book} 2. Nf3 *\n",
       {"A"}, {3}},
      {"tags then moves on one line", "[White \"A\"]\n[Black \"B\"] 1. e4 e5 *\n", {"A"}, {2}},
      // Comments are followed across lines: a line inside one starts no game.
      {"a comment's line that begins with a bracket and a letter",
       "[White \"A\"]\n\n1. e4 e6 2. d4 d5 3. Nc3 Bb4 {The Winawer.\n[Diagram] White now has a choice.} 4. e5 *\n"
       "\n[White \"C\"]\n\n1. c4 *\n",
       {"A", "C"}, {7, 1}},
      {"a comment over several lines with a tag-like line and blank lines",
       "[White \"A\"]\n\n1. e4 {Notes:\n\n[Event something]\n\nend} e5 *\n", {"A"}, {2}},
      {"a whole tag pair line ends a comment left open", "[White \"A\"]\n\n1. e4 {left open\n\n[White \"B\"]\n\n1. d4 *\n",
       {"A", "B"}, {1, 1}},
      {"a semicolon comment ends at its line", "[White \"A\"]\n\n1. e4 ; {no brace comment\n[White \"B\"]\n\n1. d4 *\n",
       {"A", "B"}, {1, 1}},
      {"a brace in a tag value opens nothing", "[White \"A {x\"]\n\n1. e4 *\n\n[White \"B\"]\n\n1. d4 *\n",
       {"A {x", "B"}, {1, 1}},
      {"a comment across lines in CRLF text", "[White \"A\"]\r\n\r\n1. e4 {one\r\n[Diagram] two} e5 *\r\n\r\n[White \"B\"]\r\n\r\n1. d4 *\r\n",
       {"A", "B"}, {2, 1}},
      // A UTF-8 byte-order mark is no part of the first line.
      {"a byte-order mark before the first tag", "\xEF\xBB\xBF[White \"A\"]\n[Black \"B\"]\n\n1. e4 *\n\n[White \"C\"]\n\n1. d4 *\n",
       {"A", "C"}, {1, 1}},
      {"a byte-order mark before movetext without tags", "\xEF\xBB\xBF" "1. e4 e5 *\n", {"Unknown"}, {2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The games must match on 1 and 4 threads.
    for (unsigned threads : {1u, 4u}) {
      const auto games = parse_pgn_games(c.text, pgn_parse_game_limit, threads);
      ASSERT_EQ(games.size(), c.whites.size());
      for (std::size_t i = 0; i < games.size(); ++i) {
        EXPECT_EQ(games[i].white, c.whites[i]);
        EXPECT_EQ(games[i].moves.size(), c.plies[i]);
      }
    }
    const fs::path path = temp_file("split.pgn", c.text);
    EXPECT_EQ(load_pgn_file(path).games, parse_pgn_games(c.text));
    // The file limit counts the games that tags begin the same way: one such game read is the first.
    const PgnFileGames all = parse_pgn_collection(c.text);
    // Only for texts whose first line is a tag line, optionally after a byte-order mark. There the
    // file limit 1 reads exactly one game, which is either kept and equal to the whole parse's
    // first game or counted as left out.
    if (std::string_view(c.text).starts_with("[") || std::string_view(c.text).starts_with("\xEF\xBB\xBF[")) {
      const PgnFileGames first = parse_pgn_collection(read_pgn_file(path, 1));
      EXPECT_EQ(first.games.size() + first.left_out.total(), 1u);
      if (!first.games.empty()) EXPECT_EQ(first.games[0], all.games[0]);
    }
  }
  // The game of tags only is left out for its want of moves; the next has only its own tags.
  const PgnFileGames parted = parse_pgn_collection(cases[3].text);
  // The tag-only game before the blank line goes to no_moves, and its Site tag is not carried into
  // the next game.
  EXPECT_EQ(parted.left_out, (PgnLeftOut{.set_up = 0, .no_moves = 1}));
  EXPECT_EQ(parted.games[0].tags.get(PgnTags::Event), "b");
  EXPECT_EQ(parted.games[0].tags.get(PgnTags::Site), std::nullopt);
  const auto merged = parse_pgn_games(cases[4].text);
  EXPECT_EQ(merged[0].tags.get(PgnTags::Event), "a");
  EXPECT_EQ(merged[0].tags.get(PgnTags::Site), "x");
  // Without tags the termination marker ends the first game; the text after it starts with "3.
  // Bb5", which is no legal first move, so that second game is left out.
  EXPECT_EQ(parse_pgn_collection(cases[5].text).left_out, (PgnLeftOut{.set_up = 0, .no_moves = 1})) << "3. Bb5 is no first move";
}

// Only "\\\"" and "\\\\" are escapes; a backslash before any other character stays. Both the
// display names and the kept tags are unescaped once.
TEST(PgnNames, EscapesAreReadForTheScreen) {
  const auto games = parse_pgn_games(read_text(pgn_fixture("escaped_names.pgn")));
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].white, "O\"Neil, P. (2100)");
  EXPECT_EQ(games[0].black, "Back\\slash, B.");
  // The kept tags are read the same way, once: a saved copy escapes them again.
  EXPECT_EQ(games[0].tags.get(PgnTags::White), "O\"Neil, P.");
  EXPECT_EQ(games[0].tags.get(PgnTags::Black), "Back\\slash, B.");
  EXPECT_EQ(games[0].tags.get(PgnTags::Event), "Club \"Rapid\" night");
  const struct {
    const char* line;
    const char* white;
  } cases[] = {
      {"[White \"A\\\"\"]", "A\""},                  // an escaped quote at the end
      {"[White \"A\\\\\"]", "A\\"},                 // an escaped backslash at the end
      {"[White \"C:\\new\"]", "C:\\new"},            // a backslash before a letter stays
      {"[White \"Dr. \"Q\" [GM]\"]", "Dr. \"Q\" [GM"},  // no PGN string: the rest of the line, as before
  };
  for (const auto& c : cases) {
    const auto read = parse_pgn_games(std::string(c.line) + "\n\n1. e4 *\n");
    ASSERT_EQ(read.size(), 1u) << c.line;
    EXPECT_EQ(read[0].white, c.white) << c.line;
  }
}

TEST(PgnLimits, GamesPastTheLimitAreCounted) {
  // 4,303 games, two of them left out among the first: the limit counts games, so 3000 are read.
  std::string text = many_games(2, "1. e5 *") + many_games(4301, "1. e4 *");
  const fs::path path = temp_file("over_the_cap.pgn", text);
  const struct {
    const char* name;
    PgnFileGames read;
    std::size_t games, past_limit;
  } cases[] = {
      {"text", parse_pgn_collection(text), 3000, 1301},
      {"text on one thread", parse_pgn_collection(text, pgn_parse_game_limit, 1), 3000, 1301},
      {"file read whole", load_pgn_file(path, pgn_no_game_limit), 3000, 1301},
      {"file read to its limit", load_pgn_file(path), 1998, 2303},
      {"file with a larger limit", load_pgn_file(path, 5000, 5000), 4301, 0},
      {"no limit at all", load_pgn_file(path, pgn_no_game_limit, pgn_no_game_limit), 4301, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.read.games.size(), c.games) << c.name;
    EXPECT_EQ(c.read.left_out, (PgnLeftOut{.set_up = 0, .no_moves = 2, .past_limit = c.past_limit})) << c.name;
  }
  // Moves before the first tags are a game too, when they are one.
  text = "1. d4 *\n\n" + text;
  EXPECT_EQ(parse_pgn_collection(text).left_out.past_limit, 1302u);
  EXPECT_EQ(load_pgn_file(temp_file("over_the_cap.pgn", text), pgn_no_game_limit).left_out.past_limit, 1302u);
  EXPECT_EQ(parse_pgn_collection("Collected games.\n\n" + many_games(3001, "1. e4 *")).left_out.past_limit, 1u);
}

// Loads with both limits off and reduces the games to the fields the peer comparison uses.
std::vector<PeerGame> our_games(const std::string& path) {
  return peer_view(load_pgn_file(path, pgn_no_game_limit, pgn_no_game_limit).games);
}

TEST(PgnPeers, GamesNamesAndPliesAsPgnExtractReadsThem) {
  // The fixtures listed below are read differently on purpose, as the comment says; every other
  // fixture, plus the program's own eco.pgn when present, must give equal PeerGame lists.
  if (!fs::exists("/usr/games/pgn-extract")) GTEST_SKIP() << "pgn-extract is not installed";
  // Every fixture but those pgn-extract reads otherwise on purpose: it drops a game at an illegal or a
  // null move where the library keeps the moves before it, and keeps Latin-1 bytes as they are. Those
  // it cannot read (glyphs and results as printed, Crazyhouse drops, descriptive notation) are compared
  // apart, as written the standard way.
  const std::set<std::string> read_otherwise = {"broken.pgn",          "null_moves.pgn",          "latin1.pgn",
                                                "old_collection.pgn",  "annotation_glyphs.pgn",   "typographic_results.pgn",
                                                "lichess_variants.pgn", "descriptive_notation.pgn"};
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(std::string(TALVORIC_FIXTURES) + "/pgn"))
    if (!read_otherwise.contains(entry.path().filename().string())) files.push_back(entry.path().string());
  // Guards against an empty or mislocated fixture folder, which would otherwise pass with nothing
  // compared.
  ASSERT_GE(files.size(), 15u);
  // pgn-extract's own collection of opening lines, 2014 games.
  if (fs::exists("/usr/share/pgn-extract/eco.pgn")) files.push_back("/usr/share/pgn-extract/eco.pgn");
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const std::optional<std::vector<PeerGame>> peer = pgn_extract_games(file);
    ASSERT_TRUE(peer);
    EXPECT_EQ(our_games(file), *peer);
  }
}

TEST(PgnPeers, AGameWithANullMoveIsReadUpToIt) {
  if (!fs::exists("/usr/games/pgn-extract")) GTEST_SKIP() << "pgn-extract is not installed";
  // pgn-extract reads null moves ("Z0", "--") only when asked to; the library keeps the moves before one.
  const std::string file = pgn_fixture("null_moves.pgn");
  const std::optional<std::vector<PeerGame>> peer = pgn_extract_games(file, {"--allownullmoves"});
  ASSERT_TRUE(peer);
  ASSERT_EQ(peer->size(), 3u);
  const std::vector<PeerGame> ours = our_games(file);
  ASSERT_EQ(ours.size(), peer->size());
  // The library keeps the plies before each null move; the third game has none, so it is whole at
  // 10 plies, matching the peer.
  const std::size_t up_to_the_null_move[] = {17, 9, 10};
  for (std::size_t i = 0; i < ours.size(); ++i) {
    EXPECT_EQ(ours[i].white, (*peer)[i].white);
    EXPECT_EQ(ours[i].black, (*peer)[i].black);
    EXPECT_EQ(ours[i].plies, up_to_the_null_move[i]);
  }
  EXPECT_EQ((*peer)[2].plies, 10u) << "the game without one is whole";
  const PgnFileGames read = load_pgn_file(file);
  // The two games stopped at a null move are kept and counted as cut short, not left out.
  EXPECT_EQ(read.left_out, (PgnLeftOut{.set_up = 0, .no_moves = 0, .past_limit = 0, .cut_short = 2}));
  EXPECT_TRUE(read.games[0].cut_short && read.games[1].cut_short && !read.games[2].cut_short);
}

TEST(PgnPeers, GameCountMatchesPgnExtract) {
  const std::string path = pgn_fixture("collection.pgn");
  // Parsed without a game limit so the count can be compared with the peer's total.
  const auto games = parse_pgn_games(read_text(path), pgn_no_game_limit);
  EXPECT_EQ(games.size(), 40u);
  if (!fs::exists("/usr/games/pgn-extract")) GTEST_SKIP() << "pgn-extract is not installed";
  QProcess peer;
  peer.setProcessChannelMode(QProcess::MergedChannels);
  peer.start("/usr/games/pgn-extract", {"-o", "/dev/null", QString::fromStdString(path)});
  ASSERT_TRUE(peer.waitForFinished(30000));
  const QString out = QString::fromUtf8(peer.readAll());
  // Group 2 of "N games matched out of M" is the peer's total number of games.
  const auto match = QRegularExpression(R"((\d+) games matched out of (\d+))").match(out);
  ASSERT_TRUE(match.hasMatch()) << out.toStdString();
  EXPECT_EQ(games.size(), match.captured(2).toULongLong());
  // Every replayed game is whole: pgn-extract agrees on the number of plies.
  std::size_t plies = 0;
  for (const auto& g : games) plies += g.moves.size();
  QProcess counter;
  // Asks the peer to add a PlyCount tag to each game it writes; summing those tags gives its total
  // plies, which must equal the sum of our replayed moves.
  counter.start("/usr/games/pgn-extract", {"-s", "--quiet", "--plycount", QString::fromStdString(path)});
  ASSERT_TRUE(counter.waitForFinished(30000));
  std::size_t peer_plies = 0;
  const auto totals = QRegularExpression(R"re(\[PlyCount "(\d+)"\])re").globalMatch(QString::fromUtf8(counter.readAll()));
  // Iterates over a copy of the global match iterator, adding each captured count.
  for (auto it = totals; it.hasNext();) peer_plies += it.next().captured(1).toULongLong();
  EXPECT_EQ(plies, peer_plies);
}

TEST(PgnPeers, AFileOverTheCapHoldsTheGamesPgnExtractCounts) {
  if (!fs::exists("/usr/games/pgn-extract")) GTEST_SKIP() << "pgn-extract is not installed";
  // The same 4,303 games as in GamesPastTheLimitAreCounted, with two games that have no legal
  // first move.
  const std::string collection = many_games(2, "1. e5 *") + many_games(4301, "1. e4 *");
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"games with tags, two without a legal move", collection},
      {"moves before the first tags", "1. d4 *\n\n" + collection},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = temp_file("over_the_cap_peer.pgn", c.text);
    QProcess peer;
    peer.setProcessChannelMode(QProcess::MergedChannels);
    peer.start("/usr/games/pgn-extract", {"-o", "/dev/null", QString::fromStdString(path.string())});
    ASSERT_TRUE(peer.waitForFinished(60000));
    const QString out = QString::fromUtf8(peer.readAll());
    const auto match = QRegularExpression(R"((\d+) games matched out of (\d+))").match(out);
    ASSERT_TRUE(match.hasMatch()) << out.toStdString();
    // The peer's total of games in the file.
    const std::size_t held = match.captured(2).toULongLong();
    // The library's read: the whole file, the games up to the cap; the card tells the rest.
    const PgnFileGames read = load_pgn_file(path, pgn_no_game_limit);
    EXPECT_EQ(read.games.size(), pgn_parse_game_limit);
    // Every game the peer sees is either kept, counted as left out, or counted as past the limit,
    // so the three add up to its total.
    EXPECT_EQ(read.games.size() + read.left_out.total() + read.left_out.past_limit, held);
  }
}

}  // namespace
