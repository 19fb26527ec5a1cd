// The puzzle PDF: glyphs and texts as data, then whole documents read back with libqpdf and
// checked by qpdf and pdftoppm.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "services/exports/export_pdf.h"
#include "services/exports/export_pdf_layout.h"
#include "support/export_peers.h"
#include "support/positions.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

Puzzle pdf_puzzle(const char* id, const char* fen, const char* moves) {
  Puzzle p;
  p.puzzle_id = id;
  p.fen = fen;
  p.moves = moves;
  return p;
}

// White to move in the FEN: White plays the set-up move, the solver has Black.
const Puzzle solver_black = pdf_puzzle("sb", "4k3/8/8/8/8/8/4P3/4K2R w K - 0 1", "e2e4 e8d7 h1h7");
// Black to move in the FEN: the solver has White.
const Puzzle solver_white = pdf_puzzle("sw", "r3k3/4p3/8/8/8/8/8/4K3 b q - 0 1", "e7e5 e1d2 a8a2");

// The glyph depends on both the piece and the square's shade. On the dark squares (a1, c1, e1, b2,
// b8, d8, h8, a7) each piece has a capital letter, and on the light squares a lower-case one. An
// empty square is '+' when dark and a space when light. One board from the start position covers
// every piece on both shades.
TEST(PdfLayout, GlyphsFollowPieceColourAndSquareShade) {
  const chess::Board b = board_of("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  struct Case { const char* square; char glyph; };
  const Case cases[] = {
      {"a1", 'R'}, {"b1", 'h'}, {"c1", 'B'}, {"d1", 'q'}, {"e1", 'K'}, {"f1", 'b'}, {"a2", 'p'}, {"b2", 'P'},
      {"a8", 't'}, {"b8", 'J'}, {"c8", 'n'}, {"d8", 'W'}, {"e8", 'l'}, {"h8", 'T'}, {"a7", 'O'}, {"b7", 'o'},
      {"a3", '+'}, {"b3", ' '}, {"h6", '+'}, {"g6", ' '},
  };
  for (const Case& c : cases) EXPECT_EQ(diagram_glyph(b, *chess::Square::parse(c.square)), c.glyph) << c.square;
}

// diagram_lines gives eight strings for either side. With true, the first string is rank 8 read
// from a to h. With false, the first is rank 1 read from h to a, so black[0] is white[7] reversed
// and black[7] is white[0] reversed.
TEST(PdfLayout, BoardLinesTurnWithTheSolver) {
  const chess::Board b = board_of("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  const std::vector<std::string> white = diagram_lines(b, true);
  const std::vector<std::string> black = diagram_lines(b, false);
  ASSERT_EQ(white.size(), 8u);
  ASSERT_EQ(black.size(), 8u);
  EXPECT_EQ(white[0], "tJnWlNjT");  // rank 8, a to h
  EXPECT_EQ(white[5], "+ + + + ");  // rank 3 starts on the dark a3
  EXPECT_EQ(white[7], "RhBqKbHr");
  EXPECT_EQ(black[0], "rHbKqBhR");  // rank 1, h to a
  EXPECT_EQ(black[7], "TjNlWnJt");
}

TEST(PdfLayout, LiteralsAndEncoding) {
  // pdf_literal wraps the text in parentheses and puts a backslash before each parenthesis and
  // each backslash, so the literal ends only at its own closing parenthesis.
  EXPECT_EQ(pdf_literal("7) a(b) c\\d"), "(7\\) a\\(b\\) c\\\\d)");
  // to_win_ansi returns the WinAnsi bytes of a UTF-8 text. It returns nullopt when any character
  // has no such byte, or when the UTF-8 sequence is cut off in the middle of a character, as in
  // the last case.
  struct Case { const char* name; const char* utf8; std::optional<std::string> bytes; };
  const Case cases[] = {
      {"ascii stays", "1) Nf3", std::string("1) Nf3")},
      {"latin letters take their Latin-1 byte", "apr\xc3\xa8s", std::string("apr\xe8s")},
      {"euro and dashes take the Windows bytes", "\xe2\x82\xac\xe2\x80\x94", std::string("\x80\x97")},
      {"Chinese has no byte", "\xe7\x99\xbd", std::nullopt},
      {"broken UTF-8 is refused", "a\xc3", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(to_win_ansi(c.utf8), c.bytes) << c.name;
}

TEST(PdfLayout, CaptionsAndSolutionLines) {
  // The number 7 is the puzzle's place and is printed as "7)" before both the caption and the
  // solution. The caption names the side to move after the set-up move, and that move in SAN. The
  // solution lists the moves after it, starting with "1. ..." when the first of them is Black's.
  // The French solution is not checked, and Chinese gets the English words.
  struct Case { const char* name; Puzzle p; Language lang; const char* caption; const char* solution; };
  const Case cases[] = {
      {"solver with Black: 1. ... before the first answer, then numbered on", solver_black, Language::English,
       "7) Black to move after e4", "7)  1. ...  Kd7 2. Rh7+"},
      {"solver with White: numbered from 1", solver_white, Language::English, "7) White to move after e5",
       "7)  1. Kd2 Ra2+"},
      {"French keeps its accents", solver_white, Language::French, "7) Les blancs jouent apr\xe8s e5", nullptr},
      {"Chinese falls back to English words", solver_black, Language::Chinese, "7) Black to move after e4",
       "7)  1. ...  Kd7 2. Rh7+"},
  };
  for (const Case& c : cases) {
    // This pdf_puzzle is the library overload taking a Puzzle, a number and a Language, not the
    // three-string helper above; it fills either puzzle or error.
    const PdfPuzzleResult r = pdf_puzzle(c.p, 7, c.lang);
    ASSERT_TRUE(r.puzzle) << c.name << ": " << r.error;
    EXPECT_EQ(r.puzzle->caption, c.caption) << c.name;
    if (c.solution) {
      EXPECT_EQ(r.puzzle->solution, c.solution) << c.name;
    }
  }
  // The diagram shows the position after the set-up move, from the solver's side.
  const PdfPuzzleResult black = pdf_puzzle(solver_black, 1, Language::English);
  ASSERT_TRUE(black.puzzle);
  EXPECT_EQ(black.puzzle->board[0], "r+ K + +");  // rank 1 from h: rook h1, king e1 (e2 pawn gone)
  // Seen from Black, row 3 is rank 4 and columns count from h, so [3][3] is e4.
  EXPECT_EQ(black.puzzle->board[3][3], 'p');      // the pawn now on e4, a light square
  // Seen from White, rows start at rank 8 and columns at a, so board[3][4] below is rank 5, file
  // e.
  const PdfPuzzleResult white = pdf_puzzle(solver_white, 1, Language::English);
  ASSERT_TRUE(white.puzzle);
  EXPECT_EQ(white.puzzle->board[0], "t+ +l+ +");  // rank 8 from a: rook a8, king e8
  EXPECT_EQ(white.puzzle->board[3][4], 'O');      // the pawn now on e5, a dark square
}

// Each way a puzzle can fail gives no puzzle and an error that contains the puzzle's id: a FEN
// that does not parse, an empty move list, an illegal set-up move, or a later move naming no
// square.
TEST(PdfLayout, UnreadablePuzzlesAreRefused) {
  struct Case { const char* name; Puzzle p; };
  const Case cases[] = {
      {"position", pdf_puzzle("x1", "not a fen", "e2e4")},
      {"no moves", pdf_puzzle("x2", "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "")},
      {"illegal set-up move", pdf_puzzle("x3", "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e2e5")},
      {"a later move off the board", pdf_puzzle("x4", "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e2e4 e8z9")},
  };
  for (const Case& c : cases) {
    const PdfPuzzleResult r = pdf_puzzle(c.p, 1, Language::English);
    EXPECT_FALSE(r.puzzle) << c.name;
    EXPECT_NE(r.error.find(c.p.puzzle_id), std::string::npos) << c.name << ": " << r.error;
  }
}

// A page holds 44 solution lines, and counting " Tj" counts the drawn strings. An empty list still
// gives one page, and exactly 44 lines give a second, empty page. 100 lines split as 44 + 44 + 12.
TEST(PdfLayout, SolutionPagesHold44Lines) {
  const std::string line = "1)  1. e4";
  struct Case { std::size_t lines; std::vector<std::size_t> per_page; };
  const Case cases[] = {{0, {0}}, {14, {14}}, {44, {44, 0}}, {45, {44, 1}}, {100, {44, 44, 12}}};
  for (const Case& c : cases) {
    const std::vector<const std::string*> lines(c.lines, &line);
    const std::vector<std::string> pages = solution_page_contents(lines);
    ASSERT_EQ(pages.size(), c.per_page.size()) << c.lines;
    for (std::size_t i = 0; i < pages.size(); ++i) {
      std::size_t drawn = 0;
      // The find resumes one past each match, so the same " Tj" is never counted twice.
      for (std::size_t pos = 0; (pos = pages[i].find(" Tj", pos)) != std::string::npos; ++pos) ++drawn;
      EXPECT_EQ(drawn, c.per_page[i]) << c.lines << " lines, page " << i;
    }
  }
  // The last line of a full page sits at y = 26.
  EXPECT_NE(solution_page_contents(std::vector<const std::string*>(44, &line))[0].find("75 26 Td"), std::string::npos);
}

// Six fixture puzzles plus solver_black make seven: six diagrams, then the seventh alone on the
// second page, then one solution page. Every page may use only text operators, and colour may only
// be set to black.
TEST(PdfDocument, ObjectsAndOperatorsAsReadBack) {
  const fs::path path = test_home_file("objects.pdf");
  std::vector<Puzzle> list = fixture_puzzles(6);
  list.push_back(solver_black);
  const ExportResult r = export_puzzles_pdf(list, 50, Language::English, path);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.written, 7u);

  const PdfReadBack pdf = read_pdf(path);
  EXPECT_EQ(pdf.version, "1.7");
  EXPECT_TRUE(pdf.resources_inherited);
  ASSERT_EQ(pdf.pages.size(), 3u);  // 6 + 1 diagrams, one solution page
  const std::set<std::string> allowed{"BT", "Tf", "rg", "Td", "Tj", "ET"};
  for (const auto& page : pdf.pages)
    for (const PdfOperation& op : page) {
      EXPECT_TRUE(allowed.contains(op.op)) << op.op;
      if (op.op == "rg") {
        EXPECT_EQ(op.operands, (std::vector<std::string>{"0", "0", "0"}));
      }
    }
  // Page 2: one caption at (75, 780), then the board in the chess font at (75, 750), h1 first.
  const auto& second = pdf.pages[1];
  // In page 2's operation list, indices 1, 3 and 4 are the text font, the caption's position and
  // the caption. Indices 7 and 9 are the chess font and the board's position. Any change to the
  // order of operators moves these indices.
  ASSERT_GE(second.size(), 10u);
  EXPECT_EQ(second[1].operands, (std::vector<std::string>{"/Regular", "10"}));
  EXPECT_EQ(second[3].operands, (std::vector<std::string>{"75", "780"}));
  EXPECT_EQ(second[4].operands[0], "7) Black to move after e4");
  EXPECT_EQ(second[7].operands, (std::vector<std::string>{"/Chess Alpha", "25"}));
  EXPECT_EQ(second[9].operands, (std::vector<std::string>{"75", "750"}));
  const std::vector<std::string> strings = drawn_strings(second);
  ASSERT_EQ(strings.size(), 9u);
  EXPECT_EQ(strings[1], "r+ K + +");
  const std::vector<std::string> solutions = drawn_strings(pdf.pages[2]);
  ASSERT_EQ(solutions.size(), 7u);
  EXPECT_EQ(solutions[6], "7)  1. ...  Kd7 2. Rh7+");

  // The font program is the packaged file, with its length.
  QPDF doc;
  doc.processFile(path.c_str());
  QPDFObjectHandle font = QPDFPageDocumentHelper(doc).getAllPages()[0].getAttribute("/Resources", false)
                              .getKey("/Font").getKey("/Chess Alpha");
  EXPECT_EQ(font.getKey("/Widths").getArrayNItems(), 224);
  QPDFObjectHandle text_font = QPDFPageDocumentHelper(doc).getAllPages()[0].getAttribute("/Resources", false)
                                   .getKey("/Font").getKey("/Regular");
  EXPECT_EQ(text_font.getKey("/BaseFont").getName(), "/Arial");
  EXPECT_EQ(text_font.getKey("/Encoding").getName(), "/WinAnsiEncoding");
  // /Length1 is the font program's uncompressed length. The stream is Flate-compressed and
  // getStreamData decodes it, so both lengths must equal the size of the packaged font file.
  QPDFObjectHandle program = font.getKey("/FontDescriptor").getKey("/FontFile2");
  const std::string ttf = read_text("font/Alpha.ttf");
  EXPECT_EQ(program.getDict().getKey("/Length1").getIntValue(), static_cast<long long>(ttf.size()));
  EXPECT_EQ(program.getDict().getKey("/Filter").getName(), "/FlateDecode");
  EXPECT_EQ(program.getStreamData()->getSize(), ttf.size());
}

// qpdf --check must exit 0 and print its no-error message. pdftoppm renders page 1 at 40 dpi into
// PNG files named with the given prefix plus a page suffix, so the folder is scanned for a file
// with that prefix larger than 1000 bytes.
TEST(PdfDocument, PassesQpdfCheckAndRenders) {
  const fs::path path = test_home_file("render.pdf");
  ASSERT_TRUE(export_puzzles_pdf(fixture_puzzles(50), 50, Language::French, path).ok());
  const PeerRun check = run_peer("qpdf", {"--check", qt_path(path)});
  EXPECT_EQ(check.exit_code, 0) << check.output;
  EXPECT_NE(check.output.find("No syntax or stream encoding errors"), std::string::npos) << check.output;
  const fs::path png = test_home_file("render-page");
  const PeerRun render = run_peer("pdftoppm", {"-png", "-r", "40", "-f", "1", "-l", "1", qt_path(path), qt_path(png)});
  EXPECT_EQ(render.exit_code, 0) << render.output;
  bool rendered = false;
  for (const auto& entry : fs::directory_iterator(png.parent_path()))
    if (entry.path().filename().string().starts_with("render-page") && fs::file_size(entry.path()) > 1000) rendered = true;
  EXPECT_TRUE(rendered);
  // A reader finds the accented caption words, not StandardEncoding's letters in their place.
  const PeerRun text = run_peer("pdftotext", {"-f", "1", "-l", "1", qt_path(path), "-"});
  EXPECT_NE(text.output.find("1) Les blancs jouent apr\xc3\xa8s Db6"), std::string::npos) << text.output;
}

// The fifth argument gives the font path. Each failure must report an error containing the says
// text and leave the existing file's text "old" unchanged. The failures are a font path that is
// missing or is a folder, a FEN with only four ranks, and a target inside a missing folder.
TEST(PdfDocument, FailuresLeaveTheOldFile) {
  const fs::path path = test_home_file("kept.pdf");
  write_text_file(path, "old");
  struct Case { const char* name; std::vector<Puzzle> list; fs::path font; fs::path target; const char* says; };
  const Case cases[] = {
      {"missing font", fixture_puzzles(3), "font/none.ttf", path, "font"},
      {"a folder in place of the font", fixture_puzzles(3), "font", path, "font"},
      {"unreadable puzzle", {pdf_puzzle("bad", "8/8/8/8 w - - 0 1", "e2e4")}, "font/Alpha.ttf", path, "bad"},
      {"folder that does not exist", fixture_puzzles(3), "font/Alpha.ttf", test_home_file("none/x.pdf"), "Unable to write"},
  };
  for (const Case& c : cases) {
    const ExportResult r = export_puzzles_pdf(c.list, 50, Language::English, c.target, c.font);
    EXPECT_FALSE(r.ok()) << c.name;
    EXPECT_NE(r.error.find(c.says), std::string::npos) << c.name << ": " << r.error;
  }
  EXPECT_EQ(read_text(path), "old");
}

}  // namespace
