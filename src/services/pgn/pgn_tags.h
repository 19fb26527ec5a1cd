#pragma once
// The tags a saved copy of a game keeps, as its file gave them: the roster's Event, Site, Date, Round,
// White and Black, and the two ratings (the result is the game's own field). Packed in one buffer: a
// library holds thousands of games, and these values are short.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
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

  PgnTags() = default;
  PgnTags(const PgnTags& other);
  PgnTags& operator=(const PgnTags& other);
  PgnTags(PgnTags&&) noexcept = default;
  PgnTags& operator=(PgnTags&&) noexcept = default;

  // The value, none when the game does not give the tag.
  std::optional<std::string_view> get(Name name) const;
  // A later value of the same tag replaces the earlier one.
  void set(Name name, std::string_view value);
  bool empty() const { return !block_ || header().present == 0; }
  // Room for values of this many bytes in all, so that setting them allocates once.
  void reserve(std::size_t bytes);

  friend bool operator==(const PgnTags& a, const PgnTags& b);

 private:
  // Where each value ends among the values, which tags are present (one bit per Name) and the room.
  struct Header {
    std::array<std::uint16_t, count> ends{};
    std::uint16_t present = 0;
    std::uint16_t room = 0;
  };
  const Header& header() const { return *reinterpret_cast<const Header*>(block_.get()); }
  Header& header() { return *reinterpret_cast<Header*>(block_.get()); }
  char* values() const { return block_.get() + sizeof(Header); }
  std::size_t used() const { return block_ ? header().ends[count - 1] : 0; }
  // A block with room for `room` bytes of values, holding the values there are.
  void regrow(std::size_t room);

  // One allocation, or none for a game without these tags: a library holds thousands of games, and
  // most values are short. The Header, then the values one after the other, in Name order.
  std::unique_ptr<char[]> block_;
};
