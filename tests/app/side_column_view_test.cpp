// The side column's pick list and the page of a tab that is not built yet.
#include <gtest/gtest.h>

#include "app/side/side_column_view.h"

TEST(SideColumnView, PickListNamesAllEightTabsInOrderAndSelectsTheChosenOne) {
  App app;
  app.panel_tab = PanelTab::ReferenceDb;
  const SideColumnView v = side_column_view(app);
  const std::vector<std::string> expected{"Search & Puzzles", "Settings", "Current Puzzle", "Notation",
                                          "Reference DB",     "Explorer", "Download Games", "About App"};
  EXPECT_EQ(v.tab_names, expected);
  EXPECT_EQ(v.tab, 4u);
  EXPECT_FALSE(v.trainer_only);
}

TEST(SideColumnView, CourseModeShowsOnlyTheTrainer) {
  for (AppMode mode : all_values<AppMode>()) {
    App app;
    app.mode = mode;
    EXPECT_EQ(side_column_view(app).trainer_only, mode == AppMode::Course) << display_name(mode);
  }
}
