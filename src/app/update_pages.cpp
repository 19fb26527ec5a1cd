#include "app/update.h"

// Handlers of this group arrive with their features.
std::optional<Task> update_pages(App&, Message&) { return std::nullopt; }
