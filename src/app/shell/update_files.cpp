#include "app/update.h"

// Handlers of this group arrive with their features.
std::optional<Task> update_files(App&, Message&) { return std::nullopt; }
