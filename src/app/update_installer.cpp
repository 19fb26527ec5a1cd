#include "app/update_installer.h"

// The installer's handlers arrive with the engine download.
std::optional<Task> update_installer(App&, Message&) { return std::nullopt; }
