#pragma once
// Square: a value over 0..63, a1 = 0, b1 = 1 .. h8 = 63 (rank * 8 + file).
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace chess {

class Square {
 public:
  constexpr Square() = default;
  // index 0..63; the board treats anything larger as off the board.
  constexpr explicit Square(std::uint8_t index) : index_(index) {}
  // file and rank 0..7 (file 0 = a, rank 0 = rank 1).
  static constexpr Square at(int file, int rank) { return Square(static_cast<std::uint8_t>(rank * 8 + file)); }
  // "e4" -> e4; anything else (wrong length, upper case, out of range) -> none.
  static std::optional<Square> parse(std::string_view text);

  constexpr std::uint8_t index() const { return index_; }
  constexpr int file() const { return index_ & 7; }
  constexpr int rank() const { return index_ >> 3; }
  std::string name() const;

  friend constexpr auto operator<=>(Square, Square) = default;

 private:
  std::uint8_t index_ = 0;
};

}  // namespace chess
