#include "app/library/left_out_text.h"

#include <fmt/format.h>

std::optional<std::string> left_out_text(const PgnLeftOut& left_out) {
  if (left_out.total() == 0) return std::nullopt;
  std::string text = "⚠ Left out: ";
  const auto reason = [&](std::size_t n, const char* one, const char* many) {
    if (n == 0) return;
    if (!text.ends_with(": ")) text += ", ";
    text += n == 1 ? fmt::format("1 game {}", one) : fmt::format("{} games {}", n, many);
  };
  reason(left_out.set_up, "starts from a set-up position", "start from a set-up position");
  reason(left_out.no_moves, "has no legal move", "have no legal move");
  return text;
}
