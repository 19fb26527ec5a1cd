#pragma once
// Test failures show a settings record in its written form.
#include <ostream>

#include "services/settings/settings.h"

inline void PrintTo(const PellumarConfig& config, std::ostream* os) { *os << "\n" << write_settings_text(config) << "\n"; }
