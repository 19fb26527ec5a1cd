#include "app/update.h"
#include "app/update_installer.h"

// The side pages' handlers arrive with their pages; the installer has its own file.
std::optional<Task> update_pages(App& app, Message& message) {
  if (auto task = update_installer(app, message)) return task;
  return std::nullopt;
}
