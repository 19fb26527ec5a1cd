/*
 * Sets SIGXFSZ to be ignored, so an oversized write fails instead of ending the process.
 */
#include "services/files/file_size_limit.h"

#include <csignal>

void fail_writes_past_the_size_limit() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, nullptr);
}
