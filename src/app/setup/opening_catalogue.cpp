/*
 * Turns the catalogue table into pick-list texts and move lines, indexing systems by their uint8_t
 * number; a number out of range gives an empty main line and no variations.
 */
#include "app/setup/opening_catalogue.h"

namespace {

std::string_view main_line(std::uint8_t system) {
  const auto systems = catalogue_systems();
  // A number at or past the table size, such as 200, gives an empty line.
  return system < systems.size() ? systems[system].main_line : std::string_view{};
}

}  // namespace

std::vector<std::string> system_names() {
  std::vector<std::string> names;
  for (const CatalogueSystem& s : catalogue_systems()) names.emplace_back(json_name(s.family));
  return names;
}

std::vector<std::string> variation_names(std::uint8_t system) {
  std::vector<std::string> names{std::string(any_variation)};
  const auto systems = catalogue_systems();
  if (system < systems.size())
    for (const CatalogueVariation& v : systems[system].variations) names.emplace_back(v.name);
  return names;
}

std::string line_for(std::uint8_t system, std::string_view variation) {
  // The name is searched across all systems and the first match wins, so line_for(2, "Dragon")
  // still gives the Sicilian Dragon line.
  if (variation != any_variation)
    for (const CatalogueSystem& s : catalogue_systems())
      for (const CatalogueVariation& v : s.variations)
        if (v.name == variation) return std::string(v.line);
  return std::string(main_line(system));
}
