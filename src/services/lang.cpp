/*
 * Hands every key back unchanged, whatever the language.
 */
#include "services/lang.h"

std::string tr(Language, std::string_view key) { return std::string(key); }
