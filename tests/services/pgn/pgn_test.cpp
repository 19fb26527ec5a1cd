#include "services/pgn/pgn.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "chess/board.h"
#include "chess/san.h"
#include "services/utf8_text.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

std::string pgn_fixture(const std::string& name) { return std::string(TALVORIC_FIXTURES) + "/pgn/" + name; }

fs::path temp_file(const std::string& name, const std::string& content) {
  const fs::path path = fs::path(std::getenv("TALVORIC_TEST_HOME")) / name;
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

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

struct MoveCase {
  const char* name;
  const char* movetext;
  const char* moves;  // blank-separated
};

TEST(ParsePgnGames, MovetextTokens) {
  const MoveCase cases[] = {
      {"numbers, glyphs, checks and suffixes are dropped",
       "1. e4! e5? 2. Nf3!? Nc6?! 3. Bb5 $1 a6 $14 4. Bxc6 dxc6 5. Nxe5 Qd4 6. Nf3 Qxe4+ 7. Qe2", "e4 e5 Nf3 Nc6 Bb5 a6 Bxc6 dxc6 Nxe5 Qd4 Nf3 Qxe4 Qe2"},
      {"black move numbers", "1. e4 1... c5 2. Nf3 2...d6", "e4 c5 Nf3 d6"},
      {"castling written with zeros",
       "1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 4. 0-0 d6 5. d3 Bg4 6. Nc3 Qd7 7. Be3 0-0-0", "e4 e5 Nf3 Nc6 Bc4 Bc5 O-O d6 d3 Bg4 Nc3 Qd7 Be3 O-O-O"},
      {"mate sign", "1. f3 e5 2. g4 Qh4# 0-1", "f3 e5 g4 Qh4"},
      {"results and stars are not moves", "1. e4 * 1-0 0-1 1/2-1/2 e5", "e4 e5"},
      {"replay stops at the first illegal move", "1. e4 e5 2. Ke3 Nc6 3. Nf3", "e4 e5"},
      {"stray closing brackets separate tokens", "1. e4 } e5 ) 2. Nf3", "e4 e5 Nf3"},
      {"unclosed comment swallows the rest", "1. e4 e5 {never closed 2. Nf3", "e4 e5"},
      {"promotion", "1. h4 g5 2. hxg5 Bg7 3. g6 Nf6 4. gxh7 Rg8 5. hxg8=Q+", "h4 g5 hxg5 Bg7 g6 Nf6 gxh7 Rg8 hxg8=Q"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto games = parse_pgn_games(c.movetext);
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].moves, split(c.moves));
    EXPECT_EQ(games[0].moves.size(), games[0].position_hashes.size());
  }
}

TEST(ParsePgnGames, CommentsAndVariationsByPly) {
  struct Case {
    const char* name;
    const char* movetext;
    std::map<std::uint32_t, std::string> comments;
    std::map<std::uint32_t, std::string> variations;
  };
  const Case cases[] = {
      {"brackets inside a comment are taken as a variation pair", "1. e4 {good (really)} e5", {{1, "good really"}}, {}},
      {"comment before the first move has key 0", "{start} 1. e4 e5 {after e5}", {{0, "start"}, {2, "after e5"}}, {}},
      {"nested variation kept whole", "1. e4 e5 (1... c5 2. Nf3 (2. c3) d6) 2. Nf3",
       {},
       {{2, "1... c5 2. Nf3 (2. c3) d6"}}},
      {"comment inside a variation is taken out of it", "1. e4 (1. d4 {queen pawn} d5) e5",
       {{1, "queen pawn"}},
       {{1, "1. d4  d5"}}},
      {"later piece with the same key replaces", "1. e4 {one} {two} (1. d4) (1. c4) e5", {{1, "two"}}, {{1, "1. c4"}}},
      {"nested comment braces", "1. e4 {a {b} c} e5", {{1, "a b c"}}, {}},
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
  EXPECT_EQ(g.comments.at(0), "Opening remarks");
  EXPECT_EQ(g.comments.at(5), "Ruy the Spanish Lopez");
  EXPECT_EQ(g.variations.at(3), "2. Bc4 Nf6 (2... Bc5 3. Qh5) 3. d3");
}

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
  const auto crlf = parse_pgn_games(read_text(pgn_fixture("crlf.pgn")));
  EXPECT_EQ(crlf[0].result, "0-1");
  EXPECT_EQ(crlf[0].date, "1999");
  EXPECT_EQ(crlf[0].comments.at(3), "Queen's\r\ngambit");
  const auto broken = parse_pgn_games(read_text(pgn_fixture("broken.pgn")));
  EXPECT_EQ(broken[0].comments.at(3), "never replayed");  // comments are kept past the illegal move
}

TEST(PgnText, NonUtf8Bytes) {
  // Reading the file skips the lines that are not UTF-8: the White tag and the movetext line.
  const std::string read = read_pgn_file(pgn_fixture("latin1.pgn"));
  EXPECT_TRUE(is_valid_utf8(read));
  EXPECT_EQ(read, "[Event \"Latin-1 names\"]\n[Black \"Petrosjan\"]\n[Result \"1-0\"]\n\n");
  EXPECT_TRUE(parse_pgn_games(read).empty());

  // Parsing the raw bytes directly repairs them, so every text stays valid UTF-8.
  const auto games = parse_pgn_games(read_text(pgn_fixture("latin1.pgn")));
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].white, "M\xEF\xBF\xBDller");
  EXPECT_EQ(games[0].comments.at(1), "gut gespielt \xEF\xBF\xBD");
  EXPECT_EQ(games[0].moves, (std::vector<std::string>{"e4", "e5"}));
}

TEST(PgnText, ReadFileDropsCarriageReturnsAndKeepsLines) {
  EXPECT_EQ(read_pgn_file(pgn_fixture("crlf.pgn")).find('\r'), std::string::npos);
  EXPECT_EQ(read_pgn_file(temp_file("last.pgn", "a\r\nb")), "a\nb\n");
  EXPECT_EQ(read_pgn_file(temp_file("empty.pgn", "")), "");
  EXPECT_EQ(read_pgn_file("/nonexistent/file.pgn"), "");
  EXPECT_EQ(read_pgn_file(std::getenv("TALVORIC_TEST_HOME")), "");  // a folder
}

std::string many_games(int count, const char* movetext) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "[Event \"g" + std::to_string(i) + "\"]\n[White \"W" + std::to_string(i) + "\"]\n\n" + movetext + "\n\n";
  return text;
}

TEST(PgnLimits, FileAndParseLimits) {
  // A line longer than the read block must survive whole.
  const std::string long_comment(200'000, 'x');
  const std::string text = many_games(2500, ("1. e4 {" + long_comment.substr(0, 10) + "} e5 *").c_str());
  const fs::path path = temp_file("big.pgn", "[Event \"long\"]\n\n1. d4 {" + long_comment + "} *\n\n" + text);
  const std::string read = read_pgn_file(path);
  const auto from_file = parse_pgn_games(read);
  ASSERT_EQ(from_file.size(), 2000u);
  EXPECT_EQ(from_file[0].comments.at(1), long_comment);
  EXPECT_EQ(from_file.back().white, "W1998");
  EXPECT_EQ(read_pgn_file(path, pgn_no_game_limit).size(), read_text(path.string()).size());

  EXPECT_EQ(parse_pgn_games(many_games(3100, "1. e4 *")).size(), 3000u);
  EXPECT_EQ(parse_pgn_games(many_games(3100, "1. e4 *"), pgn_no_game_limit).size(), 3100u);
  // Games without a legal move do not count towards the limit.
  const auto mixed = parse_pgn_games(many_games(50, "1. e5 *") + many_games(3000, "1. d4 *"));
  ASSERT_EQ(mixed.size(), 3000u);
  EXPECT_EQ(mixed.front().moves[0], "d4");
}

TEST(PgnPeers, GameCountMatchesPgnExtract) {
  const std::string path = pgn_fixture("collection.pgn");
  const auto games = parse_pgn_games(read_text(path), pgn_no_game_limit);
  EXPECT_EQ(games.size(), 40u);
  if (!fs::exists("/usr/games/pgn-extract")) GTEST_SKIP() << "pgn-extract is not installed";
  QProcess peer;
  peer.setProcessChannelMode(QProcess::MergedChannels);
  peer.start("/usr/games/pgn-extract", {"-o", "/dev/null", QString::fromStdString(path)});
  ASSERT_TRUE(peer.waitForFinished(30000));
  const QString out = QString::fromUtf8(peer.readAll());
  const auto match = QRegularExpression(R"((\d+) games matched out of (\d+))").match(out);
  ASSERT_TRUE(match.hasMatch()) << out.toStdString();
  EXPECT_EQ(games.size(), match.captured(2).toULongLong());
  // Every replayed game is whole: pgn-extract agrees on the number of plies.
  std::size_t plies = 0;
  for (const auto& g : games) plies += g.moves.size();
  QProcess counter;
  counter.start("/usr/games/pgn-extract", {"-s", "--quiet", "--plycount", QString::fromStdString(path)});
  ASSERT_TRUE(counter.waitForFinished(30000));
  std::size_t peer_plies = 0;
  const auto totals = QRegularExpression(R"re(\[PlyCount "(\d+)"\])re").globalMatch(QString::fromUtf8(counter.readAll()));
  for (auto it = totals; it.hasNext();) peer_plies += it.next().captured(1).toULongLong();
  EXPECT_EQ(plies, peer_plies);
}

}  // namespace
