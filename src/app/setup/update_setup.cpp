// The setup page's messages and the toolbar's way onto it: editing the editor board, loading a
// catalogue line, and applying the composed position to the main board.
#include <cctype>
#include <utility>

#include "app/board/after_move.h"
#include "app/board/board_helpers.h"
#include "app/board/board_moves.h"
#include "app/board/game_loading.h"
#include "app/explorer/opening_name.h"
#include "app/explorer/opening_trainer.h"
#include "app/overloaded.h"
#include "app/setup/opening_catalogue.h"
#include "app/setup/setup_editor.h"
#include "app/update.h"

using namespace msg;
namespace setup_m = setup_msg;

namespace {

constexpr std::uint8_t piece_kinds = 6;

std::optional<EditorPiece> editor_piece(std::uint8_t kind, std::uint8_t colour) {
  if (kind >= piece_kinds || colour > 1) return std::nullopt;
  return EditorPiece{static_cast<chess::PieceKind>(kind), static_cast<chess::Color>(colour)};
}

// The board or the side to move changed: a loaded line no longer describes it, and an earlier
// refusal is out of date.
void position_edited(SetupEditor& editor) {
  editor.loaded_notation.clear();
  editor.refusal.clear();
}

void square_clicked(SetupEditor& editor, std::uint8_t square) {
  if (square >= 64) return;
  if (editor.palette_colour == eraser_colour) {
    editor.pieces.erase(square);
  } else if (auto piece = editor_piece(editor.palette_kind, editor.palette_colour)) {
    editor.pieces[square] = *piece;
  } else {
    return;
  }
  position_edited(editor);
}

std::optional<SquareIndex> zone_square(const SetupEditor& editor, const std::vector<WidgetId>& zones) {
  if (zones.empty()) return std::nullopt;
  const auto it = editor.editor_square_zones.find(zones.front());
  if (it == editor.editor_square_zones.end()) return std::nullopt;
  return it->second;
}

void board_piece_zones(SetupEditor& editor, const setup_m::BoardPieceZones& m) {
  const auto from = editor.pieces.find(m.from);
  if (from == editor.pieces.end()) return;
  if (m.zones.empty()) {  // dragged off the board
    editor.pieces.erase(from);
    position_edited(editor);
    return;
  }
  const std::optional<SquareIndex> to = zone_square(editor, m.zones);
  if (!to) return;
  const EditorPiece piece = from->second;
  editor.pieces.erase(from);
  editor.pieces[*to] = piece;
  position_edited(editor);
}

void palette_piece_zones(SetupEditor& editor, const setup_m::PalettePieceZones& m) {
  const std::optional<EditorPiece> piece = editor_piece(m.kind, m.colour);
  if (!piece) return;
  editor.palette_kind = m.kind;
  editor.palette_colour = m.colour;
  if (const std::optional<SquareIndex> to = zone_square(editor, m.zones)) {
    editor.pieces[*to] = *piece;
    position_edited(editor);
  }
}

// "White must have exactly one king" -> "This position cannot be applied: White must have exactly one king."
std::string refusal_text(std::string reason) {
  if (!reason.empty()) reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(reason[0])));
  return "This position cannot be applied: " + reason + ".";
}

// The editor's position (and the loaded line, when there is one) becomes the main board's game. A
// position the rules refuse stays in the editor with the reason shown.
Task apply_setup(App& app) {
  SetupEditor& editor = app.setup_editor;
  const chess::FenResult read = chess::Board::from_fen(editor_fen(editor));
  if (!read.board) {
    editor.refusal = refusal_text(read.error);
    return Task::none();
  }
  editor.refusal.clear();
  // Puzzle mode shows the puzzle, not the game, and leaving it would put the puzzle back on the
  // board: the composed position is studied in Classroom.
  if (app.mode == AppMode::Puzzle) {
    app.mode = AppMode::Classroom;
    app.panel_tab = PanelTab::Notation;
  }
  // A new game: the names, the review and every decoration of the game before go with it.
  app.game = chess::Game(*read.board);
  history_reset(app, *read.board);
  if (!editor.loaded_notation.empty()) {
    app.pgn_line_text = editor.loaded_notation;
    load_pgn_line(app);
    // The editor showed the line's last position; its moves stay in the notation to step through.
    while (history_step_forward(app)) {
    }
  } else {
    // The notation box holds the shown game's line; the game before's would load over the set-up.
    app.pgn_line_text.clear();
  }
  refresh_opening_name(app);
  refresh_trainer_moves(app);  // Course: the book's moves for this position, not the last one's
  app.setup_open = false;
  return after_move_update(app);
}

Task drop_zones_query(Point point, std::function<Message(std::vector<WidgetId>)> answer) {
  return Task::platform(platform::DropZonesAt{point, std::move(answer)});
}

Task setup_page(App& app, const SetupMessage& message) {
  SetupEditor& editor = app.setup_editor;
  return std::visit(
      overloaded{
          [&](const setup_m::PaletteSelected& m) {
            if (m.kind < piece_kinds && m.colour <= eraser_colour) {
              editor.palette_kind = m.kind;
              editor.palette_colour = m.colour;
            }
            return Task::none();
          },
          [&](const setup_m::EditorSquareClicked& m) {
            square_clicked(editor, m.square);
            return Task::none();
          },
          [&](const setup_m::FlipEditor&) {
            editor.flipped = !editor.flipped;
            return Task::none();
          },
          [&](const setup_m::ClearEditor&) {
            editor.pieces.clear();
            position_edited(editor);
            return Task::none();
          },
          [&](const setup_m::ResetEditor&) {
            reset_editor_board(editor);
            editor.refusal.clear();
            return Task::none();
          },
          [&](const setup_m::SideToMoveSelected& m) {
            if (m.colour > 1) return Task::none();
            const auto side = static_cast<chess::Color>(m.colour);
            if (side != editor.side_to_move) {
              editor.side_to_move = side;
              position_edited(editor);
            }
            return Task::none();
          },
          [&](const setup_m::SystemSelected& m) {
            editor.system = m.system;
            editor.variation = std::string(any_variation);
            return Task::none();
          },
          [&](const setup_m::SetupVariationSelected& m) {
            editor.variation = m.name;
            return Task::none();
          },
          [&](const setup_m::BoardPieceDropped& m) {
            const std::uint8_t from = m.from;
            return drop_zones_query(m.point, [from](std::vector<WidgetId> zones) -> Message {
              return SetupPage{setup_m::BoardPieceZones{std::move(zones), from}};
            });
          },
          [&](const setup_m::PalettePieceDropped& m) {
            const std::uint8_t kind = m.kind, colour = m.colour;
            return drop_zones_query(m.point, [kind, colour](std::vector<WidgetId> zones) -> Message {
              return SetupPage{setup_m::PalettePieceZones{std::move(zones), kind, colour}};
            });
          },
          [&](const setup_m::BoardPieceZones& m) {
            board_piece_zones(editor, m);
            return Task::none();
          },
          [&](const setup_m::PalettePieceZones& m) {
            palette_piece_zones(editor, m);
            return Task::none();
          },
          [&](const setup_m::LoadSetup&) {
            load_catalogue_line(editor);
            editor.refusal.clear();
            return Task::none();
          },
          [&](const setup_m::CancelSetup&) {
            app.setup_open = false;
            return Task::none();
          },
          [&](const setup_m::ApplySetup&) { return apply_setup(app); },
      },
      message);
}

}  // namespace

std::optional<Task> update_setup(App& app, Message& message) {
  if (std::holds_alternative<OpenSetup>(message)) {
    // The editor shows the game's position; a line loaded in an earlier visit no longer matches it.
    load_editor_fen(app.setup_editor, app.game.board().fen());
    position_edited(app.setup_editor);
    app.setup_open = true;
    return Task::none();
  }
  if (auto* page = std::get_if<SetupPage>(&message)) return setup_page(app, page->message);
  return std::nullopt;
}
