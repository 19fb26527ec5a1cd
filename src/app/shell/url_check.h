#pragma once
#include <string_view>

// Only web addresses are handed to the desktop: a file path or another scheme could run something.
bool is_web_url(std::string_view url);
