/*
 * Keeps one process-wide dialog callback in a function-local static; with none installed, running
 * it returns no choice.
 */
#include "app/shell/blocking_dialog.h"

namespace {
BlockingFileDialog& installed() {
  static BlockingFileDialog dialog;
  return dialog;
}
}  // namespace

void set_blocking_file_dialog(BlockingFileDialog dialog) { installed() = std::move(dialog); }

std::optional<std::string> run_blocking_file_dialog(const platform::FileDialog& dialog) {
  return installed() ? installed()(dialog) : std::nullopt;
}
