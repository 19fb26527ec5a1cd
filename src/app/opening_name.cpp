/*
 * Each function ignores its arguments: no change, an empty name, no square.
 */
#include "app/opening_name.h"

void refresh_opening_name(App&) {}
std::string opening_name_for_moves(const std::vector<std::string>&, std::string_view, chess::Color) { return {}; }
std::optional<SquareIndex> changed_square(const chess::Board&, const chess::Board&) { return std::nullopt; }
