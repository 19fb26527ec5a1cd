/*
 * Keeps all tag values in one heap block: a Header with an end offset per name, a presence bitmask
 * and the room, then the values back to back in name order. Value n spans ends[n-1] to ends[n]. An
 * empty object holds no block.
 */
#include "services/pgn/pgn_tags.h"

#include <cstring>

PgnTags::PgnTags(const PgnTags& other) {
  if (other.empty()) return;
  const std::size_t bytes = other.used();
  // The copy gets only the bytes in use, so its room shrinks to them.
  block_.reset(new char[sizeof(Header) + bytes]);
  Header copied = other.header();
  copied.room = static_cast<std::uint16_t>(bytes);
  std::memcpy(block_.get(), &copied, sizeof(Header));
  std::memcpy(values(), other.values(), bytes);
}

PgnTags& PgnTags::operator=(const PgnTags& other) {
  // The whole copy is built before this object's block is replaced.
  if (this != &other) *this = PgnTags(other);
  return *this;
}

void PgnTags::regrow(std::size_t room) {
  std::unique_ptr<char[]> grown(new char[sizeof(Header) + room]);
  Header header_then;
  if (block_) header_then = header();
  const std::size_t kept = used();
  if (kept) std::memcpy(grown.get() + sizeof(Header), values(), kept);
  header_then.room = static_cast<std::uint16_t>(room);
  std::memcpy(grown.get(), &header_then, sizeof(Header));
  block_ = std::move(grown);
}

void PgnTags::reserve(std::size_t bytes) {
  // A request past capacity is clamped, and the room never drops below the bytes in use.
  bytes = std::min(bytes, capacity);
  if (block_ && header().room >= bytes) return;
  regrow(std::max(bytes, used()));
}

std::optional<std::string_view> PgnTags::get(Name name) const {
  if (!block_ || !(header().present & (1u << name))) return std::nullopt;
  const std::size_t start = name == 0 ? 0 : header().ends[name - 1];
  return std::string_view(values() + start, header().ends[name] - start);
}

void PgnTags::set(Name name, std::string_view value) {
  if (!block_) regrow(std::min(value.size(), capacity));
  const std::size_t start = name == 0 ? 0 : header().ends[name - 1];
  const std::size_t old_size = header().ends[name] - start;
  const std::size_t before = used();
  const std::size_t after = before - old_size + value.size();
  // A value that would take the total past capacity is dropped whole, and the old value stays.
  if (after > capacity) return;
  if (after > header().room) regrow(after);
  char* at = values() + start;
  // Example: with ends 3, 3, 8 and 8 bytes used, setting name 1 to "ab" moves name 2's 5 bytes two
  // places right, and the ends become 3, 5, 10.
  std::memmove(at + value.size(), at + old_size, before - start - old_size);
  if (!value.empty()) std::memcpy(at, value.data(), value.size());
  const std::ptrdiff_t grown = static_cast<std::ptrdiff_t>(value.size()) - static_cast<std::ptrdiff_t>(old_size);
  Header& h = header();
  for (std::size_t n = name; n < count; ++n) h.ends[n] = static_cast<std::uint16_t>(h.ends[n] + grown);
  h.present = static_cast<std::uint16_t>(h.present | (1u << name));
}

bool operator==(const PgnTags& a, const PgnTags& b) {
  // Room is not compared, so a shrunk copy equals its source.
  if (a.empty() || b.empty()) return a.empty() == b.empty();
  return a.header().ends == b.header().ends && a.header().present == b.header().present &&
         std::memcmp(a.values(), b.values(), a.used()) == 0;
}
