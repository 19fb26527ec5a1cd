#pragma once
#include "app/app.h"
#include "app/platform_op.h"

// Switches the engine off and clears what it showed.
void stop_engine(App& app);
