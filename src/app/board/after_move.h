#pragma once
// Follow-up work after the position on the board changed: the opening named from the positions
// reached, the position to a running engine, and the explorer or database reply.
#include <optional>
#include <string>
#include <string_view>

#include "app/app.h"
#include "app/platform_op.h"

Task after_move_update(App& app);

// Sends the FEN into the engine's command channel off the UI thread (waiting while the channel is
// full; a closed channel is ignored), then answers EngineCommandSent.
Task send_engine_fen_task(EngineSender sender, std::string fen);

// The task above for the current position of `game` when the engine runs and a channel is held; none
// otherwise.
Task engine_position_task(const App& app);

// The map's label for a FEN: full key, then with "-" for en passant, then placement and side only.
// None without a hit or with fewer than four fields.
std::optional<std::string> fen_opening_lookup(const FenOpeningMap& map, std::string_view fen);
