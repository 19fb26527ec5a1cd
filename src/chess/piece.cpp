/*
 * Converts colours, piece kinds and castling sides to letters and names and back, by indexing
 * fixed strings with enum values, so their order must match the enum numbering.
 */
#include "chess/piece.h"

#include "chess/castling.h"

namespace chess {

const char* color_name(Color c) { return c == Color::White ? "White" : "Black"; }

char kind_letter(PieceKind k) { return "PNBRQK"[static_cast<int>(k)]; }

char piece_letter(Piece p) {
  const char upper = kind_letter(p.kind);
  // Lowercases by ASCII offset, so 'N' becomes 'n'.
  return p.color == Color::White ? upper : static_cast<char>(upper - 'A' + 'a');
}

std::optional<Piece> piece_from_letter(char c) {
  constexpr const char* letters = "PNBRQKpnbrqk";
  for (int i = 0; i < 12; ++i)
    if (letters[i] == c) return Piece{static_cast<PieceKind>(i % 6), i < 6 ? Color::White : Color::Black};
  return std::nullopt;
}

const char* castle_side_name(CastleSide s) {
  constexpr const char* names[] = {"NoRights", "KingSide", "QueenSide", "Both"};
  return names[static_cast<int>(s)];
}

}  // namespace chess
