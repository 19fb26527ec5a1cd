/*
 * Checks the opening-name services: cleaning opening names, building a map from text lines of the
 * form moves|name|variation into labels keyed by the position each line reaches, and picking the
 * label of the newest named position in a played line. The helpers replay SAN moves from the start
 * into a list of boards, which is the form newest_opening_label takes. name_of turns a missing
 * label into an empty string, so expectations can compare plain text. The last tests check that
 * the embedded table equals the shipped text file, that every line replays and is written the way
 * the board writes moves, and that well-known lines get their names.
 */
#include "services/explorer/openings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "chess/board.h"
#include "chess/san.h"
#include "services/i18n/move_text.h"
#include "services/utf8_text.h"

namespace {

// Splits on any run of whitespace, so extra spaces or a trailing carriage return make no empty
// words; an empty string gives no words at all.
std::vector<std::string> split_words(const std::string& text) {
  std::istringstream in(text);
  return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

// Positions after each move of a SAN line, the start position first; none when a move does not read.
std::optional<std::vector<chess::Board>> positions_of(const std::string& moves) {
  // The start position comes first, so a line of n moves gives n + 1 boards; "e4 e5" gives three.
  std::vector<chess::Board> positions{chess::Board::start()};
  for (const std::string& san : split_words(moves)) {
    // Works on a copy, so a move that fails to apply never alters boards already collected, though
    // the whole result is then dropped.
    chess::Board next = positions.back();
    const std::optional<chess::Move> move = chess::parse_san(next, san);
    if (!move || !next.apply(*move)) return std::nullopt;
    positions.push_back(next);
  }
  return positions;
}

// The label of the newest position of the line that the map names, as the board names openings.
std::string name_of(const FenOpeningMap& map, const std::string& moves) {
  const std::optional<std::vector<chess::Board>> positions = positions_of(moves);
  // No table label can equal this text, so a test line that does not replay fails visibly instead
  // of passing as an unnamed line.
  if (!positions) return "<illegal line>";
  // A line with no named position gives an empty string, which the expectations use for "nothing
  // named".
  return newest_opening_label(map, *positions).value_or("");
}

struct CleanCase {
  const char* name;
  const char* expected;
};

// Trailing lower-case words defence, defense, game and opening are removed, several in a row as in
// "Vienna game opening". Capitalised forms stay, and a name made only of such a word stays whole.
// A comma after a removed word is kept, as the King's Indian case shows.
TEST(OpeningName, RemovesOnlyLowerCaseEndings) {
  const CleanCase cases[] = {
      {"Sicilian defence", "Sicilian"},
      {"Sicilian Defence", "Sicilian Defence"},
      {"Sicilian defense", "Sicilian"},
      {"Sicilian Defense", "Sicilian Defense"},
      {"English opening", "English"},
      {"Scotch game", "Scotch"},
      {"Vienna game opening", "Vienna"},
      {"King's Indian defense, game", "King's Indian,"},
      {"opening", "opening"},
      {"", ""},
  };
  for (const CleanCase& c : cases) { EXPECT_EQ(clean_opening_name(c.name), c.expected) << c.name; }
}

TEST(FenOpeningMap, LabelsJoinNameAndVariation) {
  // Fields split on '|' into moves, name and an optional variation. The label is the cleaned name,
  // then " | ", then the variation exactly as written. A fourth field is not used.
  const FenOpeningMap map = build_fen_opening_map_from(
      "e4 e5 Nf3 Nc6 Bb5|Ruy Lopez opening|Morphy Defense\n"
      "e4 c5|Sicilian defence|\n"
      "d4 d5|Queen's Pawn game|Symmetrical game|ignored field\n"
      "c4|English opening\r\n");
  EXPECT_EQ(name_of(map, "e4 e5 Nf3 Nc6 Bb5"), "Ruy Lopez | Morphy Defense");
  EXPECT_EQ(name_of(map, "e4 c5"), "Sicilian") << "an empty variation field gives the name alone";
  EXPECT_EQ(name_of(map, "d4 d5"), "Queen's Pawn | Symmetrical game") << "the variation is not cleaned";
  EXPECT_EQ(name_of(map, "c4"), "English") << "a carriage return before the line feed is dropped";
}

TEST(FenOpeningMap, SkipsMalformedAndIllegalLines) {
  // Each bad line is dropped whole: a move number is not a move, Ke7 is not legal after e4, Nf has
  // no square, a line with no '|' has no name, and a blank line has nothing.
  const FenOpeningMap map = build_fen_opening_map_from(
      "1. e4 e5|Numbered\n"
      "e4 Ke7|Illegal second move\n"
      "e4 e5 Nf3 Nf|Unfinished move\n"
      "e4 e5 Nf3\n"
      "\n"
      "Nf3|Zukertort opening\n");
  // Only a line's last position takes its label, which is why one accepted line gives exactly one
  // entry in by_position.
  EXPECT_EQ(map.labels, std::vector<std::string>{"Zukertort"}) << "only the last line adds a name";
  EXPECT_EQ(map.by_position.size(), 1u);
  EXPECT_EQ(name_of(map, "Nf3"), "Zukertort");
  EXPECT_EQ(name_of(map, "e4"), "") << "the moves before a bad token add nothing either";
}

TEST(FenOpeningMap, EmptyMoveListNamesTheStartPosition) {
  // An empty move field keys the label to the start position, which positions_of("") returns
  // alone.
  const FenOpeningMap map = build_fen_opening_map_from("|Start|Nothing played\n");
  EXPECT_EQ(name_of(map, ""), "Start | Nothing played");
  // Empty text builds an empty map instead of failing.
  EXPECT_TRUE(build_fen_opening_map_from("").empty());
}

// A line played from the start and the label the map gives its last position.
struct NameCase {
  const char* name;
  const char* moves;
  const char* label;
};

// Each line names the position its moves reach, whatever order reaches it on the board; after the
// named positions, the newest one reached keeps its name.
TEST(FenOpeningMap, OneNameForEachPositionWhateverTheMoveOrder) {
  // The map is keyed by position, so transposed move orders meet at one entry. Where two lines
  // reach one position, the later line's label replaces the earlier one.
  const FenOpeningMap map = build_fen_opening_map_from(
      "d4 d5 c4 e6|Queen's Gambit Declined\n"
      "d4 d5 c4 e6 Nc3|Queen's Gambit Declined|Queen's Knight Variation\n"
      "c4 e6|English Opening|Agincourt Defense\n"
      "c4 e6 Nc3 d5 d4|English Opening|Agincourt Defense, Transposition\n"
      "e4 e5 Nf3 Nc6 d4 exd4|Scotch Game\n"
      "e4 e5 d4 exd4|Center Game\n"
      "e4|First\n"
      "e4|Twice\n");
  // The moves d4 d5 c4 e6 Nc3 reach the same position as the fourth table line, so that later line
  // names it. The Scotch cases are found by position although no table line plays their order. In
  // the last named cases, the newest named position along the played line supplies the label, even
  // after play has left it.
  const NameCase cases[] = {
      {"the line's own order", "d4 d5 c4 e6", "Queen's Gambit Declined"},
      {"another order", "c4 e6 d4 d5", "Queen's Gambit Declined"},
      {"a third order", "d4 e6 c4 d5", "Queen's Gambit Declined"},
      {"two lines reach one position: the later line's name", "d4 d5 c4 e6 Nc3",
       "English Opening | Agincourt Defense, Transposition"},
      {"the English's own line", "c4 e6", "English Opening | Agincourt Defense"},
      {"the Scotch by the Center Game's order", "e4 e5 d4 exd4 Nf3 Nc6", "Scotch Game"},
      {"the Scotch by a third order", "Nf3 Nc6 e4 e5 d4 exd4", "Scotch Game"},
      {"past the table's last move, the newest position it names", "e4 e5 Nf3 Nc6 d4 exd4 Nxd4 Nf6 Nc3", "Scotch Game"},
      {"a named position left and never met again", "e4 e5 d4 exd4 Qxd4 Nc6 Qe3", "Center Game"},
      {"the same moves twice: the later line", "e4", "Twice"},
      {"nothing named", "a3 a6", ""},
  };
  for (const NameCase& c : cases) EXPECT_EQ(name_of(map, c.moves), c.label) << c.name;
}

// A position no line reaches exactly: the same one without its en-passant capture, then its
// placement and side to move with other castling rights (the first line's name for them).
TEST(FenOpeningMap, EnPassantThenCastlingRightsLeftOutWhereNoLineReachesThePosition) {
  // Lookup tries three things in order. First the exact position, then the same position with its
  // en-passant square cleared, then the piece placement and side to move under any castling
  // rights, where the first table line for that placement wins.
  const FenOpeningMap map = build_fen_opening_map_from(
      "d4 Nf6 d5 Ng8 Kd2 Nf6 Ke1 c5|Old Benoni|King Walk\n"
      "d3 c6 d4 c5 d5 Nf6|Old Benoni|Slow\n"
      "Nc3 Nc6|Knights\n"
      "Nc3 Nc6 Rb1 Rb8 Ra1 Ra8|Knights|Rooks back\n"
      "Nc3 Nc6 Nb1 Nb8 Nc3 Nc6|Knights|Again\n");
  // For d4 Nf6 d5 c5, the King Walk line has the same pieces and the same en-passant chance, but
  // its king walk cost White castling, so there is no exact match. Clearing the en-passant square
  // matches the Slow line, whose c-pawn arrived in two steps. In the last case White has lost
  // queenside castling while Black keeps both sides, which no line has, so the placement gives
  // Knights, the first of three lines there.
  const NameCase cases[] = {
      {"reached without a capture en passant", "d3 c6 d4 c5 d5 Nf6", "Old Benoni | Slow"},
      {"reached with one: the same position without it, before other castling rights", "d4 Nf6 d5 c5",
       "Old Benoni | Slow"},
      {"a line that ends where a capture en passant can be played", "d4 Nf6 d5 Ng8 Kd2 Nf6 Ke1 c5",
       "Old Benoni | King Walk"},
      {"the exact position: the later of two lines", "Nc3 Nc6", "Knights | Again"},
      {"castling rights a line loses", "Nc3 Nc6 Rb1 Rb8 Ra1 Ra8", "Knights | Rooks back"},
      {"castling rights no line has: the first line of the placement", "Nc3 Nc6 Rb1 Nb8 Ra1 Nc6", "Knights"},
  };
  for (const NameCase& c : cases) EXPECT_EQ(name_of(map, c.moves), c.label) << c.name;
}

TEST(FenOpeningMap, ALineSetUpAfterTheStartIsNamedByItsPositions) {
  const FenOpeningMap map = build_fen_opening_map_from(
      "e4 e5 Nf3 Nc6|King's Knight\n"
      "e4 e5 Nf3 Nc6 Bb5|Ruy Lopez\n");
  // Five plies, the fourth of which reaches the King's Knight position by another move order.
  const std::optional<std::vector<chess::Board>> played = positions_of("e4 Nc6 Nf3 e5 a3");
  ASSERT_TRUE(played);
  // Dropping the start board stands for a game set up from a later position; only the boards given
  // are searched.
  const std::vector<chess::Board> set_up(played->begin() + 1, played->end());
  // The newest named board is the fourth, and a3 then leaves it.
  EXPECT_EQ(newest_opening_label(map, set_up), "King's Knight");
  // The boards after e4 and after e4 Nc6 are no line's last position, so the result is no label at
  // all rather than an empty one.
  EXPECT_EQ(newest_opening_label(map, std::span(set_up).first(2)), std::nullopt);
}

// The embedded table itself.

TEST(EmbeddedOpeningTable, IsTheShippedTextDescrambled) {
  // Binary mode keeps every byte, line endings included, for the comparison below.
  std::ifstream in(std::string(TALVORIC_SOURCE_DIR) + "/assets/openings/openings.txt", std::ios::binary);
  const std::string shipped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string plain = descramble_opening_table();
  // If the file cannot be opened, shipped is empty, so this size floor keeps two empty texts from
  // passing as equal.
  ASSERT_GT(plain.size(), 100'000u);
  EXPECT_TRUE(is_valid_utf8(plain));
  EXPECT_EQ(plain, shipped);
}

// Every line must replay with the chess rules, and every move must be written the way the board
// writes played moves, so the move-list match of the opening name finds the line too (but for a
// capture en passant, below; its position names the line in any case).
TEST(EmbeddedOpeningTable, EveryLineIsLegalAndWrittenAsPlayedMovesAre) {
  // Each line splits into moves before the first '|' and a name after it; an ASSERT ends the whole
  // test at the first line lacking either.
  std::istringstream table(descramble_opening_table());
  std::string line;
  int lines = 0;
  int bad = 0;
  while (std::getline(table, line)) {
    ++lines;
    const std::size_t bar = line.find('|');
    ASSERT_NE(bar, std::string::npos) << "line " << lines << ": " << line;
    ASSERT_GT(line.size(), bar + 1) << "line " << lines << " has no name";
    chess::Board board = chess::Board::start();
    for (const std::string& san : split_words(line.substr(0, bar))) {
      const std::optional<chess::Move> move = chess::parse_san(board, san);
      // An unreadable move ends that line, since any later move would be read against the wrong
      // board.
      if (!move) {
        ADD_FAILURE() << "line " << lines << ": " << san << " does not read: " << line;
        ++bad;
        break;
      }
      // Rebuilds the UCI text, from-square then to-square, which is the form move_display_text
      // takes.
      std::string uci = move->from.name() + move->to.name();
      // Indexes the letters by the promotion kind's numeric value less one, so it relies on
      // knight, bishop, rook and queen being numbered one to four in that order.
      if (move->promotion) uci += "nbrq"[static_cast<int>(*move->promotion) - 1];
      // A capture en passant is written without the " e.p." of its display text: the moves are one word each.
      std::string shown = move_display_text(board, uci, Language::English).value_or("");
      // Five is the length of " e.p.".
      if (shown.ends_with(" e.p.")) shown.resize(shown.size() - 5);
      EXPECT_EQ(shown, san) << "line " << lines << ": " << line;
      board.apply(*move);
    }
    // Only unreadable moves count as bad, and the scan stops once more than ten are seen, which
    // keeps the failure output bounded.
    if (bad > 10) break;
  }
  // Every line read is counted, so a table that is cut short fails here.
  EXPECT_GT(lines, 2000);
}

// Moves played from the start, with the full label the embedded table must give their last
// position.
struct NamedLine {
  const char* moves;
  const char* label;
};

// Main lines of every opening family and a selection of variations, some reached by transposition.
const NamedLine named_lines[] = {
    {"e4 c5", "Sicilian Defense"},
    {"e4 c5 Nf3 d6 d4 cxd4 Nxd4 Nf6 Nc3 a6", "Sicilian Defense | Najdorf Variation"},
    {"Nf3 c5 e4 d6 d4 cxd4 Nxd4 Nf6 Nc3 a6", "Sicilian Defense | Najdorf Variation"},
    {"e4 c5 Nf3 d6 d4 cxd4 Nxd4 Nf6 Nc3 g6", "Sicilian Defense | Dragon Variation"},
    {"e4 c5 Nf3 Nc6 d4 cxd4 Nxd4 Nf6 Nc3 e5 Ndb5 d6 Bg5 a6 Na3 b5",
     "Sicilian Defense | Lasker-Pelikan Variation, Sveshnikov Variation"},
    {"e4 c5 d4 cxd4 c3 dxc3", "Sicilian Defense | Smith-Morra Gambit Accepted"},
    {"e4 c5 Nf3 Nc6 Bb5", "Sicilian Defense | Nyezhmetdinov-Rossolimo Attack"},
    {"e4 e6 d4 d5 Nc3 Bb4", "French Defense | Winawer Variation"},
    {"e4 e6 d4 d5 e5", "French Defense | Advance Variation"},
    {"d4", "Queen's Pawn Game"},
    {"d4 d5 Nf3 Nf6 Bf4", "Queen's Pawn Game | London System"},
    {"e4 e5 Nf3 Nc6 Bc4", "Italian Game"},
    {"e4 e5 Nf3 Nc6 Bc4 Bc5 b4", "Italian Game | Evans Gambit"},
    {"e4 c6", "Caro-Kann Defense"},
    {"e4 c6 d4 d5 Nc3 dxe4 Nxe4 Bf5", "Caro-Kann Defense | Classical Variation"},
    {"e4 d5", "Scandinavian Defense"},
    {"d4 d5 c4 e6", "Queen's Gambit Declined"},
    {"c4", "English Opening"},
    {"e4 e5 Nf3 Nc6 Bb5", "Ruy Lopez"},
    {"e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 0-0 Be7 Re1 b5 Bb3 0-0 c3 d5", "Ruy Lopez | Marshall Attack"},
    {"d4 Nf6", "Indian Defense"},
    {"e4 e5 Nf3 Nc6 d4", "Scotch Game"},
    {"e4 e5 Nf3 Nf6", "Petrov's Defense"},
    {"e4 e5 Nf3 d6", "Philidor Defense"},
    {"e4 g6", "Modern Defense"},
    {"e4 e5 Nf3 Nc6 Nc3 Nf6", "Four Knights Game"},
    {"e4 e5 f4 exf4", "King's Gambit Accepted"},
    {"Nf3", "Zukertort Opening"},
    {"e4 e5 Bc4", "Bishop's Opening"},
    {"d4 d5 c4 c6", "Slav Defense"},
    {"e4 d6 d4 Nf6 Nc3 g6", "Pirc Defense"},
    {"e4", "King's Pawn Game"},
    {"e4 e5 Nc3", "Vienna Game"},
    {"d4 d5 c4 dxc4", "Queen's Gambit Accepted"},
    {"d4 Nf6 c4 g6 Nc3 Bg7", "King's Indian Defense"},
    {"d4 Nf6 c4 c5", "Benoni Defense"},
    {"e4 Nc6", "Nimzowitsch Defense"},
    {"e4 Nf6", "Alekhine Defense"},
    {"b3", "Nimzo-Larsen Attack"},
    {"d4 e6", "Horwitz Defense"},
    {"e4 e5 f4 Bc5", "King's Gambit Declined | Classical Variation"},
    {"e4 b6", "Owen Defense"},
    {"f4", "Bird Opening"},
    {"d4 f5", "Dutch Defense"},
    {"d4 Nf6 c4 e6 Nc3 Bb4", "Nimzo-Indian Defense"},
    {"e3", "Van't Kruijs Opening"},
    {"d4 d5 c4 c6 Nf3 Nf6 Nc3 e6", "Semi-Slav Defense"},
    {"e4 e5 d4 exd4", "Center Game Accepted"},
    {"g3", "Hungarian Opening"},
    {"e4 e5 Nf3 Nc6 Nc3", "Three Knights Opening"},
    {"e4 e5 Nf3 Nc6 c3", "Ponziani Opening"},
    {"d4 e5", "Englund Gambit"},
    {"d4 Nf6 c4 g6 Nc3 d5", "Gr\u00fcnfeld Defense"},
    {"d4 d5 e4", "Blackmar-Diemer Gambit"},
    {"e4 e5 Nf3 d5", "Elephant Gambit"},
    {"b4", "Polish Opening"},
    {"e4 e5 d4 exd4 c3", "Danish Gambit"},
    {"Nf3 d5 g3", "King's Indian Attack"},
    {"d4 Nf6 Bg5", "Trompowsky Attack"},
    {"d4 e6 c4 b6", "English Defense"},
    {"g4", "Grob Opening"},
    {"d4 d5 Nc3 Nf6 Bf4", "Rapport-Jobava System"},
    {"d4 d5 c4 e6 Nc3 c5", "Tarrasch Defense"},
    {"d4 Nf6 c4 e6 g3", "Catalan Opening"},
    {"Nf3 d5 c4", "R\u00e9ti Opening"},
    {"d4 Nf6 c4 e6 Nf3 b6", "Queen's Indian Defense"},
    {"d4 d5 Bf4", "Queen's Pawn Game | Accelerated London System"},
    {"e4 e5 Nc3 Nf6 Bc4 Nxe4 Qh5 Nd6 Bb3 Nc6 Nb5 g6 Qf3 f5 Qd5 Qe7 Nxc7+ Kd8 Nxa8",
     "Vienna Game | Frankenstein-Dracula Variation"},
};

TEST(EmbeddedOpeningTable, NamesRealPositions) {
  // Builds from the embedded table, unlike the tests above, which pass their own text.
  const FenOpeningMap map = build_fen_opening_map();
  for (const NamedLine& line : named_lines) { EXPECT_EQ(name_of(map, line.moves), line.label) << line.moves; }
}

}  // namespace
