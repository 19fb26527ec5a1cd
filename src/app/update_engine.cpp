#include "app/update.h"

// Handlers of this group arrive with their features.
std::optional<Task> update_engine(App&, Message&) { return std::nullopt; }
