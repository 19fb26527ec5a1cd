/*
 * Runs check_for_update off the UI thread; its result, which may be empty, comes back as
 * UpdateChecked.
 */
#include "app/downloads/update_check_task.h"

#include "services/downloads/update_check.h"

Task check_for_update_task() {
  return Task::async([]() -> std::optional<Message> { return msg::UpdateChecked{check_for_update()}; });
}
