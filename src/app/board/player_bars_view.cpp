/*
 * Builds the two player bars from the shown position. The names come from the mode and the
 * orientation, and the icon from the name. Each bar lists the pieces the opponent lacks against
 * the standard start set, together with the material difference. The top bar is Black's unless the
 * board is flipped.
 */
#include "app/board/player_bars_view.h"

#include <algorithm>
#include <bit>

#include <fmt/format.h>

#include "app/board/board_view.h"
#include "app/shell/contrast.h"
#include "app/shell/theme.h"

using chess::Color;
using chess::PieceKind;

MissingPieces missing_pieces(const chess::Board& position, Color colour) {
  struct Row {
    PieceKind kind;
    int value;
    int start;
  };
  // Start counts and values for each kind; kings are not listed.
  static constexpr Row table[] = {{PieceKind::Queen, 9, 1},
                                  {PieceKind::Rook, 5, 2},
                                  {PieceKind::Bishop, 3, 2},
                                  {PieceKind::Knight, 3, 2},
                                  {PieceKind::Pawn, 1, 8}};
  MissingPieces out;
  for (const Row& r : table) {
    const int on_board = std::popcount(position.pieces(colour, r.kind));
    // The count is clamped at zero. Example: two White queens give 1 − 2 = −1, which becomes 0, so
    // promoted extras never reduce the lost value.
    const int missing = std::max(0, r.start - on_board);
    // One entry is added per missing piece, so `kinds` holds queens first and pawns last.
    out.kinds.insert(out.kinds.end(), static_cast<std::size_t>(missing), r.kind);
    out.lost_value += missing * r.value;
  }
  return out;
}

std::pair<std::string, std::string> player_bar_names(AppMode mode, bool flipped, Color user_side, const std::string& white_name,
                                                     const std::string& black_name) {
  const char* other = nullptr;
  switch (mode) {
    case AppMode::Puzzle: return {"Puzzle (Tactics)", "You"};
    // Classroom shows the game's names, with Black on top unless flipped.
    case AppMode::Classroom: return flipped ? std::pair{white_name, black_name} : std::pair{black_name, white_name};
    case AppMode::Engine: other = "Stockfish (3200)"; break;
    case AppMode::Training: other = "Masters DB"; break;
    case AppMode::Course: other = "Theory (GM)"; break;
  }
  // The user's colour is at the bottom when the board's flip matches it (White = 0, Black = 1).
  if (flipped == (user_side == Color::Black)) return {other, "You"};
  return {"You", other};
}

std::string player_icon(std::string_view name) {
  if (name.find("Stockfish") != std::string_view::npos) return "\U0001F916";
  if (name.find("Theory") != std::string_view::npos) return "\U0001F4D6";
  if (name.find("Masters DB") != std::string_view::npos) return "\U0001F30D";
  return "\U0001F464";
}

PlayerBarsView player_bars_view(const App& app) {
  const bool flipped = board_flipped(app);
  const chess::Board& p = shown_position(app);
  const auto [top_name, bottom_name] = player_bar_names(app.mode, flipped, app.user_side, app.white_name, app.black_name);
  const Color top_colour = flipped ? Color::White : Color::Black;
  const OnBackgroundColours fixed = on_background_colours(theme(app));
  auto bar = [&](Color own, const std::string& name) {
    const Color opponent = chess::opposite(own);
    // `theirs` is what the opponent lacks, which this bar shows as captured; `mine` is what this
    // side lacks.
    const MissingPieces theirs = missing_pieces(p, opponent), mine = missing_pieces(p, own);
    PlayerBarView v;
    v.icon = player_icon(name);
    v.name = name;
    v.captured = theirs.kinds;
    v.captured_colour = opponent;
    // Example: the opponent lacks a rook (5) and this side a knight (3), so the lead is 2, shown
    // as " +2". A lead of zero or less leaves the text empty.
    v.lead = theirs.lost_value - mine.lost_value;
    if (v.lead > 0) v.lead_text = fmt::format(" +{}", v.lead);
    v.lead_colour = fixed.lead;
    // A halo is set only when the captured pieces are black and the theme asks for it.
    v.halo = opponent == Color::Black && fixed.halo_black_pieces;
    return v;
  };
  return PlayerBarsView{bar(top_colour, top_name), bar(chess::opposite(top_colour), bottom_name)};
}
