#pragma once
// The opening named from the moves played, the last-move highlight recomputed from the positions,
// and the reset (and local refresh) of the PGN-database explorer after every change of the board.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "chess/piece.h"
#include "services/explorer/openings.h"

void refresh_opening_name(App& app);

// The label for the played SAN moves from a plain openings table: the longest matching line (the later
// one on equal length), "Opening: ..." or "Defense: ..." for a Black user, "Starting Position" when no
// line matches, empty for no moves.
std::string opening_name_for_moves(const std::vector<std::string>& san_moves, std::string_view table,
                                   chess::Color user_side);
// The same over a table already split into lines.
std::string opening_name_for_moves(const std::vector<std::string>& san_moves, const std::vector<OpeningLine>& lines,
                                   chess::Color user_side);

