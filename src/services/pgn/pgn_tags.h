#pragma once
// The tags a saved copy of a game keeps, as its file gave them: the roster's Event, Site, Date, Round,
// White and Black, and the two ratings (the result is the game's own field). Packed in one buffer: a
// library holds thousands of games, and these values are short.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class PgnTags {
 public:
  enum Name : std::uint8_t { Event, Site, Date, Round, White, Black, WhiteElo, BlackElo };
  static constexpr std::size_t count = 8;
  static constexpr std::array<std::string_view, count> names = {"Event", "Site",  "Date",     "Round",
                                                                "White", "Black", "WhiteElo", "BlackElo"};
  // The most bytes all values may take together; a value that would pass it is not kept.
  static constexpr std::size_t capacity = 0xffff;

  // The value, none when the game does not give the tag.
  std::optional<std::string_view> get(Name name) const;
  // A later value of the same tag replaces the earlier one.
  void set(Name name, std::string_view value);
  bool empty() const { return present_ == 0; }
  // Room for values of this many bytes in all, so that setting them allocates once.
  void reserve(std::size_t bytes) { bytes_.reserve(std::min(bytes, capacity)); }

  friend bool operator==(const PgnTags&, const PgnTags&) = default;

 private:
  std::size_t start_of(Name name) const { return name == 0 ? 0 : ends_[name - 1]; }

  std::string bytes_;                      // the values one after the other, in Name order
  std::array<std::uint16_t, count> ends_{};  // where each value ends in bytes_
  std::uint16_t present_ = 0;              // one bit per Name
};
