// What the board shows: orientation, squares, highlights, legal targets, overlay inputs.
#include <gtest/gtest.h>

#include "app/board/board_view.h"
#include "app/shell/styles.h"
#include "chess_test_support.h"
#include <algorithm>
#include <stdexcept>

namespace {

// Scans every square of the view for the one at s and returns a reference into v; throwing instead
// of falling off the end makes a square the view lacks fail the test loudly rather than read
// garbage.
const SquareView& at(const BoardView& v, SquareIndex s) {
  for (const auto& q : v.squares)
    if (q.square == s) return q;
  throw std::logic_error("no square");
}

// The expected orientation is (puzzle_side is Black) XOR flip_board; for example Black with flip
// on gives false, so White is back at the bottom, and the Classroom and Engine rows show the
// puzzle side counts outside Puzzle mode as well.
TEST(BoardView, OrientationIsPuzzleSideXorFlipInEveryMode) {
  struct Case {
    AppMode mode;
    chess::Color puzzle_side;
    bool flip;
    bool flipped;
  };
  const Case cases[] = {
      {AppMode::Puzzle, chess::Color::White, false, false},   {AppMode::Puzzle, chess::Color::Black, false, true},
      {AppMode::Puzzle, chess::Color::Black, true, false},    {AppMode::Classroom, chess::Color::Black, false, true},
      {AppMode::Engine, chess::Color::White, true, true},
  };
  for (const auto& c : cases) {
    App app;
    app.mode = c.mode;
    app.puzzle_side = c.puzzle_side;
    app.settings_tab.flip_board = c.flip;
    const BoardView v = board_view(app, theme(app), 50);
    EXPECT_EQ(v.flipped, c.flipped);
    // Top-left is a8 with White at the bottom, h1 with Black at the bottom.
    EXPECT_EQ(v.squares[0].square, c.flipped ? sq("h1") : sq("a8"));
    // Index 63 is the bottom-right corner, the mirror of index 0, so both ends of the row-major
    // square list turn with the board.
    EXPECT_EQ(v.squares[63].square, c.flipped ? sq("a8") : sq("h1"));
    EXPECT_EQ(v.file_labels[0], c.flipped ? "h" : "a");
    EXPECT_EQ(v.rank_labels[0], c.flipped ? "1" : "8");
    // The overlay and the evaluation bar each carry their own orientation, and both must agree
    // with the board's flag.
    EXPECT_EQ(v.overlay.white_at_bottom, !c.flipped);
    EXPECT_EQ(v.eval_bar.white_at_bottom, !c.flipped);
  }
}

// A default App holds the start position, so a1 has a white rook, d8 a black queen and e4 is
// empty; dark squares take the theme's success colour and light squares its primary colour.
TEST(BoardView, SquareColoursPiecesAndStyles) {
  App app;
  app.mode = AppMode::Classroom;
  const BoardView v = board_view(app, theme(app), 40);
  const AppTheme t = theme(app);
  EXPECT_FALSE(at(v, sq("a1")).light);
  EXPECT_TRUE(at(v, sq("h1")).light);
  EXPECT_EQ(at(v, sq("a1")).background, t.success);
  EXPECT_EQ(at(v, sq("h1")).background, t.primary);
  EXPECT_EQ(at(v, sq("a1")).style, "dark_square_style");
  // e4 is a light, empty square; a1 is dark and holds a piece; the two checks pin down the style
  // name each of these squares gets.
  EXPECT_EQ(at(v, sq("e4")).style, "light_square_button_style");
  // Image slots: wP wR wN wB wQ wK bP bR bN bB bQ bK.
  EXPECT_EQ(at(v, sq("a1")).image, 1);
  EXPECT_EQ(at(v, sq("b1")).image, 2);
  EXPECT_EQ(at(v, sq("c1")).image, 3);
  EXPECT_EQ(at(v, sq("e1")).image, 5);
  EXPECT_EQ(at(v, sq("d8")).image, 10);
  // -1 marks a square with no piece image to draw.
  EXPECT_EQ(at(v, sq("e4")).image, -1);
  ASSERT_EQ(v.images.size(), 12u);
  // The file list follows the slot order above, so slot 0 is the white pawn and slot 11 the black
  // king of the default piece set.
  EXPECT_EQ(v.images[0], "pieces/brenwick/wP.svg");
  EXPECT_EQ(v.images[11], "pieces/brenwick/bK.svg");
}

// The selection is highlighted in every case; the last move is not highlighted once the puzzle is
// solved or absent, and the hint only shows while a puzzle is in progress, never in Classroom.
TEST(BoardView, HighlightRulesByModeAndPuzzleStatus) {
  struct Case {
    const char* name;
    AppMode mode;
    std::uint8_t status;
    bool selected, last, hint;
  };
  const Case cases[] = {
      {"classroom: selection and last move, no hint", AppMode::Classroom, 0, true, true, false},
      {"puzzle in progress: all three", AppMode::Puzzle, 0, true, true, true},
      {"solved puzzle: selection only", AppMode::Puzzle, 1, true, false, false},
      {"no puzzle: selection only", AppMode::Puzzle, 2, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    App app;
    app.mode = c.mode;
    app.puzzle_status = c.status;
    // The same four squares are set in every case: g1 and d2 are dark, e2 and e4 light, which
    // fixes the colours checked below.
    app.selection_active = true;
    app.selected_square = sq("g1");
    app.last_move_from = sq("e2");
    app.last_move_to = sq("e4");
    app.hint_square = sq("d2");
    const BoardView v = board_view(app, theme(app), 40);
    EXPECT_EQ(at(v, sq("g1")).highlighted, c.selected);
    EXPECT_EQ(at(v, sq("e2")).highlighted, c.last);
    EXPECT_EQ(at(v, sq("e4")).highlighted, c.last);
    EXPECT_EQ(at(v, sq("d2")).highlighted, c.hint);
    // a1 is named by no selection, move or hint, so it stays plain in every case.
    EXPECT_FALSE(at(v, sq("a1")).highlighted);
    if (c.last) {
      // A highlighted square's colour depends on whether the square is light or dark; e4 is light.
      EXPECT_EQ(at(v, sq("e4")).background, rgb8(205, 210, 106));  // light square
      EXPECT_EQ(at(v, sq("e4")).style, "light_square_highlight_button_style");
      // Both ends of the last move are light, yet the empty destination and the occupied origin
      // get different style names.
      EXPECT_EQ(at(v, sq("e2")).style, "light_square_highlight_style");
    }
    // g1 is selected in every case, so the dark-square highlight colour is checked even for a
    // solved or absent puzzle.
    EXPECT_EQ(at(v, sq("g1")).background, rgb8(170, 162, 58));  // dark square
  }
}

// legal_targets gives no order, so both the expected and the returned lists are sorted before they
// are compared.
TEST(BoardView, LegalTargetsSplitIntoDotsAndRings) {
  struct Case {
    const char* name;
    const char* fen;
    const char* from;
    std::vector<const char*> quiet, captures;
  };
  const Case cases[] = {
      {"pawn at the start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2", {"e3", "e4"}, {}},
      {"en passant counts as a capture", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2", "e5", {"e6"}, {"d6"}},
      {"promotions give one square each", "1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7", {"a8"}, {"b8"}},
      {"pinned piece has none", "4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1", "e2", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const LegalTargets t = legal_targets(board_of(c.fen), sq(c.from));
    std::vector<SquareIndex> quiet, captures;
    for (auto* s : c.quiet) quiet.push_back(sq(s));
    for (auto* s : c.captures) captures.push_back(sq(s));
    std::sort(quiet.begin(), quiet.end());
    std::sort(captures.begin(), captures.end());
    // Sorting copies leaves the returned targets as they were.
    auto got_q = t.quiet, got_c = t.captures;
    std::sort(got_q.begin(), got_q.end());
    std::sort(got_c.begin(), got_c.end());
    EXPECT_EQ(got_q, quiet);
    EXPECT_EQ(got_c, captures);
  }
  // Only while a piece is selected.
  App app;
  // The start position puts two targets in front of e2 (e3 and e4), but move dots are drawn only
  // while a selection is active.
  app.selection_active = false;
  app.selected_square = sq("e2");
  EXPECT_TRUE(board_overlay(app, 40).move_dots.empty());
  app.selection_active = true;
  EXPECT_EQ(board_overlay(app, 40).move_dots.size(), 2u);
}

// One App is reused and only the mode, status text and hint switch change between checks; among
// the book moves, z9e4 and e2 are malformed and e7e5 moves a black piece while White is to move.
TEST(BoardView, OverlayInputsFollowModeAndSwitches) {
  App app;
  app.game = chess::Game(board_of("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"));
  app.pgn_arrows = {Arrow{sq("d2"), sq("d4")}};
  app.book_moves = {{"e2e4", 10}, {"e7e5", 5}, {"z9e4", 1}, {"e2", 1}, {"g1f3", 2}};
  app.book_moves_board = app.game.board();
  app.best_move_arrow = Arrow{sq("g1"), sq("f3")};
  app.engine_line_arrows[1] = Arrow{sq("b1"), sq("c3")};

  app.mode = AppMode::Classroom;
  BoardOverlay o = board_overlay(app, 40);
  EXPECT_EQ(o.pgn_arrows.size(), 1u);
  // Only well-formed moves of the side to move's pieces.
  ASSERT_EQ(o.book_arrows.size(), 2u);
  EXPECT_EQ(o.book_arrows[0], (Arrow{sq("e2"), sq("e4")}));
  EXPECT_EQ(o.book_arrows[1], (Arrow{sq("g1"), sq("f3")}));
  EXPECT_TRUE(o.best_move_arrow.has_value());

  // Training keeps the PGN arrows but shows no book arrows; Engine mode shows neither.
  app.mode = AppMode::Training;
  o = board_overlay(app, 40);
  EXPECT_EQ(o.pgn_arrows.size(), 1u);
  EXPECT_TRUE(o.book_arrows.empty());

  app.mode = AppMode::Engine;
  o = board_overlay(app, 40);
  EXPECT_TRUE(o.pgn_arrows.empty());
  EXPECT_TRUE(o.book_arrows.empty());

  // Either status text hides the best-move arrow, while the engine line arrows stay.
  for (const char* status : {"Oops, try again", "Wrong move"}) {
    app.status_text = status;
    o = board_overlay(app, 40);
    EXPECT_FALSE(o.best_move_arrow.has_value()) << status;
    EXPECT_TRUE(o.engine_line_arrows[1].has_value()) << status;
  }
  app.status_text.clear();
  // With hints off and no status text, both the best-move arrow and the engine line arrows are
  // hidden.
  app.show_hints = false;
  o = board_overlay(app, 40);
  EXPECT_FALSE(o.best_move_arrow.has_value());
  EXPECT_FALSE(o.engine_line_arrows[1].has_value());
}

// The ring goes on the mated king, and the badge goes on the last move's destination with the
// annotation of the last move text (index 3 of four), not the Blunder at index 2.
TEST(BoardView, MateRingBadgeAndStatusLine) {
  App app;
  app.mode = AppMode::Classroom;
  // Fool's mate: White is mated, king on e1.
  app.game = chess::Game(board_of("rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3"));
  app.status_text = "Checkmate";
  app.last_move_to = sq("h4");
  app.move_texts = {"f3", "e5", "g4", "Qh4#"};
  app.move_annotations = {{3, "Best Move"}, {2, "Blunder"}};
  BoardView v = board_view(app, theme(app), 40);
  EXPECT_EQ(v.overlay.mate_ring, sq("e1"));
  EXPECT_EQ(v.overlay.badge.square, sq("h4"));
  EXPECT_EQ(v.overlay.badge.class_text, "Best Move");
  EXPECT_EQ(v.overlay.badge.colour, (Rgba{0.5f, 0.75f, 0.2f, 1}));
  EXPECT_EQ(v.status_line, "Checkmate");  // shown in every mode

  // Course mode draws no mate ring for the same position.
  app.mode = AppMode::Course;
  EXPECT_FALSE(board_view(app, theme(app), 40).overlay.mate_ring.has_value());

  app.move_annotations.clear();
  v = board_view(app, theme(app), 40);
  // With no annotation, the badge has no text and a fully transparent colour.
  EXPECT_FALSE(v.overlay.badge.class_text.has_value());
  EXPECT_EQ(v.overlay.badge.colour, (Rgba{0, 0, 0, 0}));

  app.mode = AppMode::Puzzle;
  // The status line is still shown in Puzzle mode.
  EXPECT_EQ(board_view(app, theme(app), 40).status_line, "Checkmate");
}

// The font theme draws letters instead of images: each square gets one glyph, no image slot, and
// the plain light button style with a fixed background.
TEST(BoardView, GlyphBoardUsesFontLettersAndLightButtons) {
  App app;
  app.mode = AppMode::Classroom;
  app.settings_tab.piece_theme = PieceTheme::FontAlpha;
  app.last_move_to = sq("e4");
  const BoardView v = board_view(app, theme(app), 40);
  EXPECT_TRUE(v.glyph_board);
  struct Case {
    const char* square;
    char glyph;
  };
  // Dark squares take the letter as is, light squares in lower case; empty: "+" dark, " " light.
  const Case cases[] = {{"a1", 'R'}, {"b1", 'h'}, {"e1", 'K'}, {"d1", 'q'}, {"a2", 'p'}, {"b2", 'P'},
                        {"e8", 'l'}, {"d8", 'W'}, {"g8", 'j'}, {"a3", '+'}, {"b3", ' '}, {"a7", 'O'}};
  // The streamed square name tells which case failed.
  for (const auto& c : cases) { EXPECT_EQ(at(v, sq(c.square)).glyph, c.glyph) << c.square; }
  EXPECT_EQ(at(v, sq("a1")).image, -1);
  EXPECT_EQ(at(v, sq("a1")).style, "light_button_style");
  EXPECT_EQ(at(v, sq("a1")).background, rgb8(245, 245, 245));
  // e4, the last move's destination, keeps the light square button style on the glyph board.
  EXPECT_EQ(at(v, sq("e4")).style, "light_square_button_style");
  EXPECT_EQ(v.images[0], "pieces/Paper - chess alpha/wP.svg");
}

// The App's loaded handles are used only when all twelve are present; with eleven,
// piece_image_files falls back to the files of the chosen theme.
TEST(BoardView, PieceImagesFromAppWhenComplete) {
  App app;
  for (int i = 0; i < 12; ++i) app.piece_images.push_back(ImageHandle{"x" + std::to_string(i)});
  EXPECT_EQ(piece_image_files(app)[7], "x7");
  app.piece_images.pop_back();
  app.settings_tab.piece_theme = PieceTheme::Merida;
  EXPECT_EQ(piece_image_files(app)[7], "pieces/merida/bR.svg");
}

}  // namespace
