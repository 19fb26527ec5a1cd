#pragma once
#include "app/app.h"
#include "app/platform_op.h"

// Follow-up work after the position on the board changed: the position to a running engine,
// opening name and explorer look-ups.
Task after_move_update(App& app);
