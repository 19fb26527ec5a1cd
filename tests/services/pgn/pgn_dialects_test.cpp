// PGN as other programs write it: line ends and byte-order marks of other systems, escape lines, several
// tag pairs on a line, other chess variants, moves and results as printed, games ended by their
// termination markers. Each text is read as pasted (serially and on four threads) and as a file, alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "services/pgn/pgn.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

// The text's games read every way the program reads a text; the file's read is the one returned.
PgnFileGames read_every_way(const std::string& text) {
  // The serial parse is the reference that the threaded parse and both file reads are compared
  // with.
  const PgnFileGames serial = parse_pgn_collection(text, pgn_parse_game_limit, 1);
  // Four threads must give the same games in the same order as one thread.
  EXPECT_EQ(parse_pgn_collection(text, pgn_parse_game_limit, 4).games, serial.games) << "four threads";
  const fs::path path = scratch_path("dialects", "text.pgn");
  write_file(path, text);
  // The file is read with no game limit, so every game of the text must come back.
  const PgnFileGames file = load_pgn_file(path, pgn_no_game_limit);
  EXPECT_EQ(file.games, serial.games) << "read as a file";
  EXPECT_EQ(file.left_out, serial.left_out) << "read as a file";
  // read_pgn_file returns the file's text; parsing it with the default arguments must give the
  // same games again.
  EXPECT_EQ(parse_pgn_collection(read_pgn_file(path, pgn_no_game_limit)).games, serial.games) << "the file's text";
  // The file's read is returned, so the callers' checks apply to it while the expectations above
  // bind it to the other reads.
  return file;
}

// The moves are copied into strings so they compare directly with words().
std::vector<std::string> moves_of(const PgnGame& g) { return {g.moves.begin(), g.moves.end()}; }

// Splits on single spaces without keeping empty words: for "e4  e5", at 0 gives "e4", at 3 finds a
// space at once and adds nothing, and at 4 gives "e5".
std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t at = 0; at < text.size();) {
    // find returns npos when no space is left; the min clamps it to the text's end, so the last
    // word is still taken.
    const std::size_t end = std::min(text.find(' ', at), text.size());
    if (end > at) out.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

TEST(PgnDialects, MovesAsOtherProgramsWriteThem) {
  const struct {
    const char* name;
    const char* movetext;
    const char* moves;
    bool cut_short;
  } cases[] = {
      // En passant captures marked as club bulletins and books mark them.
      {"e.p. apart", "1. e4 Nf6 2. e5 d5 3. exd6 e.p. cxd6 4. d4 *", "e4 Nf6 e5 d5 exd6 cxd6 d4", false},
      {"e.p without its last dot", "1. e4 Nf6 2. e5 d5 3. exd6 e.p cxd6 4. d4 *", "e4 Nf6 e5 d5 exd6 cxd6 d4", false},
      {"ep apart", "1. e4 Nf6 2. e5 d5 3. exd6 ep cxd6 4. d4 *", "e4 Nf6 e5 d5 exd6 cxd6 d4", false},
      {"ep on the move", "1. e4 Nf6 2. e5 d5 3. exd6ep cxd6 4. d4 *", "e4 Nf6 e5 d5 exd6 cxd6 d4", false},
      {"e.p. on the move", "1. e4 Nf6 2. e5 d5 3. exd6e.p. cxd6 4. d4 *", "e4 Nf6 e5 d5 exd6 cxd6 d4", false},
      {"e.p. before a comment", "1. e4 Nf6 2. e5 d5 3. exd6 e.p.{taken} cxd6 *", "e4 Nf6 e5 d5 exd6 cxd6", false},
      // Evaluation and judgement glyphs as printed, beside the move and apart from it.
      {"Unicode glyphs apart", "1. e4 e5 2. Nf3 ⩱ Nc6 ± 3. Bb5 ∓ a6 ⩲ 4. Ba4 ∞ Nf6 □ 5. O-O ‼ Be7 ⁇ 6. Re1 ⁉ b5 ⁈ 7. Bb3 *",
       "e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7 Re1 b5 Bb3", false},
      {"Unicode glyphs on the move", "1. e4⩲ e5∓ 2. Nf3‼ Nc6⁉ 3. Bb5+− a6−+ 4. Ba4□ *", "e4 e5 Nf3 Nc6 Bb5 a6 Ba4", false},
      {"the signs of ideas and counterplay", "1. d4 ∆ d5 → 2. c4 ↑ e6 ⇆ 3. Nc3 ⌓ Nf6 ⊕ 4. Bg5 ⟳ Be7 ⨀ 5. e3 *",
       "d4 d5 c4 e6 Nc3 Nf6 Bg5 Be7 e3", false},
      {"ASCII evaluations apart", "1. e4 e5 2. Nf3 += Nc6 +- 3. Bb5 = a6 -+ 4. Ba4 +/= Nf6 =/+ 5. O-O +/- Be7 -/+ 6. Re1 *",
       "e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7 Re1", false},
      {"a null move still ends the game", "1. e4 e5 2. Nf3 -- 3. Bc4 *", "e4 e5 Nf3", true},
      // Long algebraic moves of phone apps and correspondence servers, kept as SAN.
      {"coordinates", "1. e2e4 e7e5 2. g1f3 b8c6 3. f1b5 a7a6 4. b5c6 d7c6 5. e1g1 *", "e4 e5 Nf3 Nc6 Bb5 a6 Bxc6 dxc6 O-O",
       false},
      {"with dashes and piece letters", "1. e2-e4 e7-e5 2. Ng1-f3 Nb8-c6 3. Bf1-b5 a7-a6 4. Bb5xc6 d7xc6 5. Qd1-e2 Qd8-e7 *",
       "e4 e5 Nf3 Nc6 Bb5 a6 Bxc6 dxc6 Qe2 Qe7", false},
      {"checks and mates", "1. f2-f3 e7-e5 2. g2-g4 Qd8-h4# 0-1", "f3 e5 g4 Qh4", false},
      {"castling as the king takes its rook", "1. e2e4 e7e5 2. g1f3 b8c6 3. f1c4 f8c5 4. e1h1 g8f6 *",
       "e4 e5 Nf3 Nc6 Bc4 Bc5 O-O Nf6", false},
      {"promotion", "1. h2h4 g7g5 2. h4xg5 f8g7 3. g5g6 g8f6 4. g6xh7 h8g8 5. h7xg8q *", "h4 g5 hxg5 Bg7 g6 Nf6 gxh7 Rg8 hxg8=Q",
       false},
      {"promotion with =", "1. h2h4 g7g5 2. h4xg5 f8g7 3. g5g6 g8f6 4. g6xh7 h8g8 5. h7-g8=N *",
       "h4 g5 hxg5 Bg7 g6 Nf6 gxh7 Rg8 hxg8=N", false},
      {"long algebraic and SAN mixed", "1. e4 e7-e5 2. Nf3 b8c6 *", "e4 e5 Nf3 Nc6", false},
      {"SAN with a whole square where none is needed", "1. e4 e5 2. Ng1f3 Nb8c6 3. Bf1b5 *", "e4 e5 Nf3 Nc6 Bb5", false},
      {"a piece letter must name the piece", "1. e2-e4 e7-e5 2. Bg1-f3 *", "e4 e5", true},
      {"a promotion must be named", "1. h2h4 g7g5 2. h4xg5 f8g7 3. g5g6 g8f6 4. g6xh7 h8g8 5. h7xg8 *",
       "h4 g5 hxg5 Bg7 g6 Nf6 gxh7 Rg8", true},
  };
  // Each movetext is one tagless game. cut_short is true when reading stops at a move that cannot
  // be played, such as a null move, a wrong piece letter or an unnamed promotion; the moves before
  // it are kept.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PgnFileGames read = read_every_way(c.movetext);
    ASSERT_EQ(read.games.size(), 1u);
    EXPECT_EQ(moves_of(read.games[0]), words(c.moves));
    EXPECT_EQ(read.games[0].cut_short, c.cut_short);
    // Every move kept has one position hash, including in games cut short.
    EXPECT_EQ(read.games[0].position_hashes.size(), read.games[0].moves.size());
  }
}

TEST(PgnDialects, ATerminationMarkerEndsItsGame) {
  const struct {
    const char* name;
    std::string text;
    std::vector<std::size_t> plies;
    std::vector<std::string> results;
    // Markers or text that yield no moves are counted in left_out.no_moves rather than as games.
    std::size_t no_moves;
  } cases[] = {
      {"two games without tags, a line each", "1. e4 e5 2. Nf3 Nc6 *\n1. d4 d5 *\n", {4, 2}, {"*", "*"}, 0},
      {"two games on one line", "1. e4 e5 1-0 1. d4 d5 0-1", {2, 2}, {"1-0", "0-1"}, 0},
      {"markers alone are games without moves", "1. e4 * 1-0 0-1 1/2-1/2 e5", {1}, {"*"}, 4},
      {"results as printed", "1. e4 e5 1–0\n1. d4 d5 ½–½\n1. c4 0–1\n1. Nf3 ½-½\n1. g3 1—0\n1. b3 0−1\n", {2, 2, 1, 1, 1, 1},
       {"1-0", "1/2-1/2", "0-1", "1/2-1/2", "1-0", "0-1"}, 0},
      {"a comment after the marker belongs to no game", "[Event \"a\"]\n\n1. e4 e5 1-0 {on time}\n\n[Event \"b\"]\n\n1. d4 *\n",
       {2, 1}, {"1-0", "*"}, 0},
      {"a comment before the next game's moves neither", "1. e4 e5 *\n{Game two}\n1. d4 *\n", {2, 1}, {"*", "*"}, 0},
      {"a marker inside a side line ends nothing",
       "1. e4 e5 2. Qh5 (2. Bc4 Nc6 3. Qh5 Nf6 4. Qxf7# 1-0) Nc6 3. Bc4 *", {5}, {"*"}, 0},
      {"a marker inside a comment ends nothing", "1. e4 {1-0 would be early} e5 ; 0-1 neither\n2. Nf3 *", {3}, {"*"}, 0},
      {"a move that looks like a marker's start", "1. e4 e5 2. Nf3 Nc6 10. Bc4 *", {5}, {"*"}, 0},
      {"a marker right after a comment, a side line or a dot", "1. e4 e5 {end}1-0\n1. d4 (1. c4)0-1 1. Nf3 2.*", {2, 1, 1},
       {"1-0", "0-1", "*"}, 0},
      {"a marker's text inside a token ends nothing", "1. e4 e5 2. Nf3 Nc6 3. Bb5 $1-0 a6 *", {6}, {"*"}, 0},
      // Files joined with `cat`, the first without a line end at its end.
      {"the next file's tags right after the marker",
       "[Event \"a\"]\n\n1. e4 e5 {Black resigns.} 1-0[Event \"b\"]\n[White \"W\"]\n\n1. d4 *", {2, 1}, {"1-0", "*"}, 0},
      {"several of its tags on the marker's line", "1. e4 e5 *[Event \"b\"] [White \"W\"]\n\n1. d4 d5 0-1\n", {2, 2}, {"*", "0-1"},
       0},
      // The result: the Result tag's, else the marker's.
      {"no Result tag: the marker's", "[Event \"x\"]\n\n1. e4 e5 0-1\n", {2}, {"0-1"}, 0},
      {"a Result tag holds over the marker", "[Event \"x\"]\n[Result \"1-0\"]\n\n1. e4 e5 0-1\n", {2}, {"1-0"}, 0},
      {"a Result tag as printed", "[Event \"x\"]\n[Result \"½–½\"]\n\n1. e4 e5 ½–½\n", {2}, {"1/2-1/2"}, 0},
      {"neither: unknown", "[Event \"x\"]\n\n1. e4 e5\n", {2}, {"*"}, 0},
  };
  // In "markers alone are games without moves", the four are the three bare markers and the
  // trailing "e5", which cannot be White's first move.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PgnFileGames read = read_every_way(c.text);
    ASSERT_EQ(read.games.size(), c.plies.size());
    for (std::size_t i = 0; i < read.games.size(); ++i) {
      EXPECT_EQ(read.games[i].moves.size(), c.plies[i]) << "game " << i;
      EXPECT_EQ(read.games[i].result, c.results[i]) << "game " << i;
    }
    // No case here has a set-up position, so only no_moves differs from the empty tally.
    EXPECT_EQ(read.left_out, (PgnLeftOut{.set_up = 0, .no_moves = c.no_moves}));
  }
  // The joined files' second game keeps its tags, and the first is whole.
  for (const std::size_t joined_case : {11u, 12u}) {
    const PgnFileGames joined = read_every_way(cases[joined_case].text);
    ASSERT_EQ(joined.games.size(), 2u);
    EXPECT_EQ(joined.games[1].tags.get(PgnTags::Event), "b");
    EXPECT_EQ(joined.games[1].white, "W");
    EXPECT_FALSE(joined.games[0].cut_short);
  }
  // The file's game limit may fall inside a line: the read stops just before the next game's move. (The
  // limit counts game starts; the moves before the first one, as ever, are a game besides.)
  const fs::path path = scratch_path("dialects", "one_line.pgn");
  write_file(path, "1. e4 e5 1-0 1. d4 d5 0-1 1. c4 *\n");
  // With limit 0 only the first game's text is returned, up to and with the blank before "1. d4",
  // and a line end is added.
  EXPECT_EQ(read_pgn_file(path, 0), "1. e4 e5 1-0 \n");
  EXPECT_EQ(read_pgn_file(path, 1), "1. e4 e5 1-0 1. d4 d5 0-1 \n");
  // Limit 1 keeps two games of the three on the line; "1. c4 *" is counted past the limit.
  const PgnFileGames two = load_pgn_file(path, 1);
  EXPECT_EQ(two.games.size(), 2u);
  EXPECT_EQ(two.left_out.past_limit, 1u);
}

TEST(PgnDialects, LinesAsSystemsWriteThem) {
  // The byte-order mark as it stands at the start of a file.
  const std::string bom = "\xEF\xBB\xBF";
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> whites;
    std::vector<std::size_t> plies;
  } cases[] = {
      // Line ends.
      {"a lone carriage return ends a line", "[White \"A\"]\r[Black \"B\"]\r\r1. e4 e5\r2. Nf3 *\r\r[White \"C\"]\r\r1. d4 *\r",
       {"A", "C"}, {3, 1}},
      {"line ends of three systems in one file", "[White \"A\"]\r\n\r\n1. e4 *\r\n\r\n[White \"B\"]\r\r1. d4 *\r[White \"C\"]\n\n1. c4 *\n",
       {"A", "B", "C"}, {1, 1, 1}},
      {"a comment over lines that end in carriage returns", "[White \"A\"]\r\r1. e4 {one\r[Diagram] two} e5 *\r", {"A"}, {2}},
      // Byte-order marks, as `cat` leaves them where files were joined.
      {"a mark at the start of each joined file",
       bom + "[White \"A\"]\n\n1. e4 e5 *\n" + bom + "[White \"B\"]\n\n1. d4 *\n\n" + bom + "[White \"C\"]\n\n1. c4 *\n",
       {"A", "B", "C"}, {2, 1, 1}},
      {"a mark before movetext in the middle", "[White \"A\"]\n\n1. e4 e5\n" + bom + "2. Nf3 Nc6 *\n", {"A"}, {4}},
      {"two marks, and one after a carriage return", bom + bom + "[White \"A\"]\r\r1. e4 *\r" + bom + "[White \"B\"]\r\r1. d4 *\r",
       {"A", "B"}, {1, 1}},
      // Escape lines: nothing of them is read, wherever they stand but in a comment.
      {"escape lines before, between and after the tags",
       "% exported by a site\n[White \"A\"]\n% between tags\n[Black \"B\"]\n% before the moves\n\n1. e4 e5 *\n", {"A"}, {2}},
      {"escape lines inside the moves", "[White \"A\"]\n\n1. e4 e5\n% 2. Qh5 is not the game\n2. Nf3 Nc6\n%\n3. Bb5 *\n", {"A"}, {5}},
      {"an escape line inside a side line", "[White \"A\"]\n\n1. e4 (1. d4\n%z9 z9\nd5) e5 *\n", {"A"}, {2}},
      {"an escape line ends no game", "1. e4 e5 *\n% 1. d4 d5 *\n1. c4 *\n", {"Unknown", "Unknown"}, {2, 1}},
      {"a per cent sign inside a line is a word", "[White \"A\"]\n\n1. e4 {wins 55% of games} e5 *\n", {"A"}, {2}},
  };
  // In none of these cases is a game cut short or anything left out; a game with no White tag
  // reads "Unknown".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PgnFileGames read = read_every_way(c.text);
    ASSERT_EQ(read.games.size(), c.whites.size());
    for (std::size_t i = 0; i < read.games.size(); ++i) {
      EXPECT_EQ(read.games[i].white, c.whites[i]);
      EXPECT_EQ(read.games[i].moves.size(), c.plies[i]);
      EXPECT_FALSE(read.games[i].cut_short);
    }
    EXPECT_EQ(read.left_out, PgnLeftOut{});
  }
  // A comment's line that begins with "%" is the comment's text, as pgn-extract keeps it.
  const PgnFileGames kept = read_every_way("[White \"A\"]\n\n1. e4 {won\n% of the games} e5 *\n");
  ASSERT_EQ(kept.games.size(), 1u);
  EXPECT_EQ(kept.games[0].comments.at(0), "won % of the games");
  // A mark inside a line is kept: only a line's start is a file's start.
  EXPECT_EQ(read_every_way("[White \"A" + bom + "B\"]\n\n1. e4 *\n").games[0].white, "A" + bom + "B");
}

TEST(PgnDialects, EveryTagPairOfALineIsRead) {
  const struct {
    const char* name;
    const char* text;
    const char* white;
    const char* black;
    const char* result;
    const char* date;
    std::size_t plies;
  } cases[] = {
      {"a roster on two lines", "[Event \"Club\"] [Site \"Lille\"][Date \"2022.11.05\"]\n[White \"A\"] [Black \"B\"] [Result \"1-0\"]\n\n1. e4 *\n",
       "A", "B", "1-0", "2022", 1},
      {"the whole roster on one line", "[White \"A\"][Black \"B\"][Result \"0-1\"][WhiteElo \"2100\"]\n\n1. e4 *\n", "A (2100)", "B",
       "0-1", "????", 1},
      {"blanks and escapes inside the values", "[White \"O\\\"Neil [x]\"]  [Black \"B ] c\"]\t[Result \"1/2-1/2\"]\n\n1. e4 *\n",
       "O\"Neil [x]", "B ] c", "1/2-1/2", "????", 1},
      {"a brace inside a value opens no comment", "[White \"A {x\"] [Black \"B\"]\n\n1. e4 e5 *\n", "A {x", "B", "*", "????", 2},
      {"moves after the tags on the line", "[White \"A\"] [Black \"B\"] 1. e4 e5 *\n", "A", "B", "*", "????", 2},
      {"a comment after the tags on the line", "[White \"A\"] [Result \"1-0\"] {a [1] note} 1. e4 1-0\n", "A", "Unknown", "1-0",
       "????", 1},
      {"a line whose pair is not well formed holds one tag", "[White \"Dr. \"Q\" [GM]\"]\n\n1. e4 *\n", "Dr. \"Q\" [GM", "Unknown",
       "*", "????", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PgnFileGames read = read_every_way(c.text);
    ASSERT_EQ(read.games.size(), 1u);
    EXPECT_EQ(read.games[0].white, c.white);
    EXPECT_EQ(read.games[0].black, c.black);
    EXPECT_EQ(read.games[0].result, c.result);
    EXPECT_EQ(read.games[0].date, c.date);
    EXPECT_EQ(read.games[0].moves.size(), c.plies);
  }
  // The tags keep their full values, even though the game's date field holds only the year.
  const PgnGame roster = read_every_way(cases[0].text).games[0];
  EXPECT_EQ(roster.tags.get(PgnTags::Event), "Club");
  EXPECT_EQ(roster.tags.get(PgnTags::Site), "Lille");
  EXPECT_EQ(roster.tags.get(PgnTags::Date), "2022.11.05");
}

// Standard games are kept whatever the case or spacing of the Variant tag, and an empty value
// counts as standard; any other variant is counted in left_out.variant.
TEST(PgnDialects, GamesOfOtherVariantsAreLeftOut) {
  const struct {
    const char* variant;
    bool kept;
  } cases[] = {
      {"Standard", true},  {"standard", true},  {"Normal", true},        {"chess", true},         {"From Position", true},
      {" from  position ", true}, {"FROMPOSITION", true}, {"", true},   {"Crazyhouse", false},   {"Atomic", false},
      {"Antichess", false}, {"Chess960", false}, {"King of the Hill", false}, {"Three-check", false}, {"Horde", false},
      {"Racing Kings", false}, {"Suicide", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variant);
    // A standard game follows each one, so the count shows that the game after a left-out variant
    // is still read.
    const std::string game = std::string("[Event \"x\"]\n[Variant \"") + c.variant + "\"]\n\n1. e4 e5 2. Nf3 *\n\n";
    const PgnFileGames read = read_every_way(game + "[Event \"y\"]\n\n1. d4 *\n");
    ASSERT_EQ(read.games.size(), c.kept ? 2u : 1u);
    EXPECT_EQ(read.left_out, (PgnLeftOut{.set_up = 0, .no_moves = 0, .variant = c.kept ? 0u : 1u}));
  }
  // From a position: the start written out is a game, another position is a set-up one.
  const PgnFileGames positions = read_every_way(
      "[Variant \"From Position\"]\n[FEN \"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\"]\n\n1. e4 *\n\n"
      "[Variant \"From Position\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\"]\n\n1. e4 *\n\n"
      "[Variant \"Chess960\"]\n[FEN \"nrbkqbrn/pppppppp/8/8/8/8/PPPPPPPP/NRBKQBRN w GBgb - 0 1\"]\n\n1. g4 *\n");
  EXPECT_EQ(positions.games.size(), 1u);
  EXPECT_EQ(positions.left_out, (PgnLeftOut{.set_up = 1, .no_moves = 0, .variant = 1}));
}

// Games that have tags but no moves are counted in no_moves, not returned. Tagless text counts
// only when it ends in a marker or starts a game whose first move cannot be read; plain words
// before tagged games, comments alone and blank text count as nothing.
TEST(PgnDialects, GamesWithoutMovesAreGames) {
  const struct {
    const char* name;
    std::string text;
    std::size_t games;
    PgnLeftOut left_out;
  } cases[] = {
      {"a round's games with their tags only",
       "[Event \"R\"]\n[White \"A\"]\n[Black \"B\"]\n[Result \"*\"]\n\n[Event \"R\"]\n[White \"C\"]\n[Black \"D\"]\n[Result \"*\"]\n\n"
       "[Event \"R\"]\n[White \"E\"]\n[Black \"F\"]\n\n1. e4 *\n",
       1, {.set_up = 0, .no_moves = 2}},
      {"the same with their markers", "[Event \"R\"]\n[White \"A\"]\n\n*\n\n[Event \"R\"]\n[White \"C\"]\n\n*\n", 0,
       {.set_up = 0, .no_moves = 2}},
      // Text that is no game only when it stands before games.
      {"a tagless text whose first move cannot be read", "1. P-K4 P-K4 2. N-KB3 N-QB3 *\n", 0, {.set_up = 0, .no_moves = 1}},
      {"a tagless text of no marker whose first move cannot be read", "1. Sf3 d5 2. g3 Sc6\n", 0, {.set_up = 0, .no_moves = 1}},
      {"words before the first game", "Games of the club, 2023.\n\n[Event \"x\"]\n\n1. e4 *\n", 1, {}},
      {"words before the first game that end in a marker", "Won by White: 1-0\n\n[Event \"x\"]\n\n1. e4 *\n", 1,
       {.set_up = 0, .no_moves = 1}},
      {"comments only", "{A collection to come.}\n", 0, {}},
      {"blank", " \n\n", 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PgnFileGames read = read_every_way(c.text);
    EXPECT_EQ(read.games.size(), c.games);
    EXPECT_EQ(read.left_out, c.left_out);
  }
  // Past the file's limit, games without moves count as games too.
  std::string round;
  // 605 boards of tags with no moves, so every one of them lands in no_moves.
  for (int board = 1; board <= 605; ++board)
    round += "[Event \"Broadcast\"]\n[Round \"9." + std::to_string(board) + "\"]\n[White \"W\"]\n[Black \"B\"]\n\n";
  const fs::path path = scratch_path("dialects", "round.pgn");
  write_file(path, round);
  const PgnFileGames whole = load_pgn_file(path, pgn_no_game_limit);
  EXPECT_EQ(whole.left_out, (PgnLeftOut{.set_up = 0, .no_moves = 605}));
  // With a limit of 600, games without moves use up the limit like any game: 600 are counted as
  // no_moves and the last 5 as past_limit.
  const PgnFileGames first = load_pgn_file(path, 600);
  EXPECT_EQ(first.left_out, (PgnLeftOut{.set_up = 0, .no_moves = 600, .variant = 0, .past_limit = 5}));
}

}  // namespace
