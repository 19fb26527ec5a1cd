// The board setup editor through update: editing, dragging, loading catalogue lines, applying the
// position (or refusing it with a reason), and what the page shows of it.
#include <gtest/gtest.h>

#include <algorithm>

#include <fmt/format.h>

#include "app/board/board_helpers.h"
#include "app/chess_test_support.h"
#include "app/board/player_bars_view.h"
#include "app/setup/opening_catalogue.h"
#include "app/side/notation_view.h"
#include "app/setup/setup_editor.h"
#include "app/setup/setup_page_view.h"
#include "app/shell/contrast.h"
#include "app/shell/styles.h"
#include "app/update.h"
#include "support/positions.h"

namespace setup_m = setup_msg;
using chess::Color;
using chess::PieceKind;

namespace {

// Wraps a page message in msg::SetupPage and runs update, handing back the Task so a test can
// check it is empty or answer its effect.
Task send(App& app, SetupMessage m) { return update(app, msg::SetupPage{std::move(m)}); }

// Catalogue calls and setup messages take a system as its raw uint8 enum value.
std::uint8_t family(OpeningFamily f) { return static_cast<std::uint8_t>(f); }

// The editor's pieces as a FEN placement, to compare whole boards at a glance.
std::string placement(const SetupEditor& editor) {
  const std::string fen = editor_fen(editor);
  // FEN fields are split by spaces, so the text before the first one is the placement; with no
  // space, npos keeps the whole string.
  return fen.substr(0, fen.find(' '));
}

std::string placement_of(std::string_view fen) { return std::string(fen.substr(0, fen.find(' '))); }

// Puts the pieces of a FEN placement square by square, as the user would: the rules are not asked.
void put_placement(SetupEditor& editor, std::string_view text) {
  editor.pieces.clear();
  // A placement starts at rank 8, index 7, on the a-file: a slash moves one rank down and a digit
  // skips that many files, so '5N2' puts a knight on f.
  int rank = 7, file = 0;
  for (char ch : text) {
    if (ch == '/') {
      --rank;
      file = 0;
    } else if (ch >= '1' && ch <= '8') {
      file += ch - '0';
    } else {
      const auto piece = chess::piece_from_letter(ch);
      // A fatal assertion here returns only from this helper, so the test is marked failed but its
      // caller carries on.
      ASSERT_TRUE(piece.has_value()) << ch;
      editor.pieces[chess::Square::at(file, rank).index()] = EditorPiece{piece->kind, piece->color};
      ++file;
    }
  }
}

// An App with the editor's square ids as start-up makes them, on the setup page, its editor holding `fen`.
App setup_with(const char* fen) {
  App app;
  // Ids are filled both ways, square to id and id to square, so views and answered drop zones can
  // be matched to squares.
  for (int s = 0; s < 64; ++s) {
    const WidgetId id = "editor_square_" + std::to_string(s);
    app.setup_editor.editor_square_ids[static_cast<SquareIndex>(s)] = id;
    app.setup_editor.editor_square_zones[id] = static_cast<SquareIndex>(s);
  }
  app.piece_images = load_piece_images(PieceTheme::Brenwick);
  // OpenSetup copies the game's position into the editor, so `fen` is loaded after it or it would
  // be overwritten.
  update(app, msg::OpenSetup{});
  load_editor_fen(app.setup_editor, fen);
  return app;
}

// The zones query a drop message asks the shell for, answered with `zones`.
std::optional<Message> answer_drop(const Task& task, std::vector<WidgetId> zones) {
  // Anything but a single platform DropZonesAt effect gives nullopt, so a test's has_value check
  // also checks the shape of the task.
  if (task.effects.size() != 1) return std::nullopt;
  const auto* p = std::get_if<Task::Platform>(&task.effects[0]);
  if (!p) return std::nullopt;
  const auto* query = std::get_if<platform::DropZonesAt>(&p->op);
  if (!query) return std::nullopt;
  // The ids stand for the widgets under the drop point; an empty list means the piece was let go
  // over none.
  return query->answer(std::move(zones));
}

WidgetId zone(const App& app, const char* square) { return app.setup_editor.editor_square_ids.at(sq(square)); }

}  // namespace

TEST(SetupPage, OpenSetupCopiesTheGamePositionAndDropsAStaleLine) {
  App app = setup_with(start_fen);
  app.setup_editor.loaded_notation = "1. e4 c5";
  app.game = chess::Game(board_of("4k3/8/8/8/8/8/4P3/4K3 b - - 0 1"));
  // OpenSetup works on the App alone and asks the shell for nothing.
  EXPECT_TRUE(update(app, msg::OpenSetup{}).empty());
  EXPECT_TRUE(app.setup_open);
  EXPECT_EQ(placement(app.setup_editor), "4k3/8/8/8/8/8/4P3/4K3");
  // Black to move comes across from the game's FEN as well.
  EXPECT_EQ(app.setup_editor.side_to_move, Color::Black);
  // Applying now must put this position on the board, not the old line.
  EXPECT_EQ(app.setup_editor.loaded_notation, "");
  // Cancelling closes the page without effects.
  EXPECT_TRUE(send(app, setup_m::CancelSetup{}).empty());
  EXPECT_FALSE(app.setup_open);
}

TEST(SetupPage, ClicksPlaceThePaletteSelectionAndTheEraserRemoves) {
  App app = setup_with(start_fen);
  app.setup_editor.loaded_notation = "1. e4";
  // Palette kinds run from pawn 0 to king 5 and colours are white 0, black 1, so {4, 1} is a black
  // queen.
  send(app, setup_m::PaletteSelected{4, 1});  // black queen
  send(app, setup_m::EditorSquareClicked{sq("e4")});
  EXPECT_EQ(app.setup_editor.pieces.at(sq("e4")), (EditorPiece{PieceKind::Queen, Color::Black}));
  // Any change to the board drops the loaded line's notation.
  EXPECT_EQ(app.setup_editor.loaded_notation, "");
  send(app, setup_m::EditorSquareClicked{sq("e1")});  // replaces the white king
  EXPECT_EQ(app.setup_editor.pieces.at(sq("e1")), (EditorPiece{PieceKind::Queen, Color::Black}));

  // eraser_colour in the colour slot picks the eraser, whatever the kind.
  send(app, setup_m::PaletteSelected{0, eraser_colour});
  send(app, setup_m::EditorSquareClicked{sq("e4")});
  send(app, setup_m::EditorSquareClicked{sq("e5")});  // already empty
  EXPECT_EQ(app.setup_editor.pieces.count(sq("e4")), 0u);
  // Only e4 was erased; the start position's other squares stand, with the black queen on e1.
  EXPECT_EQ(placement(app.setup_editor), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQqBNR");
}

TEST(SetupPage, BoardDragsMoveAPieceAndOffTheBoardRemoveIt) {
  App app = setup_with(start_fen);
  app.setup_editor.loaded_notation = "1. e4";

  // A drop asks the shell for the zones under the point and hands them back with the from-square.
  const Task query = send(app, setup_m::BoardPieceDropped{sq("g1"), Point{300, 200}, Rect{}});
  // The shell's answer is f3's id; the answer carries the from-square with it, and the piece moves
  // only when it is fed back to update.
  std::optional<Message> answer = answer_drop(query, {zone(app, "f3")});
  ASSERT_TRUE(answer.has_value());
  const auto* zones = std::get_if<setup_m::BoardPieceZones>(&std::get<msg::SetupPage>(*answer).message);
  ASSERT_NE(zones, nullptr);
  EXPECT_EQ(zones->from, sq("g1"));
  update(app, *answer);
  // The g1 knight stands on f3 now, and the notation is gone.
  EXPECT_EQ(placement(app.setup_editor), "rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R");
  EXPECT_EQ(app.setup_editor.loaded_notation, "");

  struct Case {
    const char* name;
    const char* from;
    std::vector<WidgetId> zones;
    const char* after;
  };
  // The cases share one app and run in order, so each placement builds on the last: a1's rook
  // goes, the d8 queen takes on d2, and the last three leave that board alone.
  const Case cases[] = {
      {"off the board removes the piece", "a1", {}, "rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/1NBQKB1R"},
      {"onto an occupied square captures it", "d8", {zone(app, "d2")}, "rnb1kbnr/pppppppp/8/8/8/5N2/PPPqPPPP/1NBQKB1R"},
      {"onto a zone that is no editor square changes nothing", "h1", {"12"}, "rnb1kbnr/pppppppp/8/8/8/5N2/PPPqPPPP/1NBQKB1R"},
      {"from an empty square changes nothing", "e4", {zone(app, "e5")}, "rnb1kbnr/pppppppp/8/8/8/5N2/PPPqPPPP/1NBQKB1R"},
      {"onto its own square keeps it", "h1", {zone(app, "h1")}, "rnb1kbnr/pppppppp/8/8/8/5N2/PPPqPPPP/1NBQKB1R"},
  };
  for (const Case& c : cases) {
    // Point and rect stay empty: the test answers the zones query itself.
    const Task t = send(app, setup_m::BoardPieceDropped{sq(c.from), Point{}, Rect{}});
    auto m = answer_drop(t, c.zones);
    ASSERT_TRUE(m.has_value()) << c.name;
    update(app, *m);
    EXPECT_EQ(placement(app.setup_editor), c.after) << c.name;
  }
}

TEST(SetupPage, PaletteDropsPutANewPieceAndSelectIt) {
  App app = setup_with("8/8/8/8/8/8/8/8 w - - 0 1");
  app.setup_editor.loaded_notation = "1. e4";
  // {5, 0} is a white king dragged from the palette and let go over g1.
  auto m = answer_drop(send(app, setup_m::PalettePieceDropped{5, 0, Point{}, Rect{}}), {zone(app, "g1")});
  ASSERT_TRUE(m.has_value());
  const auto* zones = std::get_if<setup_m::PalettePieceZones>(&std::get<msg::SetupPage>(*m).message);
  ASSERT_NE(zones, nullptr);
  // The answer carries the dragged kind and colour along, as the board drop carries its
  // from-square.
  EXPECT_EQ(zones->kind, 5);
  EXPECT_EQ(zones->colour, 0);
  update(app, *m);
  EXPECT_EQ(placement(app.setup_editor), "8/8/8/8/8/8/8/6K1");
  EXPECT_EQ(app.setup_editor.palette_kind, 5);
  EXPECT_EQ(app.setup_editor.palette_colour, 0);
  EXPECT_EQ(app.setup_editor.loaded_notation, "");

  // Let go off the board: nothing is placed, but the dragged piece is the selection now.
  app.setup_editor.loaded_notation = "1. e4";
  // No zones are answered: nothing lands, and with the board unchanged the notation stays.
  update(app, *answer_drop(send(app, setup_m::PalettePieceDropped{3, 1, Point{}, Rect{}}), {}));
  EXPECT_EQ(placement(app.setup_editor), "8/8/8/8/8/8/8/6K1");
  EXPECT_EQ(app.setup_editor.palette_kind, 3);
  EXPECT_EQ(app.setup_editor.palette_colour, 1);
  EXPECT_EQ(app.setup_editor.loaded_notation, "1. e4");
}

TEST(SetupPage, FlipClearResetAndSideToMove) {
  App app = setup_with(start_fen);
  send(app, setup_m::FlipEditor{});
  EXPECT_TRUE(app.setup_editor.flipped);
  send(app, setup_m::SideToMoveSelected{1});
  EXPECT_EQ(app.setup_editor.side_to_move, Color::Black);
  send(app, setup_m::ClearEditor{});
  EXPECT_TRUE(app.setup_editor.pieces.empty());
  // Clearing empties the board but keeps Black to move.
  EXPECT_EQ(app.setup_editor.side_to_move, Color::Black);
  send(app, setup_m::ResetEditor{});
  // Reset brings back the start position with White to move, yet leaves the board flipped.
  EXPECT_EQ(editor_fen(app.setup_editor), start_fen);
  EXPECT_TRUE(app.setup_editor.flipped);
  send(app, setup_m::FlipEditor{});
  EXPECT_FALSE(app.setup_editor.flipped);
}

TEST(SetupPage, ChoosingASystemResetsTheVariationToAny) {
  App app = setup_with(start_fen);
  send(app, setup_m::SystemSelected{family(OpeningFamily::Sicilian)});
  send(app, setup_m::SetupVariationSelected{"Najdorf"});
  EXPECT_EQ(app.setup_editor.variation, "Najdorf");
  // A new system sets the variation back to Any, even after one was picked.
  send(app, setup_m::SystemSelected{family(OpeningFamily::French)});
  EXPECT_EQ(app.setup_editor.system, family(OpeningFamily::French));
  EXPECT_EQ(app.setup_editor.variation, "Any");
}

TEST(SetupPage, LoadingALinePutsItsNotationAndFinalPosition) {
  struct Case {
    const char* name;
    OpeningFamily system;
    const char* variation;
    const char* notation;
    const char* fen;  // the position after the line
  };
  const Case cases[] = {
      {"Any / Any is the start position without notation", OpeningFamily::Any, "Any", "", start_fen},
      {"a system with only Any gives its main line", OpeningFamily::IndianDefense, "Any", "1. d4 Nf6",
       "rnbqkb1r/pppppppp/5n2/8/3P4/8/PPP1PPPP/RNBQKBNR w KQkq - 1 2"},
      {"an odd number of plies leaves Black to move", OpeningFamily::Sicilian, "Alapin", "1. e4 c5 2. c3",
       "rnbqkbnr/pp1ppppp/8/2p5/4P3/2P5/PP1P1PPP/RNBQKBNR b KQkq - 0 2"},
  };
  for (const Case& c : cases) {
    // Each case starts on an empty board, so the placement can only come from loading the line.
    App app = setup_with("8/8/8/8/8/8/8/8 w - - 0 1");
    send(app, setup_m::SystemSelected{family(c.system)});
    send(app, setup_m::SetupVariationSelected{c.variation});
    // Loading needs no effects: the line is played and put in the editor at once.
    EXPECT_TRUE(send(app, setup_m::LoadSetup{}).empty());
    EXPECT_EQ(app.setup_editor.loaded_notation, c.notation) << c.name;
    EXPECT_EQ(placement(app.setup_editor), placement_of(c.fen)) << c.name;
    // Side to move follows the plies: the Alapin's three leave Black to move, the Indian's two
    // leave White.
    EXPECT_EQ(app.setup_editor.side_to_move, board_of(c.fen).side_to_move()) << c.name;
    EXPECT_EQ(setup_page_view(app.setup_editor, app.piece_images).notation, c.notation) << c.name;
  }
}

TEST(SetupPage, FrankensteinDraculaPlaysNineteenPliesAndLeavesBlackToMove) {
  App app = setup_with(start_fen);
  send(app, setup_m::SystemSelected{family(OpeningFamily::ViennaGame)});
  send(app, setup_m::SetupVariationSelected{"FrankensteinDracula"});
  send(app, setup_m::LoadSetup{});
  const std::string& notation = app.setup_editor.loaded_notation;
  // Nineteen plies mean White played the tenth move last, so the notation ends on '10. Nxa8' with
  // Black to move.
  EXPECT_EQ(line_moves(line_for(family(OpeningFamily::ViennaGame), "FrankensteinDracula")).size(), 19u);
  // Checked first so substr cannot start past the end of a short notation.
  ASSERT_GE(notation.size(), 8u);
  EXPECT_EQ(notation.substr(notation.size() - 8), "10. Nxa8");
  EXPECT_EQ(app.setup_editor.side_to_move, Color::Black);
  // The knight stands on a8 and the black king on d8.
  EXPECT_EQ(app.setup_editor.pieces.at(sq("a8")), (EditorPiece{PieceKind::Knight, Color::White}));
  EXPECT_EQ(app.setup_editor.pieces.at(sq("d8")), (EditorPiece{PieceKind::King, Color::Black}));
  EXPECT_FALSE(setup_page_view(app.setup_editor, app.piece_images).white_to_move);
}

TEST(SetupPage, ResetAfterALoadedLineEmptiesTheNotationButKeepsTheChoice) {
  App app = setup_with(start_fen);
  send(app, setup_m::SystemSelected{family(OpeningFamily::French)});
  send(app, setup_m::SetupVariationSelected{"Winawer"});
  send(app, setup_m::LoadSetup{});
  ASSERT_FALSE(app.setup_editor.loaded_notation.empty());
  // Black to move is set before the reset, to show that the reset puts White back.
  send(app, setup_m::SideToMoveSelected{1});
  send(app, setup_m::ResetEditor{});
  // Reset empties the notation and the board but keeps the system and variation picks.
  EXPECT_EQ(app.setup_editor.loaded_notation, "");
  EXPECT_EQ(app.setup_editor.system, family(OpeningFamily::French));
  EXPECT_EQ(app.setup_editor.variation, "Winawer");
  EXPECT_EQ(editor_fen(app.setup_editor), start_fen);
}

TEST(SetupPage, LoadEditorFenTakesPiecesAndSideOnly) {
  SetupEditor editor;
  // This FEN has castling rights, an en passant square on e3 and clocks 5 and 40; only the seven
  // pieces and Black to move are kept.
  load_editor_fen(editor, "r3k2r/8/8/8/4P3/8/8/R3K2R b KQkq e3 5 40");
  EXPECT_EQ(editor.side_to_move, Color::Black);
  EXPECT_EQ(editor.pieces.size(), 7u);
  // Castling comes back from the pieces, en passant and the clocks do not.
  EXPECT_EQ(editor_fen(editor), "r3k2r/8/8/8/4P3/8/8/R3K2R b KQkq - 0 1");
  const SetupPageView view = setup_page_view(editor, {});
  EXPECT_FALSE(view.white_to_move);

  // An unreadable FEN clears the pieces yet leaves the side to move as it was.
  load_editor_fen(editor, "not a fen");
  EXPECT_TRUE(editor.pieces.empty());
  EXPECT_EQ(editor.side_to_move, Color::Black);
}

TEST(SetupPage, CastlingFieldFollowsKingsAndRooksOnTheirCorners) {
  struct Case {
    const char* placement;
    const char* castling;
  };
  // A right needs the king on its start square and a rook of its own colour on that side's corner,
  // so a rook that moved, or a bishop there, gives none.
  const Case cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R", "KQkq"},
      {"4k3/8/8/8/8/8/8/4K2R", "K"},
      {"4k3/8/8/8/8/8/8/R3K3", "Q"},
      {"4k2r/8/8/8/8/8/8/4K3", "k"},
      {"r3k3/8/8/8/8/8/8/4K3", "q"},
      {"r3k2r/8/8/8/8/8/8/R4K1R", "kq"},      // white king off e1
      {"4k3/8/8/8/8/8/8/r3K2r", "-"},          // black rooks on White's corners
      {"4k3/8/8/8/8/8/8/4K2B", "-"},           // not a rook
      {"1r2k2r/8/8/8/8/8/8/4K3", "k"},         // a8 rook moved to b8
      {"8/8/8/8/8/8/8/8", "-"},
  };
  for (const Case& c : cases) {
    SetupEditor editor;
    put_placement(editor, c.placement);
    // put_placement leaves the editor's default of White to move, and the clocks come out as 0 1.
    EXPECT_EQ(editor_fen(editor), std::string(c.placement) + " w " + c.castling + " - 0 1") << c.placement;
  }
}

TEST(SetupPage, ApplyAfterALoadedLineLoadsItsHistory) {
  App app = setup_with(start_fen);
  // Starting in Puzzle mode shows that applying moves the app to Classroom.
  app.mode = AppMode::Puzzle;
  send(app, setup_m::SystemSelected{family(OpeningFamily::Sicilian)});
  send(app, setup_m::SetupVariationSelected{"Alapin"});
  send(app, setup_m::LoadSetup{});
  send(app, setup_m::ApplySetup{});
  EXPECT_FALSE(app.setup_open);
  EXPECT_EQ(app.pgn_line_text, "1. e4 c5 2. c3");
  // The board shows the position the editor showed, the line's last one; its moves are the history.
  EXPECT_EQ(app.positions.size(), 4u);
  EXPECT_EQ(app.san_moves, (std::vector<std::string>{"e4", "c5", "c3"}));
  EXPECT_TRUE(app.san_moves_redo.empty());
  EXPECT_EQ(app.game.board(), board_of("rnbqkbnr/pp1ppppp/8/2p5/4P3/2P5/PP1P1PPP/RNBQKBNR b KQkq - 0 2"));
  EXPECT_EQ(app.positions.back(), app.game.board());
  // The last-move marks show the line's final ply, c2 to c3.
  EXPECT_EQ(app.last_move_from, sq("c2"));
  EXPECT_EQ(app.last_move_to, sq("c3"));
  EXPECT_EQ(app.mode, AppMode::Classroom);
}

TEST(SetupPage, ApplyAfterAnEditPutsOnlyThePosition) {
  App app = setup_with(start_fen);
  // Old annotations, a variation and a redo move are set first so the apply can be seen to clear
  // them.
  app.move_annotations[1] = "!!";
  app.move_variations[1] = "1. d4";
  app.san_moves_redo = {"e4"};
  send(app, setup_m::SystemSelected{family(OpeningFamily::IndianDefense)});
  send(app, setup_m::LoadSetup{});
  send(app, setup_m::PaletteSelected{0, eraser_colour});
  // Erasing a7 after loading makes the board an edit, which drops the loaded notation, so apply
  // takes the position alone.
  send(app, setup_m::EditorSquareClicked{sq("a7")});
  send(app, setup_m::ApplySetup{});
  EXPECT_FALSE(app.setup_open);
  // The FEN comes from the editor, so the clocks read 0 1 rather than the line's 1 2.
  EXPECT_EQ(app.game.board().fen(), "rnbqkb1r/1ppppppp/5n2/8/3P4/8/PPP1PPPP/RNBQKBNR w KQkq - 0 1");
  EXPECT_EQ(app.positions.size(), 1u);
  EXPECT_EQ(app.positions[0], app.game.board());
  EXPECT_TRUE(app.san_moves.empty());
  EXPECT_TRUE(app.san_moves_redo.empty());
  // One evaluation of 0 for the one position.
  EXPECT_EQ(app.evals, std::vector<float>{0.0f});
  EXPECT_TRUE(app.move_annotations.empty());
  EXPECT_TRUE(app.move_variations.empty());
  EXPECT_EQ(app.game.ply_count(), 0u);
}

// The notation box holds the line of the game shown: a set-up without notation leaves it empty, so
// Analyze cannot load the game before over the set-up.
TEST(SetupPage, ApplyWithoutNotationAfterALineEmptiesTheNotationBox) {
  App app = setup_with(start_fen);
  app.mode = AppMode::Classroom;
  app.explorer_online = false;
  update(app, msg::PgnLineChanged{"1. d4 Nf6 2. c4 g6 3. Nc3 Bg7"});
  update(app, msg::AnalyzePgnLine{});
  // Analyze put all six plies of the line into the redo list.
  ASSERT_EQ(app.san_moves_redo.size(), 6u);
  const char* fen = "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1";
  update(app, msg::OpenSetup{});
  load_editor_fen(app.setup_editor, fen);
  // The editor's position carries no notation, having been loaded from a FEN after OpenSetup.
  send(app, setup_m::ApplySetup{});
  EXPECT_EQ(app.pgn_line_text, "");
  EXPECT_EQ(notation_view(app).pgn_text, "");
  // Analyze again, with the box now empty, must not bring back the six moves.
  update(app, msg::AnalyzePgnLine{});
  EXPECT_EQ(app.game.board(), board_of(fen)) << "Analyze loads no old line over the set-up";
  EXPECT_EQ(app.positions, std::vector<chess::Board>{board_of(fen)});
  EXPECT_TRUE(app.san_moves_redo.empty());
}

TEST(SetupPage, ApplyWithBlackToMoveStartsTheGameWithBlack) {
  App app = setup_with("4k3/8/8/8/8/8/4P3/4K3 b - - 0 1");
  // The Black-to-move FEN comes through apply with its side kept and the clocks at 0 1.
  send(app, setup_m::ApplySetup{});
  EXPECT_FALSE(app.setup_open);
  EXPECT_EQ(app.game.board().side_to_move(), Color::Black);
  EXPECT_EQ(app.game.board().fen(), "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1");
}

TEST(SetupPage, AnAppliedPositionIsOnTheBoardInEveryModeAndStaysThroughAModeChange) {
  const char* fen = "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1";
  struct Case {
    const char* name;
    AppMode mode;
    AppMode shown_in;  // Puzzle mode shows the puzzle board, so the position goes to Classroom
  };
  const Case cases[] = {
      {"Puzzle", AppMode::Puzzle, AppMode::Classroom},
      {"Classroom", AppMode::Classroom, AppMode::Classroom},
      {"Engine", AppMode::Engine, AppMode::Engine},
      {"Course", AppMode::Course, AppMode::Course},
      {"Training", AppMode::Training, AppMode::Training},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App app = setup_with(fen);
    app.explorer_online = false;
    app.mode = c.mode;
    // A puzzle board and status are set so Puzzle mode has a board of its own that differs from
    // the applied one.
    app.puzzle_board = board_of("r1bqkbnr/pppp1ppp/2n5/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 3 3");
    app.status_text = "Black to move";
    send(app, setup_m::ApplySetup{});
    EXPECT_EQ(app.mode, c.shown_in);
    EXPECT_EQ(app.game.board(), board_of(fen));
    // Switching modes afterwards keeps the applied board and a history of just that one position.
    for (const AppMode next : {AppMode::Engine, AppMode::Classroom}) {
      update(app, msg::ModeSelected{next});
      EXPECT_EQ(app.game.board(), board_of(fen)) << "after switching to mode " << static_cast<int>(next);
      EXPECT_EQ(app.positions, std::vector<chess::Board>{board_of(fen)});
    }
  }
}

TEST(SetupPage, ApplyAfterALibraryGameDropsItsNamesAndResult) {
  App app = setup_with("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
  app.mode = AppMode::Classroom;
  // Names and a result as a loaded library game would leave them.
  app.white_name = "Carlsen, Magnus (2830)";
  app.black_name = "Nakamura, Hikaru (2780)";
  app.game_result = "1-0";
  send(app, setup_m::ApplySetup{});
  const PlayerBarsView bars = player_bars_view(app);
  // After apply the bars fall back to the generic player names.
  EXPECT_EQ(bars.top.name, "Black Player");
  EXPECT_EQ(bars.bottom.name, "White Player");
  ASSERT_TRUE(notation_view(app).summary);
  // The report title shows *, the PGN mark for a game without a result.
  EXPECT_EQ(notation_view(app).summary->title, "📊 Pro Game Analysis Report (*)");
}

TEST(SetupPage, APositionTheRulesRefuseStaysInTheEditorWithTheReason) {
  struct Case {
    const char* name;
    const char* placement;
    Color side;
    const char* reason;  // part of the text the page shows
  };
  const Case cases[] = {
      {"no white king", "4k3/8/8/8/8/8/8/8", Color::White, "White must have exactly one king"},
      {"no king at all", "8/8/8/8/8/8/8/8", Color::White, "must have exactly one king"},
      {"two white kings", "4k3/8/8/8/8/8/8/3KK3", Color::White, "White must have exactly one king"},
      {"a pawn on the first rank", "4k3/8/8/8/8/8/8/P3K3", Color::White, "pawn stands on the first or last rank"},
      {"a pawn on the last rank", "p3k3/8/8/8/8/8/8/4K3", Color::Black, "pawn stands on the first or last rank"},
      {"the side not to move in check", "4k3/8/8/8/8/8/8/4K2r", Color::Black, "White is in check but it is not their move"},
  };
  for (const Case& c : cases) {
    App app = setup_with(start_fen);
    // The placement is put square by square with no rule check, as a user could leave it.
    put_placement(app.setup_editor, c.placement);
    app.setup_editor.side_to_move = c.side;
    const std::string before = placement(app.setup_editor);
    const chess::Board game_before = app.game.board();
    // A refused apply gives no effects, keeps the page open and leaves both the game board and the
    // editor's board as they were.
    EXPECT_TRUE(send(app, setup_m::ApplySetup{}).empty()) << c.name;
    EXPECT_TRUE(app.setup_open) << c.name;
    EXPECT_EQ(app.game.board(), game_before) << c.name;
    EXPECT_EQ(placement(app.setup_editor), before) << c.name;
    // The case text need only appear inside the refusal, which the view shows unchanged.
    EXPECT_NE(app.setup_editor.refusal.find(c.reason), std::string::npos) << c.name << ": " << app.setup_editor.refusal;
    EXPECT_EQ(setup_page_view(app.setup_editor, app.piece_images).refusal, app.setup_editor.refusal) << c.name;
    // Correcting the position takes the reason away.
    send(app, setup_m::ResetEditor{});
    EXPECT_EQ(app.setup_editor.refusal, "") << c.name;
  }
}

TEST(SetupPageView, RowsFilesAndLabelsFollowTheOrientation) {
  App app = setup_with(start_fen);
  for (bool flipped : {false, true}) {
    SCOPED_TRACE(flipped ? "flipped" : "White at the bottom");
    app.setup_editor.flipped = flipped;
    const SetupPageView v = setup_page_view(app.setup_editor, app.piece_images);
    // Squares go row by row from the top left: a8 to h1 with White below, h1 to a8 when flipped.
    EXPECT_EQ(v.squares.front().square, sq(flipped ? "h1" : "a8"));
    EXPECT_EQ(v.squares[7].square, sq(flipped ? "a1" : "h8"));
    EXPECT_EQ(v.squares.back().square, sq(flipped ? "a8" : "h1"));
    EXPECT_EQ(v.rank_labels.front(), flipped ? "1" : "8");
    EXPECT_EQ(v.rank_labels.back(), flipped ? "8" : "1");
    EXPECT_EQ(v.file_labels.front(), flipped ? "h" : "a");
    EXPECT_EQ(v.file_labels.back(), flipped ? "a" : "h");
    for (const EditorSquareView& s : v.squares) {
      EXPECT_EQ(s.id, app.setup_editor.editor_square_ids.at(s.square));
      const chess::Square square(s.square);
      // A square whose file plus rank is even is dark, so a1 (0 + 0) is dark and b1 light.
      EXPECT_EQ(s.background, (square.file() + square.rank()) % 2 == 0 ? editor_dark_square : editor_light_square) << square.name();
    }
    // a1 holds the white rook's picture, e4 nothing.
    const auto at = [&](const char* name) {
      return *std::find_if(v.squares.begin(), v.squares.end(), [&](const EditorSquareView& s) { return s.square == sq(name); });
    };
    EXPECT_EQ(at("a1").image, app.piece_images.at(1).path);
    // e8 shows entry 11, the black king of the start position.
    EXPECT_EQ(at("e8").image, app.piece_images.at(11).path);
    EXPECT_EQ(at("e4").image, "");
  }
}

TEST(SetupPageView, PaletteHighlightsTheSelectionAndNeverWithTheEraser) {
  App app = setup_with(start_fen);
  // Collects the kind and colour of each palette cell the view marks selected.
  const auto selected_cells = [&] {
    const SetupPageView v = setup_page_view(app.setup_editor, app.piece_images);
    std::vector<std::pair<int, int>> out;
    for (const PaletteCellView& p : v.palette)
      if (p.selected) out.emplace_back(p.kind, p.colour);
    return out;
  };
  send(app, setup_m::PaletteSelected{4, 1});
  EXPECT_EQ(selected_cells(), (std::vector<std::pair<int, int>>{{4, 1}}));
  EXPECT_FALSE(setup_page_view(app.setup_editor, app.piece_images).eraser_selected);
  send(app, setup_m::PaletteSelected{4, eraser_colour});
  // With the eraser chosen, no palette cell is marked.
  EXPECT_TRUE(selected_cells().empty());
  EXPECT_TRUE(setup_page_view(app.setup_editor, app.piece_images).eraser_selected);

  // White first, each side King, Queen, Rook, Bishop, Knight, Pawn; the selected cell is green.
  const SetupPageView v = setup_page_view(app.setup_editor, app.piece_images);
  const int kinds[] = {5, 4, 3, 2, 1, 0};
  // Cell i holds kinds[i % 6], white for the first six and black for the rest.
  for (std::size_t i = 0; i < 12; ++i) {
    EXPECT_EQ(v.palette[i].kind, kinds[i % 6]);
    EXPECT_EQ(v.palette[i].colour, i < 6 ? 0 : 1);
    EXPECT_EQ(v.palette[i].background, palette_background);
  }
  EXPECT_EQ(v.palette[0].image, app.piece_images.at(5).path);   // white king
  EXPECT_EQ(v.palette[11].image, app.piece_images.at(6).path);  // black pawn
  send(app, setup_m::PaletteSelected{0, 0});
  // {0, 0} is the white pawn, the sixth cell at index 5.
  EXPECT_EQ(setup_page_view(app.setup_editor, app.piece_images).palette[5].background, palette_selected_background);
}

TEST(SetupPageView, PickListsShowTheSelectedSystemAndVariation) {
  App app = setup_with(start_fen);
  send(app, setup_m::SystemSelected{family(OpeningFamily::CaroKann)});
  send(app, setup_m::SetupVariationSelected{"Karpov"});
  const SetupPageView v = setup_page_view(app.setup_editor, app.piece_images);
  ASSERT_EQ(v.systems.size(), 55u);
  // The indices point into the shown lists, so the pick lists display CaroKann and Karpov.
  EXPECT_EQ(v.systems[static_cast<std::size_t>(v.system_index)], "CaroKann");
  EXPECT_EQ(v.variations[static_cast<std::size_t>(v.variation_index)], "Karpov");
  EXPECT_EQ(v.variations.front(), "Any");
  // Picking a line does not load it; the notation stays empty until LoadSetup.
  EXPECT_TRUE(v.notation.empty());
}

namespace {

TEST(SetupPageView, ThePageFollowsTheThemeAndItsTextsRead) {
  for (BoardTheme board_theme : all_values<BoardTheme>()) {
    // Every board theme is tried through the app theme it maps to.
    const AppTheme t = app_theme_for(board_theme);
    const bool dark = is_dark_theme(t);
    SCOPED_TRACE(fmt::format("theme {} ({})", static_cast<int>(board_theme), dark ? "dark" : "light"));
    const Rgba page = *editor_background_style(t).background;
    const Rgba card = *palette_card_style(t).background;
    const Rgba frame = *editor_frame_style(t).background;
    const Rgba notation = *notation_box_style(t).background;
    // Dark themes keep their own background for the page; light ones use opaque white whatever
    // their background.
    if (dark) {
      EXPECT_EQ(page, t.background) << "a dark window keeps a dark setup page";
    } else {
      EXPECT_EQ(page, opaque_white);
    }
    // The labels without colours of their own take the theme's text.
    for (const Rgba& box : {page, card, frame, notation}) EXPECT_GE(contrast_ratio(t.text, box), text_contrast);
    const SetupPageColours c = setup_page_colours(t);
    // The page's own caption, title and refusal colours must read on the palette card, and the
    // board labels on the frame.
    EXPECT_GE(contrast_ratio(c.caption, card), text_contrast);
    EXPECT_GE(contrast_ratio(c.notation_title, card), text_contrast);
    EXPECT_GE(contrast_ratio(c.refusal, card), text_contrast);
    EXPECT_GE(contrast_ratio(c.board_labels, frame), text_contrast);
    if (!dark) {
      EXPECT_EQ(c.caption, grey(0.4f)) << "light themes keep the page's own greys";
    }
  }
}

}  // namespace
