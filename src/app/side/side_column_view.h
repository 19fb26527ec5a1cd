#pragma once
// What the side column shows around its pages: the panel pick list with the eight tab names and the
// tab on show.
#include <cstddef>
#include <string>
#include <vector>

#include "app/app.h"

struct SideColumnView {
  std::vector<std::string> tab_names;  // in PanelTab order
  std::size_t tab = 0;
  friend bool operator==(const SideColumnView&, const SideColumnView&) = default;
};

SideColumnView side_column_view(const App& app);

// The short page of a tab whose panel is not built yet.
struct PlaceholderView {
  std::string title;
  std::string text;
};

PlaceholderView placeholder_view(PanelTab tab);
