#pragma once
// What the side column shows around its pages: in Course mode only the opening trainer, otherwise
// the panel pick list with the eight tab names and the tab on show.
#include <cstddef>
#include <string>
#include <vector>

#include "app/app.h"

struct SideColumnView {
  bool trainer_only = false;  // Course mode: no pick list, no engine block, no page
  std::vector<std::string> tab_names;  // in PanelTab order
  std::size_t tab = 0;
  friend bool operator==(const SideColumnView&, const SideColumnView&) = default;
};

SideColumnView side_column_view(const App& app);
