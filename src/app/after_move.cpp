#include "app/after_move.h"

Task after_move_update(App&) { return Task::none(); }
