#pragma once
// Follow-up work after the position on the board changed: the opening named from the positions
// reached, the position to a running engine (sent at once, app/engine/engine_commands.h), and the
// explorer or database reply.
#include <optional>
#include <string>
#include <string_view>

#include "app/app.h"
#include "app/platform_op.h"

Task after_move_update(App& app);

// The FEN map's name of the newest position reached that it knows, if any.
std::optional<std::string> opening_from_positions(const App& app);

// The map's label for a FEN: full key, then with "-" for en passant, then placement and side only.
// None without a hit or with fewer than four fields.
std::optional<std::string> fen_opening_lookup(const FenOpeningMap& map, std::string_view fen);
