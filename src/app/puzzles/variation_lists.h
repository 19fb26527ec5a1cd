#pragma once
// The variations the search page offers for each opening family: "Any_Variation" first, then the
// Lichess opening-tag names of the family's variations.
#include <vector>

#include "services/settings/enums.h"

std::vector<Variation> variations_of(OpeningFamily family);
