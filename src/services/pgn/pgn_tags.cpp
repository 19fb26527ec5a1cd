#include "services/pgn/pgn_tags.h"

std::optional<std::string_view> PgnTags::get(Name name) const {
  if (!(present_ & (1u << name))) return std::nullopt;
  const std::size_t start = start_of(name);
  return std::string_view(bytes_).substr(start, ends_[name] - start);
}

void PgnTags::set(Name name, std::string_view value) {
  const std::size_t start = start_of(name);
  const std::size_t old_size = ends_[name] - start;
  if (bytes_.size() - old_size + value.size() > capacity) return;
  bytes_.replace(start, old_size, value);
  const std::ptrdiff_t grown = static_cast<std::ptrdiff_t>(value.size()) - static_cast<std::ptrdiff_t>(old_size);
  for (std::size_t n = name; n < count; ++n) ends_[n] = static_cast<std::uint16_t>(ends_[n] + grown);
  present_ = static_cast<std::uint16_t>(present_ | (1u << name));
}
