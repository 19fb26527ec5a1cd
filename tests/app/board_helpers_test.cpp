/*
 * Checks the pure board helpers against case tables, and the App history helpers against games
 * played with play_line. Each table row holds its inputs and the expected result, and a failure
 * prints the row's name or input. The history tests check that the shown lists and their redo
 * stacks move together one ply at a time, and that a snapshot joins both halves back into the main
 * line.
 */
#include "app/board/board_helpers.h"

#include <gtest/gtest.h>

#include "chess/board.h"
#include "chess_test_support.h"
#include "played_line.h"

using chess::PieceKind;

TEST(SquareCenter, WhiteAndBlackAtTheBottom) {
  struct Case { SquareIndex square; bool white_at_bottom; BoardPoint expected; };
  // With square size 60, index 0 is a1 and 12 is e2 (file 4, rank 1). With white at the bottom the
  // centre is file*60+30 across and (7-rank)*60+30 down, so e2 gives (270, 390). With black at the
  // bottom both axes flip: (3*60+30, 1*60+30) = (210, 90).
  const Case cases[] = {
      {0, true, {30, 450}},  {0, false, {450, 30}}, {63, true, {450, 30}},
      {63, false, {30, 450}}, {12, true, {270, 390}}, {12, false, {210, 90}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(square_center(c.square, 60, c.white_at_bottom), c.expected) << int(c.square) << " " << c.white_at_bottom;
  }
}

TEST(MoveToUci, PromotionLetterOnlyForAPawnReachingItsLastRank) {
  struct Case { const char* name; const char* fen; SquareIndex from, to; PromotionPiece choice; const char* uci; };
  // Only a pawn whose target is its own last rank gets the chosen piece's letter. A knight on e8,
  // a white pawn going to rank 1 and an empty from square get none, and no legality check is made.
  const Case cases[] = {
      {"white pawn, bishop chosen", "4k3/4P3/8/8/8/8/8/4K3 w - - 0 1", 52, 60, PromotionPiece::Bishop, "e7e8b"},
      {"queen for the queen choice", "8/4P1k1/8/8/8/8/8/4K3 w - - 0 1", 52, 60, PromotionPiece::Queen, "e7e8q"},
      {"knight reaching rank 8", "k7/6N1/8/8/8/8/8/4K3 w - - 0 1", 54, 60, PromotionPiece::Rook, "g7e8"},
      {"black pawn reaching rank 1", "4k3/8/8/8/8/8/3p4/K7 b - - 0 1", 11, 3, PromotionPiece::Knight, "d2d1n"},
      {"white pawn on rank 1 target is no promotion", "4k3/8/8/8/8/8/3P4/K7 w - - 0 1", 11, 3, PromotionPiece::Rook, "d2d1"},
      {"empty from square", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", 52, 60, PromotionPiece::Queen, "e7e8"},
      {"no legality test", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0, 63, PromotionPiece::Queen, "a1h8"},
  };
  for (const auto& c : cases) { EXPECT_EQ(move_to_uci(board_of(c.fen), c.choice, c.from, c.to), c.uci) << c.name; }
}

TEST(UciPromotionPiece, FifthCharacterDecides) {
  struct Case { const char* text; std::optional<PieceKind> piece; };
  // Only a fifth character gives a piece; a letter other than r, n or b, here x, reads as a queen,
  // and shorter text, even empty, gives none.
  const Case cases[] = {
      {"e7e8", std::nullopt},   {"", std::nullopt},          {"e7e8r", PieceKind::Rook},
      {"e7e8n", PieceKind::Knight}, {"e7e8b", PieceKind::Bishop}, {"e7e8q", PieceKind::Queen},
      {"e7e8x", PieceKind::Queen},
  };
  for (const auto& c : cases) { EXPECT_EQ(uci_promotion_piece(c.text), c.piece) << c.text; }
}

TEST(FixFenEnPassant, NamesTheSquarePassedOver) {
  struct Case { const char* fen; const char* fixed; };
  // With black to move a white pawn has just stepped, so a field naming e4 becomes e3; with white
  // to move d5 becomes d6. Fields already naming the passed square stay, runs of spaces and tabs
  // collapse to single spaces, a bare file letter gains a rank, and text with too few fields
  // returns as given.
  const Case cases[] = {
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e4 0 1",
       "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"},
      {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d5 0 2",
       "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2"},
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
       "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"},
      {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2",
       "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2"},
      {"8/8/8/8/8/8/8/K6k w - - 0 1", "8/8/8/8/8/8/8/K6k w - - 0 1"},
      {"8/8/8/8/8/8/8/K6k   w  -\t-  0   1", "8/8/8/8/8/8/8/K6k w - - 0 1"},
      {"8/8/8/8/8/8/8/K6k b - e 0 1", "8/8/8/8/8/8/8/K6k b - e6 0 1"},
      {"too short", "too short"},
  };
  for (const auto& c : cases) { EXPECT_EQ(fix_fen_en_passant(c.fen), c.fixed) << c.fen; }
  // What the chess layer writes after a double step already passes through unchanged.
  App app;
  ASSERT_TRUE(play_line(app, {"e4"}));
  const std::string fen = app.game.board().fen();
  EXPECT_EQ(fix_fen_en_passant(fen), fen);
}

TEST(PieceOrder, CapturedPiecesReadQueenRookBishopKnightPawn) {
  std::vector<PieceKind> pieces{PieceKind::Pawn, PieceKind::Queen, PieceKind::Knight, PieceKind::Rook};
  sort_captured_pieces(pieces);
  EXPECT_EQ(pieces, (std::vector<PieceKind>{PieceKind::Queen, PieceKind::Rook, PieceKind::Knight, PieceKind::Pawn}));
  std::vector<PieceKind> all{PieceKind::King, PieceKind::Pawn, PieceKind::Knight,
                             PieceKind::Bishop, PieceKind::Rook, PieceKind::Queen};
  sort_captured_pieces(all);
  EXPECT_EQ(all, (std::vector<PieceKind>{PieceKind::Queen, PieceKind::Rook, PieceKind::Bishop, PieceKind::Knight,
                                         PieceKind::Pawn, PieceKind::King}));
  // A king sorts after every other kind, and the comparison is strict, so equal kinds never
  // compare less.
  EXPECT_TRUE(piece_order_less(PieceKind::Queen, PieceKind::King));
  EXPECT_FALSE(piece_order_less(PieceKind::Pawn, PieceKind::Pawn));
}

TEST(PieceImages, IndexPointsAtTheRightFile) {
  const std::vector<ImageHandle> images = load_piece_images(PieceTheme::Merida);
  ASSERT_EQ(images.size(), 12u);
  const std::string folder = "pieces/" + std::string(display_name(PieceTheme::Merida)) + "/";
  struct Case { PieceKind kind; char letter; };
  const Case cases[] = {{PieceKind::Pawn, 'P'},  {PieceKind::Knight, 'N'}, {PieceKind::Bishop, 'B'},
                        {PieceKind::Rook, 'R'},  {PieceKind::Queen, 'Q'},  {PieceKind::King, 'K'}};
  // piece_image_index takes the kind and whether the piece is black, and the paths carry both
  // letters, so the twelve files are reached at twelve different indices.
  for (const auto& c : cases) {
    EXPECT_EQ(images[piece_image_index(c.kind, false)].path, folder + "w" + c.letter + ".svg");
    EXPECT_EQ(images[piece_image_index(c.kind, true)].path, folder + "b" + c.letter + ".svg");
  }
  EXPECT_EQ(images[1].path, folder + "wR.svg");  // the file order: P R N B Q K
}

TEST(History, ListsAndRedoStacksMoveTogether) {
  App app;
  // Positions and evals hold one more entry than the move lists, for the board before the first
  // ply, and each redo stack has the same length as the others.
  const auto expect_in_step = [&](std::size_t shown, std::size_t redo) {
    EXPECT_EQ(app.positions.size(), shown + 1);
    EXPECT_EQ(app.move_texts.size(), shown);
    EXPECT_EQ(app.san_moves.size(), shown);
    EXPECT_EQ(app.evals.size(), shown + 1);
    EXPECT_EQ(app.positions_redo.size(), redo);
    EXPECT_EQ(app.move_texts_redo.size(), redo);
    EXPECT_EQ(app.san_moves_redo.size(), redo);
    EXPECT_EQ(app.evals_redo.size(), redo);
    EXPECT_EQ(history_ply_count(app), shown);
  };
  ASSERT_TRUE(play_line(app, {"e4", "e5", "Nf3"}));
  expect_in_step(3, 0);
  const chess::Board after_e4_e5 = app.positions[2];

  EXPECT_TRUE(history_step_back(app));
  expect_in_step(2, 1);
  EXPECT_TRUE(app.game.board() == after_e4_e5);
  // After a step back the game holds the earlier board with no plies of its own, while
  // history_ply_count still reports two.
  EXPECT_EQ(app.game.ply_count(), 0u);
  EXPECT_EQ(app.san_moves_redo.back(), "Nf3");

  EXPECT_TRUE(history_step_forward(app));
  expect_in_step(3, 0);
  EXPECT_FALSE(history_step_forward(app));

  history_rewind(app);
  expect_in_step(0, 3);
  EXPECT_TRUE(app.game.board() == chess::Board::start());
  EXPECT_EQ(app.san_moves_redo.back(), "e4");  // the next ply on top
  EXPECT_FALSE(history_step_back(app));
  expect_in_step(0, 3);

  // A new line from here drops the old continuation from every stack.
  ASSERT_TRUE(play_san(app, "d4"));
  expect_in_step(1, 0);
  history_reset(app, chess::Board::start());
  expect_in_step(0, 0);
}

TEST(History, SnapshotHoldsTheMainLineInPlayOrder) {
  App app;
  ASSERT_TRUE(play_line(app, {"e4", "e5", "Nf3", "Nc6"}));
  app.move_annotations[1] = "good";
  history_step_back(app);
  history_step_back(app);
  // Two plies sit on the redo stacks here, yet the snapshot lists all four in play order with five
  // positions and evals, and keeps ply 1's annotation.
  const GameSnapshot s = history_snapshot(app);
  EXPECT_EQ(s.san_moves, (std::vector<std::string>{"e4", "e5", "Nf3", "Nc6"}));
  EXPECT_EQ(s.positions.size(), 5u);
  EXPECT_EQ(s.evals.size(), 5u);
  EXPECT_EQ(s.move_annotations.at(1), "good");
}

TEST(PlyTexts, DisplayInTheLanguageEnglishAlongsideAndUciAsFallback) {
  const chess::Board start = chess::Board::start();
  const PlyTexts knight = ply_texts(start, "g1f3", Language::English);
  EXPECT_EQ(knight.display, "Nf3");
  EXPECT_EQ(knight.english, "Nf3");
  // e4e5 is no move on the start board, so both texts fall back to the UCI string; the English
  // text stays English under any language.
  const PlyTexts empty_square = ply_texts(start, "e4e5", Language::French);
  EXPECT_EQ(empty_square.display, "e4e5");
  EXPECT_EQ(empty_square.english, "e4e5");
  EXPECT_EQ(ply_texts(start, "g1f3", Language::French).english, "Nf3");
}
