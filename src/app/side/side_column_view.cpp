/*
 * Builds the side column view from App; a panel_tab past the end of the tab list falls back to the
 * first tab.
 */
#include "app/side/side_column_view.h"

SideColumnView side_column_view(const App& app) {
  SideColumnView v;
  v.trainer_only = app.mode == AppMode::Course;
  for (PanelTab tab : all_values<PanelTab>()) v.tab_names.emplace_back(display_name(tab));
  v.tab = static_cast<std::size_t>(app.panel_tab);
  if (v.tab >= v.tab_names.size()) v.tab = 0;
  return v;
}
