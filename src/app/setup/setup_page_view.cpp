/*
 * Builds a SetupPageView snapshot from the editor without changing it. The snapshot holds the
 * system and variation lists with their selected indices, the loaded notation, the 64 squares in
 * screen order with ids, colours and piece images, the rank and file labels, and the twelve
 * palette cells with their highlight. setup_page_colours separately derives the page's text
 * colours from the theme, checking each against the box it sits on.
 */
#include "app/setup/setup_page_view.h"

#include <algorithm>

#include "app/board/board_helpers.h"
#include "app/setup/opening_catalogue.h"
#include "app/setup/setup_editor.h"
#include "app/shell/contrast.h"
#include "app/shell/styles.h"

namespace {

std::string image_of(const std::vector<ImageHandle>& images, chess::PieceKind kind, chess::Color colour) {
  // An index past the end of images gives an empty path, the same value an empty square has.
  const std::size_t index = piece_image_index(kind, colour == chess::Color::Black);
  return index < images.size() ? images[index].path : std::string();
}

int index_of(const std::vector<std::string>& items, const std::string& item) {
  const auto it = std::find(items.begin(), items.end(), item);
  // -1 marks an item that is not in the list, the same mark system_index gets for an out-of-range
  // system.
  return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

}  // namespace

SetupPageView setup_page_view(const SetupEditor& editor, const std::vector<ImageHandle>& images) {
  SetupPageView v;
  v.systems = system_names();
  v.system_index = editor.system < v.systems.size() ? editor.system : -1;
  v.variations = variation_names(editor.system);
  v.variation_index = index_of(v.variations, editor.variation);
  v.notation = editor.loaded_notation;

  for (int row = 0; row < 8; ++row) {
    // Unflipped, row 0 is rank index 7 and column 0 is file a. Flipping mirrors both, turning the
    // board half a turn. Row 0, column 0 is square 56 (a8) normally and square 7 (h1) when
    // flipped.
    const int rank = editor.flipped ? row : 7 - row;
    v.rank_labels[static_cast<std::size_t>(row)] = std::to_string(rank + 1);
    for (int column = 0; column < 8; ++column) {
      const int file = editor.flipped ? 7 - column : column;
      const auto square = static_cast<SquareIndex>(rank * 8 + file);
      EditorSquareView& s = v.squares[static_cast<std::size_t>(row * 8 + column)];
      s.square = square;
      // A square with no registered id keeps the default WidgetId.
      if (auto id = editor.editor_square_ids.find(square); id != editor.editor_square_ids.end()) s.id = id->second;
      // An even file plus rank is dark, so a1 (0+0) is dark, as on a real board.
      s.background = (file + rank) % 2 == 0 ? editor_dark_square : editor_light_square;
      if (auto piece = editor.pieces.find(square); piece != editor.pieces.end())
        s.image = image_of(images, piece->second.kind, piece->second.color);
    }
  }
  for (int column = 0; column < 8; ++column) {
    const int file = editor.flipped ? 7 - column : column;
    v.file_labels[static_cast<std::size_t>(column)] = std::string(1, static_cast<char>('a' + file));
  }

  using chess::PieceKind;
  // Cells are filled colour by colour in this order, so a cell's index is colour times six plus
  // its place here. The black knight is cell 10.
  constexpr PieceKind order[] = {PieceKind::King, PieceKind::Queen, PieceKind::Rook, PieceKind::Bishop, PieceKind::Knight, PieceKind::Pawn};
  std::size_t cell = 0;
  for (const chess::Color colour : {chess::Color::White, chess::Color::Black}) {
    for (const PieceKind kind : order) {
      PaletteCellView& p = v.palette[cell++];
      p.kind = static_cast<std::uint8_t>(kind);
      p.colour = static_cast<std::uint8_t>(colour);
      p.image = image_of(images, kind, colour);
      // With the eraser chosen no cell is highlighted; otherwise only the cell whose kind and
      // colour match the palette choice is.
      p.selected = editor.palette_colour != eraser_colour && editor.palette_colour == p.colour && editor.palette_kind == p.kind;
      p.background = p.selected ? palette_selected_background : palette_background;
    }
  }
  v.eraser_selected = editor.palette_colour == eraser_colour;
  v.white_to_move = editor.side_to_move == chess::Color::White;
  v.refusal = editor.refusal;
  return v;
}

SetupPageColours setup_page_colours(const AppTheme& theme) {
  // Missing style backgrounds fall back to opaque white for the card and frame, and to fully
  // transparent for the error box.
  const Rgba card = palette_card_style(theme).background.value_or(opaque_white);
  const Rgba frame = editor_frame_style(theme).background.value_or(opaque_white);
  // The error box is a faint red wash over the card.
  const Rgba error_box = error_box_style(theme).background.value_or(Rgba{0, 0, 0, 0});
  // The refusal text is checked against the card blended toward the error box by the error box's
  // own alpha.
  const Rgba refusal_box = mix_colours(card, error_box, error_box.a);
  // In field order (caption, notation title, refusal, board labels), each colour is lightened only
  // on a dark background, up to text_contrast.
  return {side_text_on(grey(0.4f), card), side_text_on(rgb(0.1f, 0.4f, 0.7f), card),
          side_text_on(rgb(0.75f, 0.15f, 0.15f), refusal_box), side_text_on(grey(0.25f), frame)};
}
