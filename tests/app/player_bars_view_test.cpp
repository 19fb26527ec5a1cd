// Player bars: captured material, leads, names and icons.
#include <gtest/gtest.h>

#include "app/board/player_bars_view.h"
#include "chess_test_support.h"

namespace {

using chess::Color;
using K = chess::PieceKind;

// At the start position neither side has lost material, so both bars show no captured pieces and a
// lead of 0 produces no lead text.
TEST(PlayerBars, StartPositionShowsNothingCaptured) {
  App app;
  const PlayerBarsView v = player_bars_view(app);
  EXPECT_TRUE(v.top.captured.empty());
  EXPECT_TRUE(v.bottom.captured.empty());
  EXPECT_EQ(v.top.lead, 0);
  EXPECT_EQ(v.top.lead_text, "");
  EXPECT_EQ(v.bottom.lead_text, "");
}

// missing_pieces counts what a side lacks against a full set. The lost values are consistent with
// knight and bishop 3, rook 5 and queen 9. For example, a queen and a rook give 9+5=14.
TEST(PlayerBars, MissingPiecesInTableOrderAndPromotionsNeverNegative) {
  struct Case {
    const char* name;
    const char* fen;
    Color colour;
    std::vector<K> kinds;
    int lost;
  };
  // Every expected kinds list runs queen, rook, bishop, knight, pawn. In the third case White has
  // two queens and a king. The extra queen cancels no other loss and the queen count never goes
  // below zero, so the loss is 5+5+3+3+3+3+8 = 30.
  const Case cases[] = {
      {"black lost a knight and two pawns", "r1bqkbnr/pppp2pp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", Color::Black,
       {K::Knight, K::Pawn, K::Pawn}, 5},
      {"white lost queen and rook", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/1NB1KBNR w Kkq - 0 1", Color::White, {K::Queen, K::Rook}, 14},
      {"a promoted second queen hides nothing", "4k3/8/8/8/8/8/8/QQ2K3 w - - 0 1", Color::White,
       {K::Rook, K::Rook, K::Bishop, K::Bishop, K::Knight, K::Knight, K::Pawn, K::Pawn, K::Pawn, K::Pawn, K::Pawn, K::Pawn,
        K::Pawn, K::Pawn},
       30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const MissingPieces m = missing_pieces(board_of(c.fen), c.colour);
    EXPECT_EQ(m.kinds, c.kinds);
    EXPECT_EQ(m.lost_value, c.lost);
  }
}

// Black lacks 3+1+1=5 and White lacks 1, so White's lead is 5-1=4. Only a positive lead gets text
// (" +4"); Black's -4 gets none.
TEST(PlayerBars, EachBarShowsWhatItsSideTookAndItsLead) {
  App app;
  app.mode = AppMode::Classroom;
  // Black is missing a knight and two pawns, White a pawn.
  app.game = chess::Game(board_of("r1bqkbnr/pppp2pp/8/8/8/8/PPPP1PPP/RNBQKBNR w KQkq - 0 1"));
  // Flipping only swaps which bar is on top. Each side's captured list, lead and name stay with
  // that side.
  for (bool flipped : {false, true}) {
    SCOPED_TRACE(flipped ? "flipped" : "white at bottom");
    app.settings_tab.flip_board = flipped;
    const PlayerBarsView v = player_bars_view(app);
    const PlayerBarView& white = flipped ? v.top : v.bottom;
    const PlayerBarView& black = flipped ? v.bottom : v.top;
    EXPECT_EQ(white.captured, (std::vector<K>{K::Knight, K::Pawn, K::Pawn}));
    // A bar lists the opponent's lost pieces, so White's bar holds Black pieces.
    EXPECT_EQ(white.captured_colour, Color::Black);
    EXPECT_EQ(white.lead, 4);
    EXPECT_EQ(white.lead_text, " +4");
    EXPECT_EQ(black.captured, (std::vector<K>{K::Pawn}));
    EXPECT_EQ(black.captured_colour, Color::White);
    EXPECT_EQ(black.lead, -4);
    EXPECT_EQ(black.lead_text, "");
    // In Classroom the bars carry the app's own white and black names.
    EXPECT_EQ(white.name, "White Player");
    EXPECT_EQ(black.name, "Black Player");
  }
}

// player_bar_names places each side by colour and flip. With no flip, Black is on top; with a
// flip, White is on top.
TEST(PlayerBars, NamesByModeOrientationAndUserSide) {
  struct Case {
    AppMode mode;
    bool flipped;
    Color user;
    const char* top;
    const char* bottom;
  };
  const Case cases[] = {
      {AppMode::Puzzle, true, Color::Black, "Puzzle (Tactics)", "You"},
      {AppMode::Classroom, false, Color::White, "B", "W"},
      {AppMode::Classroom, true, Color::White, "W", "B"},
      {AppMode::Engine, false, Color::White, "Stockfish (3200)", "You"},
      {AppMode::Engine, true, Color::White, "You", "Stockfish (3200)"},
      {AppMode::Training, true, Color::Black, "Masters DB", "You"},
      {AppMode::Course, false, Color::Black, "You", "Theory (GM)"},
  };
  for (const auto& c : cases) {
    // In Classroom the passed names "W" and "B" are used. In the other modes the user's side reads
    // "You" and the other side takes a fixed name for the mode. For example, Course as Black
    // unflipped puts "You" on top.
    const auto [top, bottom] = player_bar_names(c.mode, c.flipped, c.user, "W", "B");
    EXPECT_EQ(top, c.top);
    EXPECT_EQ(bottom, c.bottom);
  }
  struct Icon {
    const char* name;
    const char* icon;
  };
  // Each program opponent has its own icon. "You" and any other name, such as a person's, share
  // one icon.
  const Icon icons[] = {{"Stockfish (3200)", "\U0001F916"}, {"Theory (GM)", "\U0001F4D6"}, {"Masters DB", "\U0001F30D"},
                        {"You", "\U0001F464"}, {"Magnus", "\U0001F464"}};
  for (const auto& i : icons) { EXPECT_EQ(player_icon(i.name), i.icon) << i.name; }
}

}  // namespace
