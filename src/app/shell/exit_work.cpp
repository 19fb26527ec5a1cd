/*
 * Stops the explorer crawls first, then finishes their pending saves.
 */
#include "app/shell/exit_work.h"

#include "services/explorer/explorer_cache.h"

void finish_before_exit() {
  stop_explorer_crawls();
  finish_explorer_saves();
}
