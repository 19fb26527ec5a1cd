#pragma once
// Follow-up work after the position on the board changed: the opening named from the positions
// reached, the position to a running engine (sent at once, app/engine/engine_commands.h), and the
// explorer or database reply.
#include <optional>
#include <string>

#include "app/app.h"
#include "app/platform_op.h"

Task after_move_update(App& app);

// The table's name of the newest position of the shown line that it names, if any, whatever move
// order reached it.
std::optional<std::string> opening_from_positions(const App& app);
