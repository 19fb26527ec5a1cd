#pragma once
// Colours and pieces, in the order pawn, knight, bishop, rook, queen, king.
#include <cstdint>
#include <optional>

namespace chess {

enum class Color : std::uint8_t { White, Black };
enum class PieceKind : std::uint8_t { Pawn, Knight, Bishop, Rook, Queen, King };

constexpr Color opposite(Color c) { return c == Color::White ? Color::Black : Color::White; }

struct Piece {
  PieceKind kind = PieceKind::Pawn;
  Color color = Color::White;
  friend constexpr bool operator==(Piece, Piece) = default;
};

// "White" / "Black".
const char* color_name(Color c);
// Upper-case letter of a kind: P N B R Q K.
char kind_letter(PieceKind k);
// FEN letter of a piece: upper case for White, lower case for Black.
char piece_letter(Piece p);
// FEN letter -> piece; anything else -> none.
std::optional<Piece> piece_from_letter(char c);

}  // namespace chess
