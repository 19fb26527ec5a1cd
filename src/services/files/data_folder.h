#pragma once
// The per-user folder: every per-user file (settings, caches, favourites, downloads) lives in
// <local application data>/Talvoric.
#include <filesystem>
#include <string_view>

// The per-user folder joined with `file_name`. Creates the folder when missing (errors ignored);
// falls back to the working directory when the system gives no data location. Asks the system on
// every call, so a test that changes XDG_DATA_HOME is seen at once.
std::filesystem::path app_data_path(std::string_view file_name);
