/*
 * Encodes and reads the packed SAN buffer. push_back writes a length header and then the text; the
 * iterator reads the header to find each text and to step past it; size_ counts the texts, so
 * size() needs no walk.
 */
#include "services/pgn/san_list.h"

#include <algorithm>
#include <cstring>

std::size_t SanList::const_iterator::length() const {
  const auto first = static_cast<unsigned char>(*at_);
  // A first byte below long_mark is the length itself; long_mark means the next four bytes hold
  // it, in the machine's byte order, as push_back copied them.
  if (first != long_mark) return first;
  std::uint32_t n;
  std::memcpy(&n, at_ + 1, sizeof n);
  return n;
}

SanList::SanList(const std::vector<std::string>& texts) {
  for (const std::string& t : texts) push_back(t);
}

SanList::SanList(std::initializer_list<std::string_view> texts) {
  for (std::string_view t : texts) push_back(t);
}

void SanList::push_back(std::string_view text) {
  // Texts of 255 bytes or more take the five-byte header, so a length byte never equals long_mark.
  if (text.size() < long_mark) {
    bytes_.push_back(static_cast<char>(text.size()));
  } else {
    const auto n = static_cast<std::uint32_t>(text.size());
    bytes_.push_back(static_cast<char>(long_mark));
    bytes_.append(reinterpret_cast<const char*>(&n), sizeof n);
  }
  bytes_.append(text);
  ++size_;
}

std::string_view SanList::operator[](std::size_t i) const {
  // Walks i texts from the front, so the cost grows with i; i must be below size().
  auto it = begin();
  while (i--) ++it;
  return *it;
}

bool operator==(const SanList& a, const std::vector<std::string>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}
