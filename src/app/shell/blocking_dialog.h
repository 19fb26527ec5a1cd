#pragma once
// A file dialog that update waits for on the UI thread (the opening-book picker). The shell
// installs the real dialog; without one (tests, no window) nothing is chosen.
#include <functional>
#include <optional>
#include <string>

#include "app/platform_op.h"

using BlockingFileDialog = std::function<std::optional<std::string>(const platform::FileDialog&)>;

void set_blocking_file_dialog(BlockingFileDialog dialog);
std::optional<std::string> run_blocking_file_dialog(const platform::FileDialog& dialog);
