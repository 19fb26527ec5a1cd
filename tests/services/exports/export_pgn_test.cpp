// Puzzle PGN and saved games: standard SAN that pgn-extract replays to the same UCI moves, escaped
// tags, the solver named on the right side, atomic and reported writes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <sstream>

#include "services/exports/export_pgn.h"
#include "services/pgn/pgn_write.h"
#include "services/exports/saved_game.h"
#include "services/pgn/pgn.h"
#include "chess/san.h"
#include "chess/uci.h"
#include "support/export_peers.h"
#include "support/positions.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

// Fills every puzzle field with fixed values, so each test knows the rating, popularity and theme
// tags in advance; only the id, FEN, moves and opening vary between puzzles. The negative
// popularity must come back as "-3" in its tag.
Puzzle puzzle(const char* id, const char* fen, const char* moves, const char* opening = "") {
  Puzzle p;
  p.puzzle_id = id;
  p.fen = fen;
  p.moves = moves;
  p.rating = 1500;
  p.rd = 75;
  p.popularity = -3;
  p.nb_plays = 12;
  p.themes = "mate short";
  p.game_url = "https://lichess.org/abc#12";
  p.opening_tags = opening;
  return p;
}

// getline drops each newline and gives no element after a final newline, so "a\n\nb\n\n" yields
// four lines: "a", "", "b", "".
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Exports a one-puzzle list with a fixed date and dereferences the text without checking it, so
// only puzzles known to export may be passed.
std::string pgn_of(const Puzzle& p) { return *puzzles_pgn_text({p}, "2026.12.16").text; }

// A puzzle has 14 tags, or 15 with opening tags, then an empty line, the movetext and an empty
// line. The side to move in the FEN plays the set-up move and is tagged "Opponent"; the other side
// is "Player". The movetext starts with "1..." when the set-up move is Black's. It ends in the
// winner's result when the last move mates, and in "*" otherwise.
TEST(PuzzlePgn, TagsInOrderWithTheSolverAsPlayer) {
  struct Case { const char* name; Puzzle p; std::size_t tags; const char* white; const char* black; const char* movetext; };
  const Case cases[] = {
      {"White to move: White sets up, Black solves",
       puzzle("w1", "4k3/8/8/8/8/8/4P3/4K2R w K - 0 1", "e2e4 e8d7 h1h7"), 14, "Opponent", "Player",
       "1. e4 Kd7 2. Rh7+ *"},
      {"Black to move: White solves; opening tags add a line",
       puzzle("b1", "r3k3/4p3/8/8/8/8/8/4K3 b q - 0 1", "e7e5 e1d2 a8a2", "Sicilian_Defense"), 15, "Player",
       "Opponent", "1... e5 2. Kd2 Ra2+ *"},
      {"castling is O-O, promotion and capture as SAN",
       puzzle("c1", "r3k2r/1P6/8/8/8/8/8/4K3 b kq - 0 1", "e8g8 b7a8q f8a8", ""), 14, "Player", "Opponent",
       "1... O-O 2. bxa8=Q Rxa8 *"},
      {"en passant carries no e.p.", puzzle("e1", "4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1", "e2e4 d4e3"), 14, "Opponent",
       "Player", "1. e4 dxe3 *"},
      {"a solution that mates: White's win", puzzle("m1", "6k1/5ppp/8/8/8/8/n4PPP/R5K1 b - - 0 1", "a2c3 a1a8"), 14,
       "Player", "Opponent", "1... Nc3 2. Ra8# 1-0"},
      {"Black mates: Black's win",
       puzzle("m2", "rnbqkbnr/pppp1ppp/8/4p3/8/5P2/PPPPP1PP/RNBQKBNR w KQkq - 0 2", "g2g4 d8h4"), 14, "Opponent",
       "Player", "1. g4 Qh4# 0-1"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> lines = lines_of(pgn_of(c.p));
    ASSERT_EQ(lines.size(), c.tags + 3) << c.name;  // tags, empty line, movetext, empty line
    // The expected Result is the movetext's last token: "1... Nc3 2. Ra8# 1-0" gives "1-0", and
    // "1. e4 Kd7 2. Rh7+ *" gives "*".
    const std::string result = std::string(c.movetext).substr(std::string(c.movetext).rfind(' ') + 1);
    EXPECT_EQ(lines[5], "[Result \"" + result + "\"]") << c.name << ": the movetext's result";
    EXPECT_EQ(lines[0], "[Event \"Chess Puzzle\"]") << c.name;
    EXPECT_EQ(lines[1], "[Site \"https://lichess.org/training/" + c.p.puzzle_id + "\"]") << c.name;
    EXPECT_EQ(lines[2], "[Date \"2026.12.16\"]") << c.name;
    EXPECT_EQ(lines[3], std::string("[White \"") + c.white + "\"]") << c.name;
    EXPECT_EQ(lines[4], std::string("[Black \"") + c.black + "\"]") << c.name;
    // Event, Site, Date, White, Black and Result sit at indices 0 to 5, FEN at 7 and SetUp at 8.
    // The puzzle tags are counted back from the end, so the optional opening line must fall
    // between the two groups and moves neither.
    EXPECT_EQ(lines[7], "[FEN \"" + c.p.fen + "\"]") << c.name;
    EXPECT_EQ(lines[8], "[SetUp \"1\"]") << c.name;
    EXPECT_EQ(lines[c.tags - 3], "[PuzzlePopularity \"-3\"]") << c.name;
    EXPECT_EQ(lines[c.tags - 1], "[PuzzleThemes \"mate short\"]") << c.name;
    EXPECT_EQ(lines[c.tags], "") << c.name << ": the empty line between tags and moves";
    EXPECT_EQ(lines[c.tags + 1], c.movetext) << c.name;
    EXPECT_EQ(lines[c.tags + 2], "") << c.name;
  }
}

// A backslash or double quote in a tag value gets a backslash before it. A newline becomes a
// space, so each tag stays on one line ending in "\n".
TEST(PuzzlePgn, TagValuesAreEscaped) {
  EXPECT_EQ(pgn_tag_line("Opening", R"(The "Fried" Liver \ Line)"), "[Opening \"The \\\"Fried\\\" Liver \\\\ Line\"]\n");
  EXPECT_EQ(pgn_tag_line("Event", "two\nlines"), "[Event \"two lines\"]\n");
}

// Each bad puzzle follows a good one. The export must fail with the bad puzzle's id and write
// nothing, not even the good puzzle, so the old text stays. A missing folder gives the "Unable to
// write PGN file" error, and an empty list writes an empty file.
TEST(PuzzlePgn, BadPuzzlesWriteNothing) {
  const fs::path path = test_home_file("bad.pgn");
  write_text_file(path, "old");
  struct Case { const char* name; Puzzle p; };
  const Case cases[] = {
      {"position", puzzle("x1", "8/8 w - - 0 1", "e2e4")},
      {"empty moves", puzzle("x2", "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "")},
      {"illegal move", puzzle("x3", "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e2e4 e8e6")},
  };
  for (const Case& c : cases) {
    const ExportResult r = export_puzzles_pgn({puzzle("ok", "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e2e4"), c.p}, path);
    EXPECT_FALSE(r.ok()) << c.name;
    EXPECT_NE(r.error.find(c.p.puzzle_id), std::string::npos) << c.name << ": " << r.error;
  }
  EXPECT_EQ(read_text(path), "old");
  const ExportResult unwritable = export_puzzles_pgn({}, test_home_file("no-folder/x.pgn"));
  EXPECT_TRUE(unwritable.error.starts_with("Unable to write PGN file")) << unwritable.error;
  ASSERT_TRUE(export_puzzles_pgn({}, path).ok());
  EXPECT_EQ(read_text(path), "");  // an empty list writes an empty file
}

// The result a puzzle's line ends in: a mate's winner, else "*".
std::string result_of(const Puzzle& p) {
  chess::Board board = *chess::Board::from_fen(p.fen).board;
  std::istringstream in(p.moves);
  // The FEN's board and each san_step result are dereferenced unchecked, so only puzzles whose
  // moves replay legally may be passed.
  for (std::string uci; in >> uci;) board = san_step(board, uci)->after;
  return std::string(result_shown(board).value_or("*"));
}

// Puzzles made of the last plies of every game of the fixture collections: their own positions and
// moves, mates, castling, promotions and en passant among them.
std::vector<Puzzle> puzzles_from_fixture_games() {
  std::vector<Puzzle> out;
  for (const char* file : {"collection.pgn", "old_collection.pgn", "decided_game.pgn", "annotated.pgn", "commented.pgn"}) {
    for (const PgnGame& game : parse_pgn_games(read_text(fs::path(TALVORIC_FIXTURES) / "pgn" / file))) {
      // positions[i] is the board before ucis[i], so positions holds one more board than ucis. The
      // replay starts from the standard start position and stops at the first SAN that does not
      // parse on the board reached, keeping the moves read so far.
      std::vector<chess::Board> positions{chess::Board::start()};
      std::vector<std::string> ucis;
      for (const std::string_view san : game.moves) {
        const std::optional<chess::Move> move = chess::parse_san(positions.back(), san);
        if (!move) break;
        ucis.push_back(chess::to_uci(*move));
        positions.push_back(*positions.back().make_move(*move));
      }
      // Lines of two to eight plies that end where the game ends.
      for (const std::size_t length : {std::size_t{2}, std::size_t{5}, std::size_t{8}}) {
        if (ucis.size() < length) continue;
        // from is the index of the line's first ply. With 40 plies and length 5, from is 35, the
        // FEN is positions[35], and the moves are ucis[35] to ucis[39]. A game shorter than a
        // length gives no puzzle of that length.
        const std::size_t from = ucis.size() - length;
        // Ids are "g" plus the count so far, so each is unique in the list. FEN and moves are set
        // after the helper, which receives them empty.
        Puzzle p = puzzle(("g" + std::to_string(out.size())).c_str(), "", "");
        p.fen = positions[from].fen();
        // A space goes before every move except the first.
        for (std::size_t i = from; i < ucis.size(); ++i) p.moves += (i == from ? "" : " ") + ucis[i];
        out.push_back(std::move(p));
      }
    }
  }
  return out;
}

// The whole file reads with pgn-extract's strict check without a word against it: an empty line
// after every game's tags, and a line that ends in mate carrying its result.
TEST(PuzzlePgn, PgnExtractReadsTheWholeExportWithoutAWarning) {
  if (!fs::exists("/usr/games/pgn-extract")) GTEST_SKIP() << "pgn-extract is not installed";
  std::vector<Puzzle> list = fixture_puzzles(50);
  const std::vector<Puzzle> from_games = puzzles_from_fixture_games();
  list.insert(list.end(), from_games.begin(), from_games.end());
  // Counts the puzzles whose moves end in a result other than "*". At least three are required, so
  // the file contains lines that end in mate.
  std::size_t mates = 0;
  for (const Puzzle& p : list) mates += result_of(p) != "*";
  ASSERT_GE(mates, 3u) << "the material holds lines that end in mate";
  const fs::path path = test_home_file("strict.pgn");
  ASSERT_TRUE(export_puzzles_pgn(list, path).ok());
  // -s keeps pgn-extract from reporting progress, so any output is a complaint, and -o /dev/null
  // discards the games it writes.
  const PeerRun run = run_peer("/usr/games/pgn-extract", {"-s", "-o", "/dev/null", qt_path(path)});
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(run.output, "") << run.output;
}

// pgn-extract replays the file and writes the moves back as UCI: they must be the puzzles' moves.
TEST(PuzzlePgn, PgnExtractReplaysTheMovesOfEveryPuzzle) {
  if (!fs::exists("/usr/games/pgn-extract")) GTEST_SKIP() << "pgn-extract is not installed";
  std::vector<Puzzle> list = fixture_puzzles(50);
  // Adds a puzzle whose opening holds quotes and a backslash. Its Opening tag is checked after the
  // replay, in the file pgn-extract writes back.
  list.push_back(puzzle("q1", "4k3/8/8/8/8/8/4P3/4K2R w K - 0 1", "e2e4 e8d7 h1h7", R"(A "quoted" \ opening)"));
  const fs::path path = test_home_file("peer.pgn");
  ASSERT_TRUE(export_puzzles_pgn(list, path).ok());
  const fs::path uci = test_home_file("peer-uci.pgn");
  // -Wuci writes the moves in UCI notation and --nocomments drops comments, leaving each movetext
  // as moves plus result. The searches for "rror" and "llegal" match those words whether
  // capitalised or not.
  const PeerRun run = run_peer("/usr/games/pgn-extract", {"-Wuci", "--nocomments", "-o", qt_path(uci), qt_path(path)});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(run.output.find("rror"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("llegal"), std::string::npos) << run.output;
  const std::string replayed = read_text(uci);
  std::vector<std::string> movetexts;
  // Every non-empty line not starting with '[' is taken as one game's movetext, so the count must
  // equal the number of puzzles. This relies on pgn-extract writing each game's moves on one line.
  for (const std::string& line : lines_of(replayed))
    if (!line.empty() && line[0] != '[') movetexts.push_back(line);
  ASSERT_EQ(movetexts.size(), list.size()) << replayed;
  // pgn-extract writes the promotion piece in capitals.
  for (std::string& m : movetexts)
    for (char& c : m) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Each replayed movetext must equal the puzzle's UCI moves, a space, and the result that
  // result_of finds, e.g. "e2e4 e8d7 h1h7 *".
  for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(movetexts[i], list[i].moves + " " + result_of(list[i])) << list[i].puzzle_id;
  EXPECT_NE(replayed.find(R"([Opening "A \"quoted\" \\ opening"])"), std::string::npos) << replayed;
}

// Returns the first board followed by the board after each UCI move, the form that saved_game_text
// and the file functions take; the moves are not checked.
std::vector<chess::Board> played(const char* fen, std::initializer_list<const char*> moves) {
  std::vector<chess::Board> positions{*chess::Board::from_fen(fen).board};
  for (const char* m : moves) positions.push_back(san_step(positions.back(), m)->after);
  return positions;
}

// saved_game_text takes the boards, the human's colour and the site name. The human's side is
// named "Human" and the other "Engine". A game from a set-up position adds SetUp and FEN after
// Result and numbers its moves from the FEN's move number, so Black to move at move 31 gives
// "31... e5 32. Kd2". A game with no moves has "*" alone as its movetext.
TEST(SavedGame, TextOfTheGameOnTheBoard) {
  struct Case { const char* name; std::vector<chess::Board> positions; chess::Color side; const char* text; };
  const Case cases[] = {
      {"no moves: five tags, an empty line and *", played(start_fen, {}), chess::Color::White,
       "[Event \"Vs Engine\"]\n[Site \"Talvoric\"]\n[White \"Human\"]\n[Black \"Engine\"]\n[Result \"*\"]\n\n*\n\n"},
      {"three plies numbered 1 and 2", played(start_fen, {"e2e4", "e7e5", "g1f3"}), chess::Color::Black,
       "[Event \"Vs Engine\"]\n[Site \"Talvoric\"]\n[White \"Engine\"]\n[Black \"Human\"]\n[Result \"*\"]\n\n"
       "1. e4 e5 2. Nf3 *\n\n"},
      {"castling in SAN", played(start_fen, {"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6", "e1g1"}),
       chess::Color::White,
       "[Event \"Vs Engine\"]\n[Site \"Talvoric\"]\n[White \"Human\"]\n[Black \"Engine\"]\n[Result \"*\"]\n\n"
       "1. e4 e5 2. Nf3 Nc6 3. Bc4 Nf6 4. O-O *\n\n"},
      {"a game from a set-up position names it", played("r3k3/4p3/8/8/8/8/8/4K3 b q - 0 31", {"e7e5", "e1d2"}),
       chess::Color::White,
       "[Event \"Vs Engine\"]\n[Site \"Talvoric\"]\n[White \"Human\"]\n[Black \"Engine\"]\n[Result \"*\"]\n"
       "[SetUp \"1\"]\n[FEN \"r3k3/4p3/8/8/8/8/8/4K3 b q - 0 31\"]\n\n31... e5 32. Kd2 *\n\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(saved_game_text(c.positions, c.side, "Talvoric").text, c.text) << c.name;
}

// Expects exactly one game in the text, and gives default tags when there is none, so the case
// list can still be built.
LoadedGameTags loaded_from(const std::string& pgn) {
  const auto games = parse_pgn_games(pgn);
  EXPECT_EQ(games.size(), 1u);
  return games.empty() ? LoadedGameTags{} : loaded_game_tags_of(games.front());
}

TEST(SavedGame, AGameLoadedFromPgnKeepsItsTags) {
  const LoadedGameTags master = loaded_from(
      "[Event \"Tata Steel Masters\"]\n[Site \"Wijk aan Zee NED\"]\n[Date \"2023.01.14\"]\n[Round \"1\"]\n"
      "[White \"Carlsen, Magnus\"]\n[Black \"Giri, \\\"Anish\\\"\"]\n[Result \"1-0\"]\n[WhiteElo \"2859\"]\n"
      "[BlackElo \"2764\"]\n[ECO \"C65\"]\n\n1. e4 e5 2. Nf3 1-0\n");
  const std::string master_tags =
      "[Event \"Tata Steel Masters\"]\n[Site \"Wijk aan Zee NED\"]\n[Date \"2023.01.14\"]\n[Round \"1\"]\n"
      "[White \"Carlsen, Magnus\"]\n[Black \"Giri, \\\"Anish\\\"\"]\n";
  const std::string ratings = "[WhiteElo \"2859\"]\n[BlackElo \"2764\"]\n";
  const LoadedGameTags bare = loaded_from("1. f3 e5 2. g4 *");
  const LoadedGameTags odd_result = loaded_from("[Result \"1/2\"]\n\n1. e4 1/2\n");
  struct Case {
    const char* name;
    std::vector<chess::Board> positions;
    std::optional<LoadedGameTags> loaded;
    std::string text;
  };
  const Case cases[] = {
      {"the whole game", played(start_fen, {"e2e4", "e7e5", "g1f3"}), master,
       master_tags + "[Result \"1-0\"]\n" + ratings + "\n1. e4 e5 2. Nf3 1-0\n\n"},
      {"stepped back: its first moves and tags, not its result", played(start_fen, {"e2e4"}), master,
       master_tags + "[Result \"*\"]\n" + ratings + "\n1. e4 *\n\n"},
      {"at its start: no move, no result", played(start_fen, {}), master,
       master_tags + "[Result \"*\"]\n" + ratings + "\n*\n\n"},
      {"another line played over it: a game of the board", played(start_fen, {"e2e4", "c7c5"}), master,
       "[Event \"Vs Engine\"]\n[Site \"Talvoric\"]\n[White \"Human\"]\n[Black \"Engine\"]\n[Result \"*\"]\n\n"
       "1. e4 c5 *\n\n"},
      {"its moves and one more: a game of the board", played(start_fen, {"e2e4", "e7e5", "g1f3", "b8c6"}), master,
       "[Event \"Vs Engine\"]\n[Site \"Talvoric\"]\n[White \"Human\"]\n[Black \"Engine\"]\n[Result \"*\"]\n\n"
       "1. e4 e5 2. Nf3 Nc6 *\n\n"},
      {"a game without tags: the roster's unknowns", played(start_fen, {"f2f3", "e7e5"}), bare,
       "[Event \"?\"]\n[Site \"?\"]\n[Date \"????.??.??\"]\n[Round \"?\"]\n[White \"?\"]\n[Black \"?\"]\n"
       "[Result \"*\"]\n\n1. f3 e5 *\n\n"},
      {"played on past its end to mate: a game of the board, the position's result",
       played(start_fen, {"f2f3", "e7e5", "g2g4", "d8h4"}), bare,
       "[Event \"Vs Engine\"]\n[Site \"Talvoric\"]\n[White \"Human\"]\n[Black \"Engine\"]\n[Result \"0-1\"]\n\n"
       "1. f3 e5 2. g4 Qh4# 0-1\n\n"},
      {"a loaded game that ends in mate, whole", played(start_fen, {"f2f3", "e7e5", "g2g4", "d8h4"}),
       loaded_from("[White \"A\"]\n[Black \"B\"]\n[Result \"*\"]\n\n1. f3 e5 2. g4 Qh4# *\n"),
       "[Event \"?\"]\n[Site \"?\"]\n[Date \"????.??.??\"]\n[Round \"?\"]\n[White \"A\"]\n[Black \"B\"]\n"
       "[Result \"0-1\"]\n\n1. f3 e5 2. g4 Qh4# 0-1\n\n"},
      {"a result PGN does not know is not written", played(start_fen, {"e2e4"}), odd_result,
       "[Event \"?\"]\n[Site \"?\"]\n[Date \"????.??.??\"]\n[Round \"?\"]\n[White \"?\"]\n[Black \"?\"]\n"
       "[Result \"*\"]\n\n1. e4 *\n\n"},
      {"a game played on the board to mate", played(start_fen, {"f2f3", "e7e5", "g2g4", "d8h4"}), std::nullopt,
       "[Event \"Vs Engine\"]\n[Site \"Talvoric\"]\n[White \"Human\"]\n[Black \"Engine\"]\n[Result \"0-1\"]\n\n"
       "1. f3 e5 2. g4 Qh4# 0-1\n\n"},
      {"a game played on the board to stalemate", played("7k/5Q2/6K1/8/8/8/8/8 w - - 0 1", {"g6h6"}), std::nullopt,
       "[Event \"Vs Engine\"]\n[Site \"Talvoric\"]\n[White \"Human\"]\n[Black \"Engine\"]\n[Result \"1/2-1/2\"]\n"
       "[SetUp \"1\"]\n[FEN \"7k/5Q2/6K1/8/8/8/8/8 w - - 0 1\"]\n\n1. Kh6 1/2-1/2\n\n"},
      {"a set-up position that is already mate", played("7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", {}), std::nullopt,
       "[Event \"Vs Engine\"]\n[Site \"Talvoric\"]\n[White \"Human\"]\n[Black \"Engine\"]\n[Result \"1-0\"]\n"
       "[SetUp \"1\"]\n[FEN \"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1\"]\n\n1-0\n\n"},
  };
  // Every case is saved with White as the human side.
  for (const Case& c : cases) EXPECT_EQ(saved_game_text(c.positions, chess::Color::White, "Talvoric", c.loaded).text, c.text) << c.name;

  // pgn-extract reads every one of them without a word against it.
  if (!fs::exists("/usr/games/pgn-extract")) return;
  const fs::path path = test_home_file("loaded_games.pgn");
  fs::remove(path);
  for (const Case& c : cases) ASSERT_TRUE(append_game_file(c.positions, chess::Color::White, path, c.loaded).ok());
  const PeerRun run = run_peer("/usr/games/pgn-extract", {"-o", "/dev/null", qt_path(path)});
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find(std::to_string(std::size(cases)) + " games matched out of " + std::to_string(std::size(cases))),
            std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find("Warning"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("inconsistent"), std::string::npos) << run.output;
}

// save_game_file replaces the file: two saves of a two-ply game leave 8 lines (five tags, an empty
// line, the movetext and an empty line). append_game_file puts an empty line before each game and
// creates a missing file. With no site given, both write the default site name.
TEST(SavedGame, SaveReplacesAndAppendAdds) {
  const fs::path path = test_home_file("games.pgn");
  const auto game = played(start_fen, {"e2e4", "e7e5"});
  ASSERT_TRUE(save_game_file(game, chess::Color::White, path).ok());
  ASSERT_TRUE(save_game_file(game, chess::Color::White, path).ok());
  EXPECT_EQ(lines_of(read_text(path)).size(), 8u);
  ASSERT_TRUE(append_game_file(game, chess::Color::White, path).ok());
  const fs::path fresh = test_home_file("fresh.pgn");
  ASSERT_TRUE(append_game_file(game, chess::Color::White, fresh).ok());  // created when missing
  EXPECT_TRUE(read_text(fresh).starts_with("\n[Event \"Vs Engine\"]\n[Site \"Pellumar\"]\n"));
  const std::string both = read_text(path);
  // The first game's "*\n\n" is followed by the appended game's leading newline, so the two games
  // are separated by two empty lines.
  EXPECT_NE(both.find("*\n\n\n[Event \"Vs Engine\"]\n[Site \"Pellumar\"]"), std::string::npos) << both;

  // When pgn-extract is installed, it must read both games back.
  if (fs::exists("/usr/games/pgn-extract")) {
    const PeerRun run = run_peer("/usr/games/pgn-extract", {"-Wuci", "-o", "/dev/null", qt_path(path)});
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find("2 games matched out of 2"), std::string::npos) << run.output;
  }

  // A FIFO nobody reads: an append would wait for a reader for ever, a save would replace it.
  const fs::path fifo = test_home_file("games.fifo");
  fs::remove(fifo);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Each failing call runs while the array is built, in order. Each error is "Game not saved: " or
  // "Game not appended: " followed by the system's message, or by "not a regular file" for the
  // FIFO.
  struct Case { const char* name; ExportResult r; const char* says; };
  const Case failures[] = {
      {"save into a missing folder", save_game_file(game, chess::Color::White, test_home_file("none/g.pgn")),
       "Game not saved: No such file or directory"},
      {"append into a missing folder", append_game_file(game, chess::Color::White, test_home_file("none/g.pgn")),
       "Game not appended: No such file or directory"},
      {"append onto a folder", append_game_file(game, chess::Color::White, test_home_file("")),
       "Game not appended: Is a directory"},
      {"save over a FIFO", save_game_file(game, chess::Color::White, fifo), "Game not saved: not a regular file"},
      {"append onto a FIFO", append_game_file(game, chess::Color::White, fifo), "Game not appended: not a regular file"},
  };
  for (const Case& c : failures) {
    EXPECT_FALSE(c.r.ok()) << c.name;
    EXPECT_EQ(c.r.error, c.says) << c.name;
  }
  // The refused save must leave the FIFO in place rather than putting a regular file where it was.
  EXPECT_TRUE(fs::is_fifo(fifo));
  fs::remove(fifo);
}

}  // namespace
