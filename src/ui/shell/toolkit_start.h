#pragma once
// Starting the toolkit. When it cannot start (no display, no platform plugin) Qt ends the process
// with an abort; the user gets "Error: " and the reason on stderr and exit status 1 instead.

// Held around the construction of the QApplication: a fatal message of the toolkit meanwhile ends the
// process that way, with the platform warnings (which name the display it could not reach) as part
// of the reason. When the start succeeds those warnings are shown as usual; other messages pass on.
class ToolkitStartGuard {
 public:
  ToolkitStartGuard();
  ~ToolkitStartGuard();
  ToolkitStartGuard(const ToolkitStartGuard&) = delete;
  ToolkitStartGuard& operator=(const ToolkitStartGuard&) = delete;
};
