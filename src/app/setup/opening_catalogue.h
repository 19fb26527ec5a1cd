#pragma once
// The setup page's opening catalogue: the systems of the pick list (OpeningFamily values Any to Reti,
// each with its main line) and their named variations with their lines. A line is SAN moves from the
// start position separated by single blanks.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "services/settings/enums.h"

struct CatalogueVariation {
  std::string_view name;
  std::string_view line;
};

struct CatalogueSystem {
  OpeningFamily family;
  std::string_view main_line;
  std::span<const CatalogueVariation> variations;
};

// In pick-list order: index i is OpeningFamily value i.
std::span<const CatalogueSystem> catalogue_systems();

inline constexpr std::string_view any_variation = "Any";

// The system pick list's texts (the families' settings names).
std::vector<std::string> system_names();
// "Any", then the system's named variations; "Any" alone for a system without any (or out of range).
std::vector<std::string> variation_names(std::uint8_t system);

// "Any" gives the system's main line (none for system 0 or one out of range); a named variation
// gives its own line, found by name alone (names are unique across systems); an unknown name gives
// the system's main line.
std::string line_for(std::uint8_t system, std::string_view variation);
