#pragma once
// The page of a tab whose panel is not built yet: its name and a short line saying so.
#include "services/enums.h"
#include "ui/side/side_page.h"

class QLabel;

class PlaceholderPage : public SidePage {
 public:
  PlaceholderPage(PanelTab tab, QWidget* parent = nullptr);
  void render(const App&) override {}

 private:
  QLabel* title_;
  QLabel* text_;
};
